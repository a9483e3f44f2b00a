/*
 * Reads the winery files of one country on demand and answers whether a winery name exists there.
 * RefDataLoad picks the country, copies its file paths and drops the loaded flags; each accessor
 * then reads its file on first use and keeps the list until the next switch or clear(). The names
 * pass through StrScramble and are also filed by first letter, which RefWineryExists searches
 * before the full list. RefDataLoad has to run before the accessors, since it sets their paths.
 */
#include "reference/TRefDataClass.h"

#include "foundation/Country.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "platform/RtlText.h"
#include "reference/RefFileCache.h"
#include "reference/RefText.h"

int RefLetterIndex(const QString &name)
{
    if (name.isEmpty()) return 0;
    // Only a to z are upper-cased here, so "merlot" gives 12, "1er" falls below A and gives 0, and
    // a name starting with "é" lies above Z and gives 25.
    const ushort c = platform::UpCaseAscii(name.at(0)).unicode();
    if (c < 'A') return 0;
    if (c > 'Z') return 25;
    return c - 'A';
}

TRefData::TRefData()
{
    TRef_Created = true;
}

void TRefData::clear()
{
    TRef_sCountryCode.clear();
    TRef_sBarcodes.clear();
    TRef_sRegions.clear();
    TRef_sWineryName.clear();
    TRef_siWineryRegion.clear();
    TRef_siWineryILText.clear();
    TRef_siWineryDataYr.clear();
    for (QStringList &l : TRef_amAZWineryNameList)
        l.clear();
    TRef_fBarcodesLoaded = TRef_fRegionsLoaded = false;
    TRef_fWineryNameLoaded = TRef_fiWineryRegionLoaded = TRef_fiWineryILTextLoaded = TRef_fiWineryDataYrLoaded = false;
    TRef_fWineryNameCountryCode.clear();
    for (QString &p : winyPath_)
        p.clear();
}

void TRefData::RefDataLoad(const QString &sCountry)
{
    // An empty code, or the country already set, leaves the lists as they are. After clear() the
    // stored code is empty, so even the same country is set up again.
    if (sCountry.isEmpty() || sCountry == TRef_sCountryCode) return;
    RefCloseTextFile();
    TRef_sCountryCode = sCountry;
    InitRefFileNames(sCountry);
    // Copied right after InitRefFileNames has been run for this country, so a list read much later
    // still comes from the country chosen here.
    winyPath_[0] = CountryState().InitRefFiles.Winy1;
    winyPath_[1] = CountryState().InitRefFiles.Winy2;
    winyPath_[2] = CountryState().InitRefFiles.Winy3;
    winyPath_[3] = CountryState().InitRefFiles.Winy4;
    TRef_fBarcodesLoaded = false;
    TRef_fRegionsLoaded = false;
    for (QStringList &l : TRef_amAZWineryNameList)
        l.clear();
    TRef_fWineryNameLoaded = TRef_fiWineryRegionLoaded = TRef_fiWineryILTextLoaded = TRef_fiWineryDataYrLoaded = false;
    TRef_fWineryNameCountryCode.clear();
}

QStringList &TRefData::sWineryName()
{
    // With no country set both codes are empty, so the empty list is returned without reading a
    // file.
    if (!TRef_fWineryNameLoaded && TRef_fWineryNameCountryCode != TRef_sCountryCode) {
        LogTrace(QStringLiteral("> TRef: Load WineryNames"));
        TRef_sWineryName.clear();
        if (RefCachedList(winyPath_[0], TRef_sWineryName)) {
            // The names are stored through the program's own transform; a first line "-" marks it.
            if (!TRef_sWineryName.isEmpty() && !TRef_sWineryName.first().isEmpty()) {
                for (QString &line : TRef_sWineryName)
                    line = StrScramble(line, 0);
                // The marker is blanked rather than removed, so the names after it keep their
                // index; InitWineryExists skips blank entries.
                if (TRef_sWineryName.first() == QLatin1String("-")) TRef_sWineryName.first().clear();
            }
            StrListEscapeLines(TRef_sWineryName);
            InitWineryExists();
        }
        LogTrace(QStringLiteral("< TRef: Load WineryNames"));
        TRef_fWineryNameCountryCode = TRef_sCountryCode;
        TRef_fWineryNameLoaded = true;
    }
    return TRef_sWineryName;
}

void TRefData::loadList(QStringList &list, bool &loaded, const QString &path, const char *what, bool escape)
{
    if (loaded) return;
    LogTrace(QStringLiteral("> TRef: Load ") + QLatin1String(what));
    list.clear();
    if (RefCachedList(path, list) && escape) StrListEscapeLines(list);
    LogTrace(QStringLiteral("< TRef: Load ") + QLatin1String(what));
    // Set even when the read fails, so a missing file is tried once per country switch and not on
    // every call.
    loaded = true;
}

QStringList &TRefData::siWineryRegion()
{
    loadList(TRef_siWineryRegion, TRef_fiWineryRegionLoaded, winyPath_[1], "iWineryRegions", false);
    return TRef_siWineryRegion;
}

QStringList &TRefData::siWineryILText()
{
    loadList(TRef_siWineryILText, TRef_fiWineryILTextLoaded, winyPath_[2], "Winy3 Text", false);
    return TRef_siWineryILText;
}

QStringList &TRefData::siWineryDataYr()
{
    loadList(TRef_siWineryDataYr, TRef_fiWineryDataYrLoaded, winyPath_[3], "iWineryDataYr", true);
    return TRef_siWineryDataYr;
}

void TRefData::InitWineryExists()
{
    for (QStringList &l : TRef_amAZWineryNameList)
        l.clear();
    for (const QString &name : std::as_const(TRef_sWineryName))
        if (!name.isEmpty()) TRef_amAZWineryNameList[std::size_t(RefLetterIndex(name))] << name;
}

bool TRefData::RefWineryExists(const QString &sWinery)
{
    if (sWinery.isEmpty()) return false;
    // Must come before the letter lists are used, because loading the names is what fills them.
    const QStringList &all = sWineryName();
    auto contains = [&](const QStringList &list) {
        for (const QString &name : list)
            if (platform::SameTextAscii(name, sWinery)) return true;
        return false;
    };
    // The full scan also finds a name that a caller added through the returned list reference and
    // that is not yet filed by letter.
    return contains(TRef_amAZWineryNameList[std::size_t(RefLetterIndex(sWinery))]) || contains(all);
}
