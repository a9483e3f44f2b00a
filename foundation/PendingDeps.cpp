/*
 * Small text, date and field-name routines, plus a few settings held in memory.
 * IOCellarIndexOfProperName builds on StrProperCase, so names that differ in letter case or outer
 * blanks share one list entry; the other routines work alone.
 */
#include "foundation/PendingDeps.h"

#include "foundation/StrListFile.h"
#include "platform/RtlText.h"

void StrReplaceAllInPlace(QString &text, const QString &pattern, const QString &replacement)
{
    // An empty pattern would match between all characters, so it leaves the text as it is.
    if (!pattern.isEmpty()) text.replace(pattern, replacement, Qt::CaseInsensitive);
}
QString StrProperCase(const QString &name)
{
    QString t = name.toLower();
    for (qsizetype i = 0; i < t.size(); ++i)
        if (i == 0 || t.at(i - 1) == QLatin1Char(' ')) t[i] = t.at(i).toUpper();
    return t;
}
QDate StrToDateTolerant(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd MMM yyyy"));
}
QString InitFieldDecoratedName(const QString &name)
{
    return platform::Trim(name);
}
QString InitFieldPlainUserName(const QString &name)
{
    // Thirteen characters hold the eleven of the prefix and a number of up to two digits, so "User
    // Field 1 Shelf" gives "User Field 1".
    return (name.startsWith(QLatin1String("User Field ")) || name.startsWith(QLatin1String("User Notes ")))
               ? platform::Trim(name.left(13))
               : name;
}
// Each function hands out a reference to its own static string, so assigning through it changes
// the setting for later callers.
#define SETTING(fn, init)                                                                                              \
    QString &fn()                                                                                                      \
    {                                                                                                                  \
        static QString s = QStringLiteral(init);                                                                       \
        return s;                                                                                                      \
    }
SETTING(SettingBroskAppendNoteTo, "User Notes 1")
SETTING(SettingBroskAppendNoteText, "")
SETTING(SettingCreateSampleCellar, "N")
SETTING(SettingSoundBrosk, "")
SETTING(SettingSoundAdd, "")
int IOCellarIndexOfProperName(QStringList &list, const QString &text)
{
    QString name = StrProperCase(platform::Trim(text));
    StrDecodeEntities(name);
    // A known name gives its position plus one. 0 means the name was just appended, or was empty
    // while the list had entries and so was not added.
    if (name.isEmpty() && !list.isEmpty()) return 0;
    const qsizetype at = list.indexOf(name);
    if (at >= 0) return int(at) + 1;
    list.append(name);
    return 0;
}
