#pragma once

#include <QString>
#include <QStringList>

// The country list of "Country.txt" and the paths of the reference files of the reference country.

// Three parallel lists, index for index, never sorted: names, codes and exchange rates (texts).
extern QStringList InitCountryNames;
extern QStringList InitCountryCodes;
extern QStringList InitCountryRates;
// The exchange rate of the reference country.
extern double InitExchangeRate;

// The reference files of one country, and those shared by all countries, in the Ref folder.
struct TRefFileNames {
    QString Ref;
    QString Hxt;
    QString Vint;
    QString Labl;
    QString Type;
    QString Winy1;
    QString Winy2;
    QString Winy3;
    QString Winy4;
    QString Regn;
    QString Barc;
    QString Cons;
    QString Word;
    QString Country;
    QString Variety;
    QString VarietyIni;
    QString Reseller;
    QString SearchWww;
};
extern TRefFileNames InitRefFiles;

// The test country code that every lookup accepts unchanged.
inline constexpr const char *kTestCountryCode = "TST";

void InitLoadCountryList();
void InitRefCountryDefault();
void InitRefFileNames(const QString &code);
void InitRefSelectCountry(const QString &nameOrCode);
QString InitCountryCodeOf(const QString &nameOrCode);
QString InitCountryCodeOfName(const QString &nameOrCode);
QString InitCountryNameOfCode(const QString &code);
QString InitCountryCodeCheck(const QString &text);

// Empties the lists and paths (start-up and tests).
void InitResetCountries();
