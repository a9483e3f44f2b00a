#pragma once

#include <QString>
#include <QtGlobal>

// Number rules of the run-time library the stored formats were made with.
namespace platform
{

// Nearest whole number, halves to even (2.5 gives 2, 3.5 gives 4); 0 for a value that is not finite.
qint64 Round(double x);
// The whole part, toward zero; 0 for a value that is not finite.
qint64 Trunc(double x);
// x minus its whole part (keeps the sign of x).
double Frac(double x);

// Decimal scanners with the semantics of the run-time library's Val: leading blanks, an optional sign,
// digits, and for ValFloat an optional "." with digits and an optional exponent ("e" or "E", sign, digits).
// No hexadecimal, no "inf" or "nan". The result is 0 when the whole text was read, else the 1-based
// position at which reading stopped; value then holds what was read before that position.
int ValFloat(const QString &text, double &value);
int ValInt(const QString &text, qint64 &value);

// x with exactly `decimals` decimals and "." as the mark, whatever the locale. Rounds the shortest
// decimal form of x, halves away from zero (0.125 gives "0.13", 2.675 gives "2.68"); never "-0".
QString FormatFixed(double x, int decimals);

} // namespace platform
