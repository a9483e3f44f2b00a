/*
 * Changes the case, the characters or the encoding of texts and cuts them into lines. The
 * functions keep no state between calls: they return a new text or change the argument passed in,
 * guided by the constant tables at the top. StrFoldAccents and StrStripHtml run their tables
 * through StrReplaceAllInPlace, StrRemoveWord works through padReplaceTrim, and the URL and hex
 * encoders share hex2. StrWrapToWidth depends on the caller's measuring function for widths.
 */
#include "foundation/StrCase.h"

#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"

namespace
{

const QString kProperCaseSeparators = QStringLiteral(" '\".,()-/{}[]!");

// Kept exactly as written; "Mack " ends with a blank, so it is quoted.
const QLatin1String kProperCaseExceptions(
    "Macon,Macabeo,Macabeu,Macari,Macaroni,Macadamia,Macauley,Macaw,Macay,Maccabeu,Maccia,Macclesfield,Macek,"
    "Macchia,Macchiole,Macchiona,Macchioni,Macciarelle,Macedon,Macedonia,Macellio,Machado,Machard,Machiavelli,"
    "Machin,Machina,Machine,Machorre,Machotte,Macintosh,\"Mack \",Mackey,Mackie,Mackereth,Macle,Macquariedale,Macul");

// The blanks on both sides limit a match to whole words and spare the first word of a name: "La
// Tour" keeps its capital, "Clos De La Tour" becomes "Clos de la Tour".
const char *const kSmallWords[][2] = {{" Und ", " und "}, {" And ", " and "}, {" Or ", " or "},
                                      {" Del ", " del "}, {" De ", " de "},   {" La ", " la "},
                                      {" Le ", " le "},   {"'S", "'s"},       {"www.", "www."}};

// The forms with a semicolon must come before those without; otherwise "&nbsp;" would leave its
// semicolon behind.
const char *const kHtmlPairs[][2] = {{"<b>", ""},    {"</b>", ""},    {"<br>", ""},    {"<br />", ""}, {"<p>", ""},
                                     {"</p>", ""},   {"http://", ""}, {"&nbsp;", " "}, {"&amp;", "&"}, {"&quot;", "\""},
                                     {"&nbsp", " "}, {"&amp", "&"},   {"&quot", "\""}, {"<p>", ""}};

// Paired by index with kAccentTo, which needs an entry for each character here because the loop in
// StrFoldAccents stops only at this string's end. The replacements are texts, so one letter can
// become two, as with "ae".
const char16_t kAccentFrom[] = u"áãäéèíïóüúçñš";
const char *const kAccentTo[] = {"a", "a", "ae", "e", "e", "i", "i", "o", "u", "u", "c", "n", "s"};

const char *const kFileNameUnsafe[] = {"/", "\\\\", ":", ">", "<", "\"", "`", "'", ",",
                                       ".", "|",    "&", "%", "#", "@",  "+", "\""};

// Position-dependent 4-bit keys of the scramble; changing them makes stored forms unreadable.
const quint8 kScrambleKeys[16] = {9, 3, 14, 6, 1, 12, 7, 10, 4, 15, 2, 11, 5, 13, 8, 0};

bool isAsciiAlphaNum(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Drops the characters 1 to 127 that are not letters or digits, and keeps everything above 127, so
// accented letters survive: "Château 2005!" gives "Château2005", or "Château 2005" with keepBlank.
QString removeAsciiExcept(const QString &text, bool keepBlank)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 1 && u <= 127 && !isAsciiAlphaNum(u) && !(keepBlank && u == u' ')) continue;
        out += c;
    }
    return out;
}

// " " + t + " " with every occurrence of pattern replaced by a blank (ignoring case), trimmed.
QString padReplaceTrim(const QString &t, const QString &pattern)
{
    QString padded = QLatin1Char(' ') + t + QLatin1Char(' ');
    padded.replace(pattern, QLatin1String(" "), Qt::CaseInsensitive);
    return platform::Trim(padded);
}

// At least two upper-case digits, so that code 10 gives "0A" and not "A".
QString hex2(uint code)
{
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString StrProperCase(const QString &name)
{
    // The added blank gives the last word a blank after it, which the " Le " kind of pattern and
    // the exception "Mack " need to match at the end. It also makes t[0] valid for an empty name.
    QString t = name.toLower() + QLatin1Char(' ');
    if (t.size() > 2) {
        t[0] = platform::UpCaseAscii(t.at(0));
        bool macRule = false;
        for (qsizetype i = 1; i < t.size(); ++i) {
            if (kProperCaseSeparators.contains(t.at(i - 1))) t[i] = platform::UpCaseAscii(t.at(i));
            // From the fourth character on, so that a name beginning with "Mc" keeps a small letter after it.
            if (i >= 3) {
                // The capital M was set earlier in this same pass, so only a word beginning with
                // "Mc" matches: "mcdonald" becomes "McDonald", while "tomcat" is left alone.
                const bool mc = t.mid(i - 2, 2) == QLatin1String("Mc");
                const bool mac = t.mid(i - 3, 3) == QLatin1String("Mac") || t.mid(i - 3, 3) == QLatin1String("Von");
                if (mc || mac) {
                    t[i] = platform::UpCaseAscii(t.at(i));
                    macRule = true;
                }
            }
        }
        // The rule above has turned "Macon" into "MacOn"; replacing each listed word by itself,
        // ignoring case, restores its spelling. "MacDonald" is not listed and keeps its D.
        if (macRule) {
            QStringList exceptions;
            StrListFromCSV(kProperCaseExceptions, exceptions);
            for (const QString &word : exceptions)
                t.replace(word, word, Qt::CaseInsensitive);
        }
        // This has to follow the capitalising, which would otherwise raise these words again.
        for (const auto &pair : kSmallWords)
            t.replace(QLatin1String(pair[0]), QLatin1String(pair[1]), Qt::CaseInsensitive);
    } else {
        // Names of one letter, and the empty name, end up here.
        t[0] = platform::UpCaseAscii(t.at(0));
    }
    return platform::Trim(t);
}

void StrReplaceAllInPlace(QString &text, const QString &pattern, const QString &replacement)
{
    if (text.isEmpty() || pattern.isEmpty()) return;
    // The quick test folds a to z only.
    if (StrCharPosNoCaseFrom(text, pattern.at(0), 1) == 0) return;
    text.replace(pattern, replacement, Qt::CaseInsensitive);
}

QString StrReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    if (text.isEmpty() || pattern.isEmpty()) return text;
    QString t = text;
    return t.replace(pattern, replacement, Qt::CaseInsensitive);
}

QString StrReplaceIfFirst(const QString &text, const QString &pattern, const QString &replacement)
{
    // The start of the text only decides whether to replace at all; after that every occurrence
    // goes, so "ab-ab" with "ab" to "x" gives "x-x".
    if (pattern.isEmpty() || !text.startsWith(pattern, Qt::CaseInsensitive)) return text;
    return StrReplaceAll(text, pattern, replacement);
}

void StrReplaceCharAll(QString &text, QChar from, QChar to)
{
    text.replace(from, to);
    text.replace(from, to, Qt::CaseInsensitive);
}

QString StrRemoveChar(const QString &text, QChar ch)
{
    QString t = text;
    return t.remove(ch);
}

void StrRemoveCharInPlace(QString &text, QChar ch)
{
    if (text.contains(ch)) text.remove(ch);
}

QString StrRemoveWord(const QString &text, const QString &word)
{
    // With an empty word the pattern is two blanks, so this step only narrows double blanks, and
    // the return below keeps lone dashes from being treated as matches.
    QString t = padReplaceTrim(text, QLatin1Char(' ') + word + QLatin1Char(' '));
    if (word.isEmpty()) return t;
    const QString dash = QStringLiteral("-");
    // Dashed forms go from the most enclosed to the least: "old-red-wine" loses "-red-" and
    // becomes "old wine". The two later patterns need a blank on the open side, so removing "red"
    // from "Alfred-Wine" changes nothing.
    if (t.contains(dash + word + dash, Qt::CaseInsensitive)) t = padReplaceTrim(t, dash + word + dash);
    if (t.contains(word + dash, Qt::CaseInsensitive)) t = padReplaceTrim(t, QLatin1Char(' ') + word + dash);
    if (t.contains(dash + word, Qt::CaseInsensitive)) t = padReplaceTrim(t, dash + word + QLatin1Char(' '));
    return t;
}

QString StrSlashNToLineBreak(const QString &text)
{
    // "/n" is the form StrListJoin gives a line break to keep a record on one line.
    QString t = text;
    return t.replace(QLatin1String("/n"), QLatin1String("\r\n"));
}

QString StrTrimLeadingZeros(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return text.mid(i);
}

QString StrAlphaNumOnly(const QString &text)
{
    return removeAsciiExcept(text, false);
}

QString StrAlphaNumBlankOnly(const QString &text)
{
    return removeAsciiExcept(text, true);
}

QString StrStripLeadingE(const QString &text)
{
    QString t = text;
    while (t.startsWith(QLatin1Char('E'), Qt::CaseInsensitive))
        t = t.mid(1, 999);
    return t;
}

QString StrFoldAccents(const QString &text)
{
    QString t = StrDecodeIfAny(text);
    for (qsizetype i = 0; kAccentFrom[i] != 0; ++i)
        StrReplaceAllInPlace(t, QString(QChar(kAccentFrom[i])), QLatin1String(kAccentTo[i]));
    return t;
}

QString StrStripHtml(const QString &text)
{
    QString t = text;
    for (const auto &pair : kHtmlPairs)
        StrReplaceAllInPlace(t, QLatin1String(pair[0]), QLatin1String(pair[1]));
    return t;
}

QString StrRemoveBetweenMarkers(const QString &text, const QString &startMarker, const QString &endMarker)
{
    if (text.isEmpty()) return text;
    const qsizetype s = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    const qsizetype e = text.indexOf(endMarker, 0, Qt::CaseInsensitive);
    // Both markers go together with what lies between them: "a[b]c" gives "ac". If either is
    // absent, the text stays whole.
    if (s < 0 || e < 0) return text;
    return text.left(s) + text.mid(e + endMarker.size());
}

QString StrBetween(const QString &startMarker, const QString &endMarker, const QString &text, int from, int to)
{
    if (startMarker.isEmpty() || endMarker.isEmpty()) return QString();
    // Positions are 1-based here, as the callers count them.
    const auto find = [&text](const QString &marker, int fromPos) {
        const qsizetype found = text.indexOf(marker, std::max(fromPos, 1) - 1, Qt::CaseInsensitive);
        return found < 0 ? 0 : int(found) + 1;
    };
    // 0 means not found. In "x<b>hi</b>" the start marker is at 2, the end marker is looked for
    // from 2 + 3 + 1 = 6 and found at 7, and the result is the two characters from 5.
    const int s = find(startMarker, from);
    const int e = s > 0 ? find(endMarker, std::max(from, s + int(startMarker.size()) + 1)) : find(endMarker, from);
    // Both limits are exclusive: from must be 0 to accept a marker at position 1, and the end
    // marker must begin before to.
    if (!(from < s && s < e && e < to)) return QString();
    const int first = s + int(startMarker.size());
    return text.mid(first - 1, e - first);
}

QString StrHtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Each source character is looked at once, so the "&" of an entity just written is not
        // escaped again. Control characters and the codes 127 to 255 become numbers, "é" giving
        // "&#233;"; higher codes pass unchanged.
        const char16_t u = c.unicode();
        if (u == u'"')
            out += QLatin1String("&quot;");
        else if (u == u'&')
            out += QLatin1String("&amp;");
        else if (u == u'<')
            out += QLatin1String("&lt;");
        else if (u == u'>')
            out += QLatin1String("&gt;");
        else if (u <= 31 || (u >= 127 && u <= 255))
            out += QLatin1String("&#") + QString::number(int(u)) + QLatin1Char(';');
        else
            out += c;
    }
    return out;
}

QString StrUrlEncode(const QString &text, bool plusForBlank)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A real "+" is written as "%2B", which keeps it apart from the "+" of a blank: "a+b c"
        // gives "a%2Bb+c".
        if (isAsciiAlphaNum(u))
            out += c;
        else if (u == u' ')
            out += plusForBlank ? QLatin1String("+") : QLatin1String("%20");
        else
            out += QLatin1Char('%') + hex2(u);
    }
    return out;
}

QString StrUrlDecode(const QString &text)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A "%" without two characters after it is copied as it is, so "50%" stays "50%". Each
        // escape yields one character of that code; "%E9" gives "é".
        if (c == QLatin1Char('%') && i + 2 < n) {
            out += QChar(char16_t(StrHexToInt(text.mid(i + 1, 2))));
            i += 2;
        } else if (c == QLatin1Char('+')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

qint32 StrHexToInt(const QString &text)
{
    QString t = text.toUpper();
    // Accepts the notation with a trailing H: "1FH" is read as 1F, which is 1 * 16 + 15 = 31.
    if (t.endsWith(QLatin1Char('H'))) t.chop(1);
    // Unsigned, so that more than eight digits wrap in a defined way; the cast at the end makes
    // "FFFFFFFF" -1. An empty text gives 0, and so does one with a character that is no hex digit.
    quint32 value = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return 0;
        value = value * 16 + quint32(digit);
    }
    return qint32(value);
}

QString StrToHex(const QString &text)
{
    QString out;
    for (QChar c : text)
        out += hex2(c.unicode());
    return out;
}

QString StrFileNameSafe(const QString &text, const QString &prefix)
{
    if (text.isEmpty()) return text;
    QString t = text;
    StrDecodeEntities(t);
    bool unusual = false;
    for (QChar c : t)
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('+') || c.unicode() < 32 ||
            c.unicode() > 127)
            unusual = true;
    if (unusual) {
        // Doubled because the entry for the backslash in kFileNameUnsafe is a pair; a single one
        // would not match there.
        t.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        for (QChar &c : t)
            if (c.unicode() < 32 || c.unicode() > 127) c = QLatin1Char(' ');
    }
    // Percentages from 10% to 100% go with their figures. This must run before the table below,
    // which blanks the bare "%" and would leave the number in the name.
    for (int percent = 100; percent >= 10; --percent)
        t.replace(QString::number(percent) + QLatin1Char('%'), QLatin1String(" "), Qt::CaseInsensitive);
    // The dot is in the table too, so an extension has to be added after this call: "a.jpg"
    // becomes "a jpg".
    for (const char *unsafe : kFileNameUnsafe)
        t.replace(QLatin1String(unsafe), QLatin1String(" "), Qt::CaseInsensitive);
    // Only the first two characters are compared: with the prefix "IMG", "im 5" counts as prefixed
    // already and "5" becomes "IMG 5".
    if (t.left(2).compare(prefix.left(2), Qt::CaseInsensitive) != 0) t = prefix + QLatin1Char(' ') + platform::Trim(t);
    return t.replace(QLatin1String("  "), QLatin1String(" "));
}

QString StrPathInFolder(const QString &fileName, const QString &defaultFolder)
{
    // The folder is joined as it stands, so it must bring its own closing slash.
    return fileName.contains(QLatin1Char('/')) ? fileName : defaultFolder + fileName;
}

QString StrChangeExtIfAny(const QString &fileName, const QString &newExt)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name, so "a.b/c" has no extension and is
    // returned unchanged.
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/'))) return fileName;
    QString t = fileName;
    // The replaced part begins at the dot, so newExt has to include one: "a/b.jpg" with ".png"
    // gives "a/b.png".
    return t.replace(fileName.mid(dot), newExt, Qt::CaseInsensitive);
}

QString StrScramble(const QString &text, int)
{
    QString out = text;
    // XOR with the same key undoes itself, so the key must depend on the position alone: "A" (65)
    // in first place gives 65 ^ 9 = 72, "H", and 72 ^ 9 gives 65 again.
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(char16_t(out.at(i).unicode() ^ kScrambleKeys[i % 16]));
    return out;
}

void StrWrapToWidth(const QString &text, double width, QStringList &list, const TTextMeasure &measure)
{
    if (measure(text) <= width) {
        list.append(text);
        return;
    }
    // start is where the current line begins and i the character being tried. With a width of 6
    // and one unit per character, "red wine" stops at i = 5 with "red w", is cut at the blank into
    // "red", and goes on from "wine".
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (measure(text.mid(start, i - start + 1)) < width) {
            ++i;
            continue;
        }
        const QString body = text.mid(start, i - start);
        const qsizetype blank = body.lastIndexOf(QLatin1Char(' '));
        // A blank at position 0 does not count, as cutting there would add an empty line.
        if (blank > 0) {
            list.append(body.left(blank));
            start += blank + 1;
        } else if (!body.isEmpty()) {
            // No blank to cut at: the word is broken at the width; a blank at the break is dropped.
            list.append(body);
            start = text.at(i) == QLatin1Char(' ') ? i + 1 : i;
        } else {
            // A single character wider than the line still gets a line of its own.
            list.append(text.mid(i, 1));
            start = i + 1;
        }
        // Measuring begins again at the new line's start. Each branch above moves start forward by
        // at least one, which is what ends the loop.
        i = start;
    }
    if (start < text.size()) list.append(text.mid(start));
}
