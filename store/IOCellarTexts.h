#pragma once

#include "foundation/CellarRecord.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Texts and values made from a record: colour names and indexes, the wine key, a bottle's place, the
// cellar's caption, stock-change notes and the wine log; and the drop-down lists' add-if-absent rule.

// Colour index 1 red, 2 white, 3 blush, 4 sparkling, 5 other: by letter, else by the colour bits.
int IOCellarColourIndex(QChar letter, quint8 colourBits);
QString IOCellarColourName(QChar letter, quint8 colourBits);

QString IOCellarVintageText(const TCellar &record);
QString IOCellarWineryOf(const TCellar &record);
QString IOCellarLabelOf(const TCellar &record);
QString IOCellarVarietyOf(const TCellar &record);
// Two records with the same key are the same wine.
QString IOCellarWineKey(const QString &cellarName, const TCellar &record);
// The wine name; with the flag, a line break and the bottle's place in parentheses.
QString IOCellarBottleLocationText(const QString &cellarName, TCellar &record, int bottle, bool withPlace);
// The open cellar's display name with its "[Read Only]" and "[Protected]" marks; shown on the cellar tab.
QString IOCellarCaptionText();

// Index + 1 of the (decoded) text when listed, without regard to case; else adds it and gives 0.
int IOCellarListAddIfAbsent(QStringList &list, const QString &text);
int IOCellarIndexOfProperName(QStringList &list, const QString &text);

QString IOCellarValueTotalText(double value, int count);
// Kind 1 and 4 bottles added, 2 one bottle taken out, 3 record modified; empty for any other kind.
QString IOCellarStockNoteText(int kind, int count, const QString &dateText, double value);
QString IOCellarWineLogText(const QString &cellarName, TCellar &record);
void IOCellarSetWineLogText(const QString &cellarName, TCellar &record, const QString &text);

// Drops records without stock from the end of the open cellar; the pair ends as the last record read.
void IOCellarRemoveEmptyLastRecords(int &recordNumber, TCellar &record);
