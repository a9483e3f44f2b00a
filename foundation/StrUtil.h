#pragma once

#include <QString>
#include <QtGlobal>

// Text and number utilities. Positions are 1-based; 0 means "not found". No routine here fails on an
// empty text or a position out of range.

// Characters and fixed texts.
int StrLow(const QString &text);
int StrHigh(const QString &text);
QChar StrCharAt(const QString &text, int i);
QString StrCharTextAt(const QString &text, int i);
void StrSetCharAt(QString &text, int i, QChar ch);
QChar StrFirstCharUpper(const QString &text);
QChar CharUpper(QChar ch);
QString StrLineBreak();
QString StrTab();
// The line break of messages and of the texts written with Windows line ends.
inline const QString kCrLf = QStringLiteral("\r\n");
// Sets text to defaultText when it is empty.
void StrSetIfEmpty(QString &text, const QString &defaultText);

// Searching. Case-insensitive comparisons here fold the letters a to z only.
int StrSmartPos(const QString &pattern, const QString &text, bool caseSensitive, int start, bool forward);
int StrLastPos(const QString &pattern, const QString &text);
int StrPosIn(const QString &text, const QString &pattern, int textLength, int patternLength, int start);
int StrContainsNoCaseFrom(const QString &text, const QString &pattern, int textLength, int patternLength, int start);
int StrCharPosFrom(const QString &text, QChar ch, int start);
int StrCharPosNoCaseFrom(const QString &text, QChar ch, int start);
int StrPosChar(QChar ch, const QString &text, int start);
bool StrContainsNoCase(const QString &pattern, const QString &text);
bool StrSameText(const QString &a, const QString &b);

// Numbers from text, tolerant of blanks, "n/a", a trailing "*" and either decimal mark.
qint32 StrToIntSafe(const QString &text);
qint32 StrToIntSafe10(const QString &text);
qint16 StrToSmallIntSafe(const QString &text);
double StrToFloatSafe(const QString &text);
QString StrKeepDigits(const QString &text);
qint64 StrDigitsToInt64(const QString &text);
qint32 StrDigitsToInt(const QString &text);
QString StrExpToFixed(const QString &text);
QString StrInchesToMm(const QString &text);
QString StrMmToInches(const QString &text);

// Numbers to text, always with "." as the decimal mark.
QString IntToStrSafe(qint64 n);
QString StrOfInt(qint64 n);
QString IntToStrZeroPad(qint64 n, int width);
QString IntToStrOrNA(qint64 n);
QString IntToStrOrEmpty(qint64 n);
QString UIntToStrOrEmpty(quint32 n);
QString FloatToStr2(double x);
QString FloatToStrDec(int decimals, double x);
QString FloatToStrOrEmpty(int decimals, double x);
QString FloatToStrOrNA(double x);
QString FloatToStrZeroPad(double x, int width);

// Decimal marks: in a text of at least 4 characters, the mark whose first occurrence stands within the
// last three characters is the decimal mark ("." preferred); it becomes "." and the other mark ",".
QString StrNormaliseDecimal(const QString &text);
QString StrLocaliseDecimal(const QString &text);

// Numeric routines.
qint32 IntMin(qint32 a, qint32 b);
qint32 IntMax(qint32 a, qint32 b);
float FloatMin(float a, float b);
float FloatMax(float a, float b);
qint32 IntDivSafe(qint32 a, qint32 b);
qint32 BitOfIndex(int n);
float FloatPower(float a, float b);
bool FloatWithinTolerance(float x, float v, float t);
int RatingTo100(int a, int b);
int RatingTo7(int a, int b);
QString WineTypeLetter(int bits);
QString StrCharSum(const QString &text);
quint32 ColorRGB(quint32 c);
quint32 ColorRGB2(quint32 c);

// Nested wait cursor, shown through the main window's cursor service.
void WaitCursorBegin();
void WaitCursorEnd();
void WaitCursorReset();
void WaitCursorSet(int cursor);
int WaitCursorCount();

// Check-box modes: 1 checks ("check"), 2 unchecks.
int CheckModeOf(bool b);
