#pragma once

#include <QString>

// Text rules of the run-time library the stored formats were made with.
namespace platform
{

// Removes every code unit <= U+0020 at both ends, and nothing else (unlike QString::trimmed).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// Case folding of the letters a to z only; every other character is left alone.
QChar UpCaseAscii(QChar c);
QChar LowCaseAscii(QChar c);
QString UpperAscii(const QString &s);
QString LowerAscii(const QString &s);
bool SameTextAscii(const QString &a, const QString &b);
// Ordinal comparison with a to z folded: <0, 0, >0.
int CompareTextAscii(const QString &a, const QString &b);

} // namespace platform
