/*
 * Trims, folds and compares text one UTF-16 code unit at a time, without the locale. Trimming
 * rests on one blank test and folding on two character helpers, which the string functions share.
 */
#include "platform/RtlText.h"

namespace platform
{

namespace
{
inline bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}
} // namespace

QString Trim(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    // Text of blanks alone runs start up to end, so the second loop does nothing and the result is
    // empty.
    while (start < end && isBlankOrControl(s.at(start)))
        ++start;
    while (end > start && isBlankOrControl(s.at(end - 1)))
        --end;
    return (start == 0 && end == s.size()) ? s : s.mid(start, end - start);
}

QString TrimLeft(const QString &s)
{
    qsizetype start = 0;
    while (start < s.size() && isBlankOrControl(s.at(start)))
        ++start;
    return start == 0 ? s : s.mid(start);
}

QString TrimRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlankOrControl(s.at(end - 1)))
        --end;
    return end == s.size() ? s : s.left(end);
}

QChar UpCaseAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QChar LowCaseAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

QString UpperAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = UpCaseAscii(c);
    return r;
}

QString LowerAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = LowCaseAscii(c);
    return r;
}

// Folds to upper case, which decides the order of the characters between the two alphabets: "_"
// (0x5F) sorts after every letter.
int CompareTextAscii(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = UpCaseAscii(a.at(i)).unicode();
        const int cb = UpCaseAscii(b.at(i)).unicode();
        if (ca != cb) return ca - cb;
    }
    // With an equal common part the shorter text comes first; only the sign is returned, as a
    // length difference may not fit an int.
    return int(a.size() - b.size() > 0) - int(a.size() - b.size() < 0);
}

bool SameTextAscii(const QString &a, const QString &b)
{
    return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

} // namespace platform
