#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Real region and variety names and the word stock from which wineries, labels and notes are invented.
namespace refgen
{

enum Colour { kRed = 1, kWhite = 2, kSparkling = 4, kFortified = 8, kBlush = 16 };

struct VarietyInfo {
    QString name;
    int colour;
};

enum class WineryStyle { English, French, Italian, Spanish };

struct CountryInfo {
    QString code;
    QString name;
    QStringList regions;   // stored form without the code: "SA Barossa Valley"
    QStringList towns;     // for addresses
    QStringList varieties; // names of the generic list the country grows most
    WineryStyle style;
    QString barcodePrefix; // GS1 prefix of the country's bottles ("" for 12-digit UPC-A)
    QString phonePrefix;
};

// The generic variety list in the order of "Variety.ini" (line 0 is its heading).
const std::vector<VarietyInfo> &GenericVarieties();
int ColourOfVariety(const QString &name);
const CountryInfo *FindCountry(const QString &code);

// Word stock.
const QStringList &WineryStems(QChar initial); // capitalised stems for one initial letter
const QStringList &LabelFirstWords();
const QStringList &LabelSecondWords();
const QStringList &LabelStyleWords();
const QStringList &FirstNames();

// Tasting-note sentence templates: slots in braces ({colour}, {aroma}, {flavour}, {texture}, {finish},
// {years}, {oak}) are filled from the lists of NoteSlot().
const QStringList &NoteTemplates();
const QStringList &NoteSlot(const QString &slot);
const QStringList &WineryNoteTemplates();

} // namespace refgen
