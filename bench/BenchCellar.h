#pragma once

#include "foundation/StrListFile.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarLineCodec.h"

#include <functional>

// Writes a cellar of `records` plain wines to `path`: vintage, "Winery i", one of 17 labels, Shiraz and two
// bottles each; `more` sets further fields of record i.
inline void BenchWriteCellar(const QString &path, int records,
                             const std::function<void(TCellar &record, int i)> &more = {})
{
    TCellarFile file;
    QString title = IOCellarTitleLine(IOCellarCellarFileColumns(), kColumnTableEnd);
    title.remove(QStringLiteral("2005"));
    file.recordLines << StrEscapeIfNeeded(title);
    for (int i = 1; i <= records; ++i) {
        TCellar r = BlankCellarRecord();
        const auto set = [&r](int field, const QString &text) {
            IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        };
        r.wID = qint16(i);
        set(169, QString::number(2000 + i % 23));
        set(170, QStringLiteral("Winery %1").arg(i));
        set(171, QStringLiteral("Label %1").arg(i % 17));
        set(172, QStringLiteral("Shiraz"));
        set(180, QStringLiteral("2"));
        if (more) more(r, i);
        file.recordLines << StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    }
    IOCellarWriteCellarFile(path, file);
}
