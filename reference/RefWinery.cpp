/*
 * Serves winery texts from one cached row of 24 items, kept in module state together with the
 * winery last asked for. refgetwinerydetails decides whether the row still fits the record and
 * otherwise loads the country's reference and reads a new one. The composing functions call it
 * first and then read the shared items, so they depend on the latest lookup.
 * RefWineryDetailsFromReference repeats the lookup with other spellings while the name item is
 * empty.
 */
#include "reference/RefWinery.h"

#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefRegion.h"
#include "reference/RefText.h"
#include "reference/TRefDataClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarWinery.h"

namespace
{

const QString kWineryLineBreak = QStringLiteral("\r\n");
const QString kLoaded = QStringLiteral("YES");

struct TWineryDetailsState {
    QString winery; // the winery text last asked for, as given
    TCellar record; // the record last looked up; its country chooses the text file
    std::array<QString, 24> items;
    QString loaded; // "YES" when the items belong to the cached winery
};

TWineryDetailsState &WineryDetailsState()
{
    static platform::TModuleState<TWineryDetailsState> state("RefWinery");
    return state.get();
}

bool sameNameIgnoringCase(const QString &a, const QString &b)
{
    return platform::UpperAscii(a) == platform::UpperAscii(b);
}

// The text position of a winery name of the loaded country; 0 when the reference does not know it.
int wineryTextPosition(const QString &name)
{
    TRefData &data = RefData();
    // The existence check spares unknown names the walk through the list. The index found there is
    // then translated to a text position, where 0 means not found.
    if (!data.RefWineryExists(name)) return 0;
    const QStringList &names = data.sWineryName();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (platform::SameTextAscii(names.at(i), name)) return RefWineryILText(int(i));
    return 0;
}

// Skips missing values, so that no label such as "Fax: " stands alone.
void appendDetailLine(QString &text, const QString &label, const QString &value)
{
    if (value.isEmpty() || value == QLatin1String("n/a")) return;
    text += label + value + kWineryLineBreak;
}

} // namespace

void refgetwinerydetails(const TCellar &record, int normalise)
{
    TWineryDetailsState &s = WineryDetailsState();
    const QString &winery = record.WineData.Text.sWinery;
    // An empty winery leaves the cache as it was, with the items of an earlier one;
    // RefWineryDetailsText and RefWineryDetailsItem therefore test for it before they call.
    if (winery.isEmpty() || winery == s.winery) return;
    TIOCellarBracket bracket(1000);
    s.winery = winery;
    QString name = winery;
    QString decoded = name;
    // The name as given, the normalised name and the decoded name are compared in turn with the
    // cached name. If one agrees, the winery was merely spelled differently and the loaded row is
    // kept; when all three differ, the record is adopted and the flag cleared to force a read.
    if (!sameNameIgnoringCase(name, s.items[0])) {
        if (normalise == 1) {
            // The normaliser works on a copy because the caller's record must stay unchanged.
            TCellar copy = record;
            TRefMatchSeam::Get().RefNormaliseWineNames(copy, true);
            name = copy.WineData.Text.sWinery;
        }
        if (!sameNameIgnoringCase(name, s.items[0])) {
            decoded = StrDecodeIfAny(name);
            if (!sameNameIgnoringCase(decoded, s.items[0])) {
                s.record = record;
                s.loaded.clear();
            }
        }
    }
    if (s.loaded == kLoaded) return;

    // Emptied before the search, so an unknown winery leaves empty items, which the callers take
    // as not found, instead of the previous winery's.
    s.items.fill(QString());
    // Has to come before the search, which looks through the names of the loaded country.
    RefData().RefDataLoad(InitCountryCodeCheck(record.CellarData.sCountry));
    int position = wineryTextPosition(name);
    if (position <= 0 && decoded != name) position = wineryTextPosition(decoded);
    QString country = s.record.CellarData.sCountry;
    if (country.isEmpty()) country = IniReference().Country;
    if (position <= 0)
        LogTrace(QStringLiteral("refgetwinerydetails: Cant find ") + name + QStringLiteral(" : ") + s.items[0]);
    else
        s.items = RefWineryRecordAt(position, country);
    // Set after a miss as well: the empty row then counts as the answer for this winery.
    s.loaded = kLoaded;
}

QString RefWineryDetailsText(const TCellar &record, int normalise)
{
    if (record.WineData.Text.sWinery.isEmpty()) return QString();
    QString text = IOCellarGetWineryDetails(QString(), record);
    if (text.isEmpty()) text = RefWineryDetailsFromReference(record, normalise);
    return StrDecodeIfAny(text);
}

QString RefWineryDetailsFromReference(const TCellar &record, int normalise)
{
    TIOCellarBracket bracket(1001);
    TWineryDetailsState &s = WineryDetailsState();
    refgetwinerydetails(record, normalise);
    // An empty name item means the lookup missed. The next try uses a copy handed to the consensus
    // match, the last one a normalised copy, passed on with 0 because its names have been
    // normalised already.
    if (s.items[0].isEmpty()) {
        TCellar matched = record;
        if (TRefMatchSeam::Get().RefConsensusIndexOfVRLIDorBarcode(matched) > 0)
            refgetwinerydetails(matched, normalise);
    }
    if (s.items[0].isEmpty()) {
        TCellar normalised = record;
        TRefMatchSeam::Get().RefNormaliseWineNames(normalised, false);
        refgetwinerydetails(normalised, 0);
    }
    const std::array<QString, 24> &it = s.items;
    // Items 2 and 3 are joined by a comma when both are filled, "Road 1" and "Town" giving "Road
    // 1,Town"; otherwise the filled one stands alone.
    QString address = it[2];
    if (!it[2].isEmpty() && !it[3].isEmpty())
        address += QLatin1Char(',') + it[3];
    else if (it[2].isEmpty())
        address = it[3];
    QString text;
    // The calls set the order of the lines, which is not the order of the items: 16 comes between
    // 6 and 8.
    appendDetailLine(text, QString(), it[0]);
    appendDetailLine(text, QString(), address);
    appendDetailLine(text, QStringLiteral("Phone: "), it[4]);
    appendDetailLine(text, QStringLiteral("Fax: "), it[5]);
    appendDetailLine(text, QStringLiteral("Email: "), it[6]);
    appendDetailLine(text, QString(), it[16]);
    appendDetailLine(text, QStringLiteral("Winemaker: "), it[8]);
    appendDetailLine(text, QStringLiteral("Established "), it[13]);
    appendDetailLine(text, QStringLiteral("Cases/year: "), it[14]);
    appendDetailLine(text, QStringLiteral("Open: "), it[15]);
    return StrDecodeIfAny(text);
}

QString RefWinerySummary(const TCellar &record)
{
    TIOCellarBracket bracket(1005);
    refgetwinerydetails(record, 1);
    const QString region = RefRegionFull(record);
    if (region.isEmpty()) return QString();
    // Read after the lookup above, since it refers to the live cache. Without a year the sentence
    // starts with the winery's name.
    const QString &year = WineryDetailsState().items[13];
    QString text;
    if (!year.isEmpty()) text = QStringLiteral("Established in ") + year + QStringLiteral(", ");
    return text + record.WineData.Text.sWinery + QStringLiteral(" produces wines from ") + region + QLatin1Char('.') +
           kWineryLineBreak;
}

QString RefWineryDetailsItem(const TCellar &record, int n)
{
    if (record.WineData.Text.sWinery.isEmpty() || n < 0 || n >= 24) return QString();
    refgetwinerydetails(record, 1);
    // Taken as a copy because decoding changes the text in place; the cache keeps the item as it
    // was read.
    QString item = WineryDetailsState().items[std::size_t(n)];
    StrDecodeEntities(item);
    return platform::Trim(item);
}

void RefClearWineryDetails(const QString &winery)
{
    TWineryDetailsState &s = WineryDetailsState();
    if (winery == s.items[0] || s.loaded.isEmpty()) return;
    // The remembered winery has to go too, or the next request for it would return early and find
    // the emptied items.
    s.winery.clear();
    s.loaded.clear();
    s.items.fill(QString());
}

// Returns a reference to the live items, so their content changes with the next lookup.
const std::array<QString, 24> &RefWineryDetailsCache()
{
    return WineryDetailsState().items;
}

// A longer phrase stands before the shorter one it begins with, "Domaine de la" before "Domaine
// de" before "Domaine", so that trying them in order finds the fullest match. The literals are
// broken after \xb1 because the "ed" that follows would otherwise be read as more hex digits.
const QStringList &RefWineryPrefixList()
{
    // In the normaliser's order of trial; the first word is listed twice.
    static const QStringList prefixes =
        QString::fromUtf8(
            "Adega Cooperativa de,Adega Cooperativa de,Adega Cooperativa do,Adega Cooperativa,Az Agr,Azienda Agricola,"
            "Bodega Y Vi\xc3\xb1"
            "edos del,Bodega Y Vi\xc3\xb1"
            "edos de,Bodega Y Vi\xc3\xb1"
            "edos,Bodega Y Vinedos,Celler,Domaine des,Domaine de la,Domaine de,Domaine du,Vinas del,Vinas de,"
            "Vinos del,Vinos de,Vinedos del,Vineyards and Winery,Winery and Vineyard,Azienda,Bodegas,Bodega,Cantina,"
            "Cantine,Cellars,Cellar,Chateau,Champagne,Domaine,Estates,Estate,Tenuta la,Tenuta le,Vinos,Vinas,"
            "Vineyards,Vineyard,Vinedos,Vinhos,Vi\xc3\xb1"
            "edos,Weingut,Winery,Wines,Wine,s")
            .split(QLatin1Char(','));
    return prefixes;
}
