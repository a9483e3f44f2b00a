#include "store/IOCellarSort.h"

#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/Undo.h"

#include <algorithm>

namespace
{

constexpr int kProcSort = 3120;

QString digits(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

// Year, month and day; no date sorts after every dated record.
QString dateKey(const QString &text)
{
    const QString t = platform::Trim(text);
    platform::TDateTime date = 0;
    if (!t.isEmpty() && t != QLatin1String(".") && t != QLatin1String("-")) date = StrToDateTolerant(t);
    const QDate d = date == 0 ? QDate(2199, 12, 1) : platform::SerialToDate(date);
    return digits(d.year(), 4) + digits(d.month(), 2) + digits(d.day(), 2);
}

QString keyText(TCellar &record, int field)
{
    const TCellarData &c = record.CellarData;
    switch (field) {
    case 2:
        return digits(quint8(record.WineData.Vintage.iVR), 4);
    case 4:
        return platform::UpperAscii(record.WineData.Text.sWinery);
    case 5:
        return platform::UpperAscii(record.WineData.Text.sLabel);
    case 6:
        return platform::UpperAscii(record.WineData.Text.sVariety);
    case 8:
        return digits(c.nwQty, 4);
    case 12:
        return dateKey(c.sModified);
    case 17:
        return dateKey(c.sPurchased);
    case 31:
        return dateKey(c.sTasteNext);
    case 80:
        return dateKey(c.sHoldTil);
    case 81:
        return dateKey(c.sDrinkBy);
    case 267:
        return dateKey(c.sDateAdded);
    case 268:
        return dateKey(c.sDateZurodoz);
    default:
        break;
    }
    const QString text = IOCellarGetFieldText(QString(), record, TFieldNumber(field), 0);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok && number != 0.0) return QString::number(number, 'f', 2).rightJustified(12, QLatin1Char('0'));
    return platform::UpperAscii(text);
}

// Each character as its three-digit code, 900 minus the code when descending.
QString fieldKey(const QString &text, bool descending)
{
    QString key;
    key.reserve(text.size() * 3);
    for (QChar ch : text)
        key += digits(descending ? 900 - ch.unicode() : ch.unicode(), 3);
    return key;
}

} // namespace

void IOCellarBuildSortOrder(const QString &cellarName, QStringList &order, const QString &directions,
                            const TSortFields &fields)
{
    LogTrace(QStringLiteral("Sort order started"));
    const QString dir = directions + QString(8, QLatin1Char(' '));
    const int n = IOCellarRecordCount(cellarName, BlankCellarRecord());
    QStringList lines;
    lines.reserve(n);
    for (int row = 1; row <= n; ++row) {
        TCellar record;
        IOCellarReadRecord(cellarName, record, row);
        QString line;
        for (int k = 0; k < 8; ++k) {
            if (fields[k] >= 0) line += fieldKey(keyText(record, fields[k]), dir.at(k) != QLatin1Char(' '));
            line += QLatin1Char(',');
        }
        lines.append(line + digits(row, 4));
    }
    LogTrace(QStringLiteral("Sort list done"));
    // Keys are digits and commas only, so a plain ordinal sort puts the comma before the digits.
    std::sort(lines.begin(), lines.end());
    order.clear();
    for (const QString &line : lines)
        order.append(line.section(QLatin1Char(','), 8, 8));
    LogTrace(QStringLiteral("Sort order done "));
}

void IOCellarSort(const QString &directions, const TSortFields &fields)
{
    LogTrace(QStringLiteral("IOCellarSort"));
    TIOCellarSaveOrSortGuard guard(kProcSort, TIOCellarSaveOrSortGuard::Try);
    if (!guard.held()) return;
    TIOCellarBracket bracket(kProcSort);
    LogTrace(QStringLiteral("> ListSort"));
    UndoClear();
    IOCellarFlushPendingRecord();
    QStringList order;
    IOCellarBuildSortOrder(QString(), order, directions, fields);
    LogTrace(QStringLiteral("  ListSort sorted list created"));
    bool moved = false;
    for (int i = 0; i < order.size() && !moved; ++i)
        moved = order.at(i).toInt() != i + 1;
    if (moved) {
        IOCellarSettleDropdownLists();
        TCellarLines &lines = IOCellarCellarLines();
        const TCellarLines copy = lines;
        for (int i = 0; i < order.size(); ++i)
            lines.setLine(i + 1, copy, order.at(i).toInt());
        for (int row = 1; row <= order.size(); ++row) {
            TCellar record;
            IOCellarReadRecord(QString(), record, row);
            if (record.wID == row) continue;
            record.wID = qint16(row);
            IOCellarWriteRecord(QString(), record, row, true, false);
        }
        IOCellarFlushPendingRecord();
        IOCellarSetDirty();
    }
    UndoClear();
    LogTrace(QStringLiteral("< Sort"));
}
