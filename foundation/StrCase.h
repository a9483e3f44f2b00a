#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Name casing and text clean-up: proper-casing of names, replace and remove routines, HTML and
// accent clean-up, HTML, URL and file-name encodings, the password scramble and text wrapping.
// "Ignoring case" here folds every letter, except where a comment says a to z.

QString StrProperCase(const QString &name);

void StrReplaceAllInPlace(QString &text, const QString &pattern, const QString &replacement);
QString StrReplaceAll(const QString &text, const QString &pattern, const QString &replacement);
QString StrReplaceIfFirst(const QString &text, const QString &pattern, const QString &replacement);
void StrReplaceCharAll(QString &text, QChar from, QChar to);
QString StrRemoveChar(const QString &text, QChar ch);
void StrRemoveCharInPlace(QString &text, QChar ch);
QString StrRemoveWord(const QString &text, const QString &word);
QString StrSlashNToLineBreak(const QString &text);
QString StrTrimLeadingZeros(const QString &text);
// Every character of code 1 to 127 other than a digit or a letter a to z, A to Z removed.
QString StrAlphaNumOnly(const QString &text);
QString StrAlphaNumBlankOnly(const QString &text);
QString StrStripLeadingE(const QString &text);
QString StrFoldAccents(const QString &text);
QString StrStripHtml(const QString &text);
QString StrRemoveBetweenMarkers(const QString &text, const QString &startMarker, const QString &endMarker);
QString StrBetween(const QString &startMarker, const QString &endMarker, const QString &text, int from, int to);

QString StrHtmlEscape(const QString &text);
QString StrUrlEncode(const QString &text, bool plusForBlank);
QString StrUrlDecode(const QString &text);
qint32 StrHexToInt(const QString &text);
QString StrToHex(const QString &text);
QString StrFileNameSafe(const QString &text, const QString &prefix);
QString StrPathInFolder(const QString &fileName, const QString &defaultFolder);
QString StrChangeExtIfAny(const QString &fileName, const QString &newExt);
// Reversible: applying it twice gives the text back. The integer has no effect.
QString StrScramble(const QString &text, int spare = 0);

// The width of a text as it would be drawn (in the caller's units).
using TTextMeasure = std::function<double(const QString &)>;
// Adds text to list as lines no wider than width; a word wider than width is broken, so every
// character appears once, in order.
void StrWrapToWidth(const QString &text, double width, QStringList &list, const TTextMeasure &measure);
