#pragma once

#include <QString>

#include <array>

// Coded texts of "wine.hxt": the tasting notes of reference wines and the winery records, decoded
// with the word dictionary "word.dat" of a country. One text file is held in memory at a time.

bool RefOpenTextFile(const QString &path);
void RefCloseTextFile();
QString RefOpenTextFileName();

// The decoded text at a position (0: none) with a line break appended, every "{" a blank.
QString RefReadTextAt(int position, const QString &path);
// The tasting notes of a reference wine of the reference country (its ilText).
QString RefWineNotesText(int position);
// Text position of winery i of the loaded country; 0 beyond the list or for a line that is no number.
int RefWineryILText(int i);

// Decodes the coded text at a position (0: where the last read ended) within a byte budget; stop 1
// starts in plain mode. Words come from the country's dictionary (empty: the reference country's).
QString RefTextDecode(int position, int budget, int stop, const QString &country);
QString RefTextDecodeTrim(int position, int budget, int stop, const QString &country);
QString RefTextAtPosition(int position, const QString &file);
// Word n of a country's dictionary as it is put into a text.
QString RefWordText(int n, const QString &country, int depth = 0);

// The 24 detail items of the winery record at a text position of a country's "wine.hxt", each
// trimmed, absent items empty; the web address and the e-mail items completed as the details show them.
std::array<QString, 24> RefWineryRecordAt(int position, const QString &country);
void RefCompleteWineryAddresses(std::array<QString, 24> &items);

// Forgets the open text file and the loaded dictionary.
void RefTextReset();
