#pragma once

#include <QString>

// The paths of the reference files of the reference country.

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

void InitRefCountryDefault();
void InitRefFileNames(const QString &code);
