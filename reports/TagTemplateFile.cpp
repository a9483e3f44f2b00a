#include "reports/TagTemplateFile.h"

#include "foundation/FileSafe.h"
#include "foundation/StrListFile.h"
#include "store/IOCellarFiles.h"

#include <QFile>
#include <QStringList>

namespace
{
const QString kKindTag = QStringLiteral("Tag");
const QString kKindLabel = QStringLiteral("Label");
} // namespace

bool TagTemplateWrite(const QString &fileName, const TTagTemplate &layout)
{
    IOCellarBackupCopy(fileName);
    const QStringList lines{layout.isTag ? kKindTag : kKindLabel, layout.setup, layout.fieldList};
    return Str8ListSaveToFile(fileName, kTagTemplateHeader, lines);
}

std::optional<TTagTemplate> TagTemplateRead(const QString &fileName)
{
    if (!QFile::exists(fileName)) return std::nullopt;
    // The first line is the header whatever it says; the section ends at the file's end or a line "EOF".
    QString header;
    QStringList lines;
    StrListLoadFromFile(fileName, header, lines);
    TTagTemplate layout;
    layout.isTag = lines.value(0) == kKindTag;
    layout.setup = lines.value(1);
    layout.fieldList = lines.value(2);
    return layout;
}
