#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The winery lists of the loaded reference country ("winy1.dat" to "winy4.dat"), each read on first
// use after a country switch, and the winery names by initial letter.
class TRefData
{
public:
    TRefData();

    void clear();
    // Switches to another country: the lists reload on their next use.
    void RefDataLoad(const QString &sCountry);
    QString sCountryLoaded() const { return TRef_sCountryCode; }

    QStringList &sWineryName();
    QStringList &siWineryRegion();
    QStringList &siWineryILText();
    QStringList &siWineryDataYr();

    // True when the name (compared without regard to case) is a winery of the loaded country.
    bool RefWineryExists(const QString &sWinery);
    // Fills the 26 letter lists from the winery names.
    void InitWineryExists();

    bool TRef_Created = false;
    QString TRef_sCountryCode;
    bool TRef_fBarcodesLoaded = false;
    QStringList TRef_sBarcodes;
    bool TRef_fRegionsLoaded = false;
    QStringList TRef_sRegions;
    QStringList TRef_sWineryName;
    QStringList TRef_siWineryRegion;
    QStringList TRef_siWineryILText;
    QStringList TRef_siWineryDataYr;
    bool TRef_fWineryNameLoaded = false;
    bool TRef_fiWineryRegionLoaded = false;
    bool TRef_fiWineryILTextLoaded = false;
    bool TRef_fiWineryDataYrLoaded = false;
    QString TRef_fWineryNameCountryCode;
    std::array<QStringList, 26> TRef_amAZWineryNameList;

private:
    void loadList(QStringList &list, bool &loaded, const QString &path, const char *what, bool escape);
    // The four files of the country set by the last RefDataLoad.
    QString winyPath_[4];
};

// The letter (0 for A to 25 for Z) a name is filed under: its first character with a to z upper-cased,
// anything below "A" counted as "A" and above "Z" as "Z".
int RefLetterIndex(const QString &name);
