/*
 * Builds display and storage texts from a cellar record: bottle locations, web address, notes,
 * money, years and country. The per-bottle texts come from comma-separated lists that are split
 * once per text and kept in a shared state, which also holds the re-entry flag of the reference
 * notes and the count of exact-money scopes. Most functions only read the record they are given;
 * the web address lookup is the one that also writes a row back to the cellar. Note texts go
 * through a pair of functions, one folding line breaks into codes for a single line and the other
 * restoring them.
 */
#include "store/IOCellarBottles.h"
#include "store/IOCellarUpdate.h"

#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/RackView.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/TRefDataClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarMaturity.h"

namespace
{

// One split list with the text it was split from. A caller that changes the list in place must
// write it back into the record: source still holds the old text, so a later call with that text
// would get the changed list.
struct TBottleListCache {
    QString source;
    QStringList list;
};

struct TBottlesState {
    TBottleListCache tags;
    TBottleListCache rackNames;
    TBottleListCache rackCols;
    TBottleListCache rackRows;
    // Set while IOCellarRefWineNotes runs, so that a call reaching it again from within its own
    // lookup gets an empty text instead of recursing.
    bool refWineNotesRunning = false;
    int exactMoney = 0; // nesting count of TIOCellarExactMoney
};

TBottlesState &BottlesState()
{
    static platform::TModuleState<TBottlesState> state("IOCellarBottles");
    return state.get();
}

// The whole text is the key, so records with equal lists share one split. The returned reference
// stays valid, but its content is replaced by the next call on the same cache with another text.
QStringList &cached(TBottleListCache &cache, const QString &csv)
{
    if (csv != cache.source) {
        IOCellarSplitStoredLine(csv, cache.list);
        cache.source = csv;
    }
    return cache.list;
}

// The per-bottle lists of a record can differ in length; an index beyond the end of one gives an
// empty item.
QString itemAt(const QStringList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

// Rack name, then the row and column labels in the rack's style, in the order asked.
QString composeLocation(const QString &rack, const QString &row, const QString &column, bool rowFirst,
                        bool withRackName)
{
    // With rack "A", row label "3" and column label "2" this gives "A:3-2" row first and "A:2-3"
    // column first. The label lookups get the decoded rack name, while the text keeps the name as
    // passed in.
    QString text;
    if (withRackName && !rack.isEmpty()) text = rack + QLatin1Char(':');
    const QString rowLabel = RackRowLabelOfText(StrDecodeIfAny(rack), row);
    const QString columnLabel = RackColumnLabelOfText(StrDecodeIfAny(rack), column);
    text += rowFirst ? rowLabel : columnLabel;
    // The dash is left out only when nothing stands before it, so without a rack name an empty
    // first label leaves the second label alone.
    if (!text.isEmpty()) text += QLatin1Char('-');
    text += rowFirst ? columnLabel : rowLabel;
    return text;
}

// The stamp for looked-up web addresses: the year of the reference data, or the current year when
// that data has none.
int referenceDataYear()
{
    const int year = RefDb()._iRefDataYr;
    return year > 0 ? year : CurrentYear();
}

} // namespace

QStringList &IOCellarCacheTagList(const QString &tagCsv)
{
    return cached(BottlesState().tags, tagCsv);
}

QStringList &IOCellarCacheRackNameList(const QString &rackNameCsv)
{
    return cached(BottlesState().rackNames, rackNameCsv);
}

QStringList &IOCellarCacheRackColList(const QString &rackColCsv)
{
    return cached(BottlesState().rackCols, rackColCsv);
}

QStringList &IOCellarCacheRackRowList(const QString &rackRowCsv)
{
    return cached(BottlesState().rackRows, rackRowCsv);
}

void IOCellarClearBottleListCache()
{
    // Text and list go together: with only the text cleared, an empty list text would match it and
    // return the old items.
    for (TBottleListCache *cache :
         {&BottlesState().tags, &BottlesState().rackNames, &BottlesState().rackCols, &BottlesState().rackRows}) {
        cache->source.clear();
        cache->list.clear();
    }
}

QString IOCellarReadBottleRack(const TCellar &record, int bottle)
{
    TIOCellarBracket bracket(3123);
    return StrDecodeIfAny(itemAt(IOCellarCacheRackNameList(record.CellarData.sRackNameCSV), bottle));
}

QString IOCellarFirstBottleLocation(const TCellar &record, bool rowFirst)
{
    const TCellarData &c = record.CellarData;
    return composeLocation(StrCSVFirst(c.sRackNameCSV), StrCSVFirst(c.sRackRowCSV), StrCSVFirst(c.sRackColCSV),
                           rowFirst, true);
}

QString IOCellarBottleLocation(const TCellar &record, int bottle, bool rowFirst)
{
    // Bottle 0 takes the first item of each list straight from the record, without touching the
    // cached lists.
    if (bottle == 0) return IOCellarFirstBottleLocation(record, rowFirst);
    const TCellarData &c = record.CellarData;
    const QString rack = itemAt(IOCellarCacheRackNameList(c.sRackNameCSV), bottle);
    const QString row = itemAt(IOCellarCacheRackRowList(c.sRackRowCSV), bottle);
    const QString column = itemAt(IOCellarCacheRackColList(c.sRackColCSV), bottle);
    return composeLocation(rack, row, column, rowFirst, true);
}

QString IOCellarBottleLocationList(const TCellar &record, bool skipRepeatedRacks, bool rowFirst)
{
    const TCellarData &c = record.CellarData;
    const QStringList &racks = IOCellarCacheRackNameList(c.sRackNameCSV);
    const QStringList &rows = IOCellarCacheRackRowList(c.sRackRowCSV);
    const QStringList &columns = IOCellarCacheRackColList(c.sRackColCSV);
    // The longest list sets the number of locations, so a bottle missing from one list still gets
    // an entry.
    const qsizetype count = std::max({racks.size(), rows.size(), columns.size()});
    QStringList locations;
    locations.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString rack = itemAt(racks, i);
        // Only the bottle just before is compared, so a rack that comes back after another is
        // named again: racks A, A, B, A give names on the first, third and fourth.
        const bool withName = !(skipRepeatedRacks && i > 0 && rack == itemAt(racks, i - 1));
        locations.append(composeLocation(rack, itemAt(rows, i), itemAt(columns, i), rowFirst, withName));
    }
    // The list is joined as CSV first, then every comma becomes a semicolon, including one inside
    // a location.
    QString text = StrListToCSV(locations);
    text.replace(QLatin1Char(','), QLatin1Char(';'));
    return StrTrimTrailingSeparators(text);
}

int IOCellarBottleIndexOfTag(const QString &cellarName, TCellar &record, const QString &tag)
{
    TIOCellarBracket bracket(3126);
    if (tag.isEmpty()) return 0;
    // The loop runs on after a match, which is what makes the last bottle with the tag win.
    int found = 0;
    for (int i = 0; i < record.CellarData.nwQty; ++i)
        if (IOCellarGetFieldText(cellarName, record, 215_fn, i) == tag) found = i;
    return found;
}

// Field 223 holds a pair, the address and the year it was looked up for. A stored address is kept
// even when its year is old; field 220 is tried only when it is empty, and field 221 only when the
// year is old as well.
QString IOCellarCellarWww(const QString &cellarName, const TCellar &record)
{
    if (UtilAppTerminating()) return QString();
    TCellar work = record;
    const int stamp = referenceDataYear();
    QStringList items;
    StrListFromCSV(IOCellarGetFieldText(cellarName, work, 223_fn, 0), items);
    const QString address = platform::Trim(StrListItem(0, items));
    const int itemStamp = StrToIntSafe(StrListItem(1, items));
    // With reference year 2021, a pair stamped 2020 is looked up again and one stamped 2021 is
    // not.
    const bool stale = (address.isEmpty() && itemStamp == 0) || itemStamp < stamp;

    QString result = address;
    if (result.isEmpty()) result = platform::Trim(IOCellarGetFieldText(cellarName, work, 220_fn, 0));
    if (!stale) return result;

    if (result.isEmpty()) result = platform::Trim(IOCellarGetFieldText(cellarName, work, 221_fn, 0));
    // An empty result is stamped too, so field 221 is not asked again until the reference year
    // moves on.
    StrListSetItem(result, 0, items);
    StrListSetItem(QString::number(stamp), 1, items);
    const int row = record.wID;
    if (row <= 0) return result;
    // The row is read afresh and only field 223 is set in it, so other changes in the caller's
    // record are not saved along with it. The names are compared because the row may hold a
    // different wine than the record passed in.
    TCellar stored;
    IOCellarReadRecord(cellarName, stored, row);
    IOCellarSetFieldText(cellarName, stored, 223_fn, 0, StrListToCSV(items));
    if (IOCellarWineName(stored) == IOCellarWineName(record)) IOCellarWriteRecord(cellarName, stored, row, true, true);
    return result;
}

// Positions count from 1, and 0 or less means not found: (0, 7) gives 7 and (5, 7) gives 5.
int IOCellarFirstEnd(int a, int b)
{
    if (a <= 0) return b;
    if (b <= 0) return a;
    return std::min(a, b);
}

QString IOCellarFirstLink(const QString &text)
{
    constexpr int kLinkLimit = 99;
    const QString link = MainFirstLinkInText(text);
    const int p = link.isEmpty() ? 0 : StrSmartPos(link, text, true, 1, true);
    if (p == 0) return QString();
    const QString t = text.mid(p - 1, kLinkLimit);
    // Starting at the limit makes it the end when no terminator is found, which leaves 98
    // characters. A blank at position 21 keeps 20. The "?" among the terminators cuts off a query
    // part, and the last one is a backslash followed by n, not a line feed.
    int e = kLinkLimit;
    for (const char *end : {" ", "~", "\r\n", "?", "\\n"})
        e = IOCellarFirstEnd(StrSmartPos(QLatin1String(end), t, true, 1, true), e);
    return t.left(e - 1) + QLatin1Char(' ');
}

QString IOCellarWineryDetailText(const TCellar &record, int item)
{
    // Asks for the data of the record's country before the lookup, whereas IOCellarRefWineNotes
    // works with the country already loaded.
    RefData().RefDataLoad(record.CellarData.sCountry);
    return RefLookup().RefWineryDetailsItem(QString(), record, item);
}

void IOCellarSetWineryDetailItem(TCellar &record, int item, const QString &text)
{
    record.sWineryDetailCSV = StrCSVSetItem(text, item, record.sWineryDetailCSV);
}

QString IOCellarRefWineNotes(const TCellar &record)
{
    TBottlesState &s = BottlesState();
    if (s.refWineNotesRunning) return QString();
    // There must be no return between here and the reset below, or later calls would give empty
    // notes.
    s.refWineNotesRunning = true;
    QString notes;
    const quint32 id = RefWineGetBroskID(record.WineData.Wine);
    // The direct lookup by id needs the wine's country to be the loaded one; otherwise the notes
    // are searched for. An id that finds no record leaves the notes empty, without falling back to
    // the search.
    if (id != 0 && record.CellarData.sCountry == RefData().sCountryLoaded()) {
        const TCellar reference = RefLookup().RefRecordOfBroskID(id, record.WineData.Vintage.iVintage);
        if (reference.wID > 0) notes = reference.CellarData.sUserWinemakerNotes;
    } else {
        notes = IOCellarFindWineNotes(QString(), record);
    }
    s.refWineNotesRunning = false;
    return notes;
}

QString IOCellarEstimatedYear(const TCellar &record, int breakNumber)
{
    const TVintage &v = record.WineData.Vintage;
    if (v.iVintage == kNoYear || v.iBest == kNoYear) return QString();
    TCellar work = record;
    platform::TDateTime date = DateOfDecimalYear(IOCellarMaturityBreak(QString(), work, breakNumber));
    // A first break already past is moved up to today, so in 2024 a break in 2019 gives "2024".
    // The other breaks keep their past year.
    if (breakNumber == 1 && date < platform::DateToday()) date = platform::DateToday();
    return StrDate(date).right(4);
}

void IOCellarBlankGuard(const TCellar &record, QString &text)
{
    const TWineStrings &t = record.WineData.Text;
    if (t.sWinery.isEmpty() && t.sLabel.isEmpty() && t.sVariety.isEmpty() &&
        record.WineData.Vintage.iVintage == kNoYear)
        text.clear();
}

QString IOCellarGuardedText(const TCellar &record, const QString &text)
{
    QString guarded = text;
    IOCellarBlankGuard(record, guarded);
    return guarded;
}

QString IOCellarMoneyText(const TCellar &record, double amount)
{
    const qint32 threshold = StrToIntSafe(IniProgram().HideDecimalsAbove);
    // The comparison is strict: with a threshold of 100, an amount of 100 keeps two decimals and
    // 100.50 is shown without any.
    const bool hidden = amount > threshold && BottlesState().exactMoney == 0;
    return IOCellarGuardedText(record, FloatToStrOrEmpty(hidden ? 0 : 2, amount));
}

TIOCellarExactMoney::TIOCellarExactMoney()
{
    // Counted rather than flagged, so the end of an inner scope does not bring back the hiding of
    // decimals while an outer one still lives.
    ++BottlesState().exactMoney;
}

TIOCellarExactMoney::~TIOCellarExactMoney()
{
    --BottlesState().exactMoney;
}

QString IOCellarNotesText(const TCellar &, const QString &text)
{
    QString t = text;
    // The pair must go before the single CR, which would otherwise take its first half and leave
    // the LF behind. "a", CR LF, "b", CR, "c" becomes "a/nb~c".
    t.replace(QLatin1String("\r\n"), QLatin1String("/n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('~'));
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    return t;
}

QString IOCellarNotesDisplayText(const QString &text)
{
    if (text.isEmpty()) return text;
    // Nothing to turn into a break or to cut: most notes, and every note already in display form.
    const QChar last = text.back();
    if (last != QLatin1Char('\r') && last != QLatin1Char('\t') && !text.contains(QLatin1Char('/')) &&
        !text.contains(QLatin1Char('~')) && !text.contains(QLatin1Char('&')))
        return text;
    // One pass for the codes "/n" and "~" and the references of CR, LF and tab: none of them overlaps
    // another, so this is the same as replacing one after the other.
    QString t;
    t.reserve(text.size() + 8);
    const QStringView all(text);
    const qsizetype n = all.size();
    // Start of the text not copied yet. For "a/nb~c", the code at 1 copies "a" and moves run to 3,
    // the one at 4 copies "b" and moves it to 5, and the final append adds "c".
    qsizetype run = 0;
    const auto put = [&](qsizetype at, qsizetype skip, QLatin1StringView with) {
        t += all.mid(run, at - run);
        t += with;
        run = at + skip;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = all[i].unicode();
        if (u == u'/' && i + 1 < n && all[i + 1] == QLatin1Char('n')) {
            put(i, 2, QLatin1StringView("\r\n"));
            ++i;
        } else if (u == u'~') {
            put(i, 1, QLatin1StringView("\r"));
        } else if (u == u'&') {
            // Near the end of the text this view is shorter than six characters and so matches
            // none of the references.
            const QStringView code = all.mid(i, 6);
            const char *with = code == QLatin1String("&#013;")   ? "\r"
                               : code == QLatin1String("&#010;") ? "\n"
                               : code == QLatin1String("&#009;") ? "\t"
                                                                 : nullptr;
            if (with) {
                put(i, 6, QLatin1StringView(with));
                i += 5;
            }
        }
    }
    t += all.mid(run);
    // Trailing tabs always go, but a trailing CR goes only while the text still holds a tab
    // somewhere: "a", tab, CR ends as "a", whereas "a", CR stays as it is.
    for (;;) {
        if (t.endsWith(QLatin1Char('\r')) && t.contains(QLatin1Char('\t')))
            t.chop(1);
        else if (t.endsWith(QLatin1Char('\t')))
            t.chop(1);
        else
            break;
    }
    return t;
}

bool IOCellarCountryCodeIsListed(const QString &code)
{
    return !code.isEmpty() && InitCountryCodeOf(InitCountryNameOfCode(code)) == code;
}

QString IOCellarNormaliseCountry(const TCellar &record)
{
    const QString &code = record.CellarData.sCountry;
    if (IOCellarCountryCodeIsListed(code)) return code;

    QString result;
    QString candidate = record.WineData.Text.sRegion;
    const qsizetype blank = candidate.indexOf(QLatin1Char(' '));
    // A first word of one to three characters is tried as a country code, and a listed one is
    // turned into its country name for the matching below. A longer first word leaves the whole
    // region as candidate, so "United States", with its blank at 6, is compared in full.
    if (blank >= 1 && blank <= 3) {
        const QString word = platform::Trim(candidate.left(blank));
        candidate = IOCellarCountryCodeIsListed(word) ? InitCountryNameOfCode(word) : word;
    }
    static const char *const aliases[][2] = {
        {"USA", "United States"},
        {"USA", "U.S.A."},
        {"USA", "US"},
        {"NZ", "NZL"},
        {"UK", "England"},
        {"UK", "Britian"},
        {"UK", "United Kingdom"},
        {"USA", "America"},
        {"NZ", "New Zealand"},
    };
    // Each match overwrites the result, so the last one wins, and the country list below goes
    // before these aliases. Without a match the result stays empty.
    for (const auto &a : aliases)
        IOCellarCountryAlias(result, QLatin1String(a[0]), candidate, QLatin1String(a[1]));
    for (qsizetype i = 0; i < CountryState().InitCountryNames.size() && i < CountryState().InitCountryCodes.size(); ++i)
        IOCellarCountryAlias(result, CountryState().InitCountryCodes.at(i), candidate,
                             CountryState().InitCountryNames.at(i));
    return result;
}

void IOCellarCountryAlias(QString &result, const QString &target, const QString &candidate, const QString &alias)
{
    const QString upper = platform::UpperAscii(candidate);
    // The alias is compared without regard to ASCII case, but the target as it stands, so a code
    // is recognised in the candidate only when the target is in capitals. No match leaves the
    // result untouched, which lets calls be chained.
    if (upper == platform::UpperAscii(alias) || upper == target) result = target;
}

void IOCellarStripLeadingYear(QString &text)
{
    if (!text.startsWith(QLatin1Char('2'))) return;
    const int y = StrToIntSafe(text.left(4));
    // In 2024 the years 2010 to 2099 are removed, so "2015 Estate" becomes "Estate" while "2005
    // Estate" stays.
    if (y > CurrentYear() - 15 && y < 2100) text = platform::Trim(text.mid(4));
}

QString IOCellarWineIdentityText(const TCellar &record)
{
    const TWineStrings &t = record.WineData.Text;
    QString text = platform::Trim(t.sWinery + QLatin1Char(' ') + t.sLabel + QLatin1Char(' ') + t.sVariety);
    // An empty label leaves two blanks between winery and variety, which are closed up here.
    text.replace(QLatin1String("  "), QLatin1String(" "));
    StrDecodeEntities(text);
    return text;
}
