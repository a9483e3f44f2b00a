/*
 * Splits separated text into lists and writes lists back as one line of text. StrListSplit does
 * the reading and StrListJoin the writing; the two agree on doubled quotes and on "/n" for a line
 * break. The routines that get or set one field split the whole text on each call and keep nothing
 * between calls, so for repeated access it is cheaper to split once and use the list routines.
 */
#include "foundation/StrCsv.h"

#include "foundation/StrListFile.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"

namespace
{

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');
const QChar kSemicolon = QLatin1Char(';');

// Characters 1 to 32 are skipped between fields unless they are the separator.
bool skippable(QChar c, QChar separator)
{
    return c.unicode() >= 1 && c.unicode() <= 32 && c != separator;
}

// Applied to quoted and plain fields alike. "~" becomes a lone CR, which StrListJoin writes as
// "/n", so after a round trip it comes back as CR LF.
QString decodeField(QString field)
{
    field.replace(QLatin1String("/n"), QLatin1String("\r\n"));
    StrDecodeEntities(field);
    field.replace(QLatin1Char('~'), QLatin1Char('\r'));
    return field;
}

// The line must not be empty and, if it begins with a quote, needs a second character; the callers
// check the length first.
QChar keyChar(const QString &line)
{
    const QChar first = line.at(0);
    return (first == kQuote || first == QLatin1Char('\'')) ? line.at(1) : first;
}

} // namespace

void StrListCreate(QStringList &list)
{
    list.clear();
}

void StrListSplit(QChar separator, const QString &text, QStringList &list)
{
    // text must not refer to an element of list, since the list is emptied before the text is
    // read.
    list.clear();
    // The character 0 ends the text, as it always did.
    const qsizetype end = text.contains(QChar(0)) ? text.indexOf(QChar(0)) : text.size();
    qsizetype i = 0;
    while (i < end && skippable(text.at(i), separator))
        ++i;
    while (i < end) {
        QString field;
        if (text.at(i) == kQuote) {
            ++i;
            while (i < end) {
                if (text.at(i) == kQuote) {
                    // Two quotes in a row inside a quoted field are one quote character; a single
                    // one ends the field.
                    if (i + 1 < end && text.at(i + 1) == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i; // past the closing quote
                    break;
                }
                field += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            // Blanks inside a plain field are kept, while a control character ends it: "red wine"
            // is one field, but a tab between the words makes two.
            while (i < end && text.at(i) != separator && text.at(i).unicode() >= 32)
                ++i;
            field = text.mid(start, i - start);
        }
        list.append(decodeField(field));
        while (i < end && skippable(text.at(i), separator))
            ++i;
        // Just one separator is taken, so "a,,b" gives three fields with an empty one in the
        // middle. After a separator at the very end the loop stops, so "a," gives one field.
        if (i < end && text.at(i) == separator) {
            ++i;
            while (i < end && skippable(text.at(i), separator))
                ++i;
        }
    }
}

void StrListFromCSV(const QString &text, QStringList &list)
{
    // A comma anywhere, even inside quotes, makes the comma the separator: "a;b" gives two fields,
    // while "a;b,c" gives "a;b" and "c".
    StrListSplit(text.contains(kComma) ? kComma : kSemicolon, text, list);
}

QString StrCSVQuote(QChar separator, const QString &item)
{
    if (!item.contains(separator) && !item.contains(kQuote)) return item;
    QString quoted = item;
    // Doubling the inner quotes is what StrListSplit undoes: say "hi" is written as "say ""hi""".
    quoted.replace(kQuote, QLatin1String("\"\""));
    return kQuote + quoted + kQuote;
}

QString StrListJoin(QChar separator, const QStringList &list, bool quote)
{
    QString text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A separator of character 0 means that the items follow each other directly.
        if (i > 0 && separator != QChar(0)) text += separator;
        text += quote ? StrCSVQuote(separator, list.at(i)) : list.at(i);
    }
    // The pair has to go first; otherwise CR LF would become two breaks instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("/n"));
    text.replace(QLatin1Char('\r'), QLatin1String("/n"));
    text.replace(QLatin1Char('\n'), QLatin1String("/n"));
    return text;
}

QString StrListToCSV(const QStringList &list)
{
    return StrListJoin(kComma, list, true);
}

QString StrListText(const QStringList &list)
{
    QString text;
    for (const QString &item : list)
        text += item + QLatin1String("\r\n");
    return text;
}

QString StrListItem(int n, const QStringList &list)
{
    if (n < 0 || n >= list.size()) return QString();
    QString item = list.at(n);
    // In an item "|_" means a blank, so "a|_b" is handed out as "a b"; the list itself keeps the
    // original form.
    if (item.contains(QLatin1Char('|'))) item.replace(QLatin1String("|_"), QLatin1String(" "));
    return item;
}

QString StrCSVItem(int n, const QString &text)
{
    QStringList fields;
    StrListFromCSV(text, fields);
    return StrListItem(n, fields);
}

int StrCSVIndexOf(const QString &value, const QString &text)
{
    QStringList fields;
    StrListFromCSV(text, fields);
    return int(platform::ListIndexOf(fields, value));
}

QString StrCSVFirst(const QString &text)
{
    // A quick cut on the raw text, with no regard to quotes and no decoding; StrCSVItem with 0
    // reads the first field in full.
    if (text.size() <= 1) return text;
    qsizetype cut = text.indexOf(kComma);
    if (cut < 0) cut = text.indexOf(kSemicolon);
    return cut < 0 ? text : text.left(cut);
}

void StrListSetItem(const QString &value, int n, QStringList &list)
{
    if (n < 0) return;
    // Missing places are filled with empty items: setting item 3 in a list of one makes it four
    // long.
    while (list.size() <= n)
        list.append(QString());
    list[n] = value;
}

QString StrCSVSetItem(const QString &value, int n, const QString &text)
{
    QStringList fields;
    StrListFromCSV(text, fields);
    StrListSetItem(value, n, fields);
    // The result is separated by commas even if the text used semicolons: "x" set at 1 in "a;b;c"
    // gives "a,x,c".
    return StrListToCSV(fields);
}

int StrListIndexOfCSVKey(const QString &text, const QStringList &list)
{
    const QString key = StrCSVItem(0, text);
    QChar c = kComma;
    // A text of one character is its own key character, even if it is a quote, because keyChar
    // would read past it.
    if (!text.isEmpty()) c = text.size() > 1 ? keyChar(text) : text.at(0);
    const QChar upper = platform::UpCaseAscii(c);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &line = list.at(i);
        // A quick look at the first character (after a quote) before the line is split.
        if (line.size() > 2) {
            const QChar first = keyChar(line);
            if (first != c && platform::UpCaseAscii(first) != upper) continue;
        }
        const QString field = StrCSVItem(0, line);
        // text may be a bare key or a whole line. Comparing with all of it finds a key that holds
        // a comma, such as Smith, John, whose first field alone would be just Smith.
        if (platform::SameTextAscii(field, text) || platform::SameTextAscii(field, key)) return int(i);
    }
    return -1;
}

QString StrTrimTrailingSeparators(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && (text.at(n - 1) == kComma || text.at(n - 1) == kSemicolon))
        --n;
    return text.left(n);
}

QString StrSeparatorsToBlanks(const QString &text)
{
    QString t = text;
    t.replace(kComma, QLatin1Char(' '));
    t.replace(kSemicolon, QLatin1Char(' '));
    return platform::Trim(t);
}

QString StrTidyCommas(const QString &text)
{
    QString t = platform::Trim(text);
    if (t.endsWith(kComma)) t.chop(1);
    // Existing blanks after commas are removed first so that none is doubled: "a,b, c," becomes
    // "a,b,c" and then "a, b, c".
    t.replace(QLatin1String(", "), QLatin1String(","));
    t.replace(kComma, QLatin1String(", "));
    return t;
}

QString StrCSVRequote(const QString &text, QChar separator)
{
    const qsizetype n = text.size();
    // Past the end the current character reads as 0.
    const auto at = [&text, n](qsizetype i) { return i < n ? text.at(i) : QChar(0); };
    QString result;
    bool first = true;
    qsizetype i = 0;
    while (i < n) {
        while (at(i) == QLatin1Char(' '))
            ++i;
        const bool quoted = at(i) == kQuote;
        if (quoted) ++i;
        QString field;
        // Inside quotes the separator and line ends are ordinary characters; outside, either one
        // ends the field.
        if (quoted) {
            while (at(i) != kQuote && at(i) != QChar(0))
                field += text.at(i++);
            i += 2; // the closing quote and the character after it, as a rule the separator
        } else {
            while (at(i) != separator && at(i) != QLatin1Char('\r') && at(i) != QLatin1Char('\n') && at(i) != QChar(0))
                field += text.at(i++);
            ++i;
        }
        if (!first) result += kComma;
        // Each field is quoted whether it needs it or not, and commas replace the given separator:
        // a;"b c" split at semicolons gives "a","b c".
        result += kQuote + field + kQuote;
        first = false;
    }
    return result;
}
