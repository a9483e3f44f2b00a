#pragma once

#include <QString>
#include <QStringList>

// The country list of "Country.txt" and the paths of the reference files of the reference country.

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

struct TCountryState {
    // Three parallel lists, index for index, never sorted: names, codes and exchange rates (texts).
    QStringList InitCountryNames;
    QStringList InitCountryCodes;
    QStringList InitCountryRates;
    // The exchange rate of the reference country.
    double InitExchangeRate = 1.0;
    TRefFileNames InitRefFiles;
};
TCountryState &CountryState();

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

// Empties the lists and paths (start-up and shut-down).
void InitResetCountries();
