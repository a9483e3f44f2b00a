/*
 * Decides whether wine records and single bottles match a filter, and builds filters from records.
 * A record is first compared with the filter's example fields; when the filter also has rule
 * lines, these go either to the food match or to a TListFilter. Single criteria take another path,
 * from operator text to a test code and then to a number, date or text comparison. The food match
 * cache and the filter of each page share one module state. That cache keeps answering for the
 * criteria it was built from until it is cleared, so new food criteria need a clear first.
 */
#include "store/IOCellarFilter.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "reference/RefLookups.h"
#include "store/IOCellarFields.h"
#include "store/TListFilter.h"
#include "store/TListRecord.h"

#include <cstdlib>
#include <optional>

namespace
{

// Stands in when the configured range is zero or negative.
constexpr float kDefaultValueRange = 0.2f;
// These three bits share the filter's bAccessControl: the first two choose the direction of the
// date test in exampleMatches, the third turns bottle scanning off for rule lines.
constexpr quint8 kModifiedBeforeBit = 1;
constexpr quint8 kModifiedAfterBit = 2;
constexpr quint8 kNoBottleScanBit = 4;
// Counted in tenths, so 10 is one whole unit: a filter of 135 accepts 125 to 145 and refuses 146.
constexpr int kAlcoholTenthsTolerance = 10;
// Marks a vintage or best year that the filter leaves open; zero is not a wildcard for these two
// fields.
constexpr qint8 kFilterAnyYear = -127;

struct TFilterState {
    // Empty until the first food match; a cache that is present is reused without looking at the
    // criteria again.
    std::optional<TFoodMatchCache> foodCache;
    TFilterSlots filterSlots;
};

TFilterState &FilterState()
{
    static platform::TModuleState<TFilterState> state("IOCellarFilter");
    return state.get();
}

// IOCellarTestCode upper-cases its input and compares exactly, so an entry with a lower-case
// letter could never be found.
struct TTestText {
    const char *text;
    TFilterTest test;
};
// Accepted texts, upper-cased; the display text of a code is its first entry.
constexpr TTestText kTestTexts[] = {
    {"CONTAINS", TFilterTest::Contains}, {"DOES NOT CONTAIN", TFilterTest::DoesNotContain},
    {"D", TFilterTest::DoesNotContain},  {"IS BLANK", TFilterTest::IsBlank},
    {"B", TFilterTest::IsBlank},         {"IS NOT BLANK", TFilterTest::IsNotBlank},
    {"N", TFilterTest::IsNotBlank},      {"=", TFilterTest::Equal},
    {"<>", TFilterTest::NotEqual},       {"#", TFilterTest::NotEqual},
    {">", TFilterTest::Greater},         {"<", TFilterTest::Less},
    {">=", TFilterTest::GreaterOrEqual}, {"]", TFilterTest::GreaterOrEqual},
    {"<=", TFilterTest::LessOrEqual},    {"[", TFilterTest::LessOrEqual},
    {"INRANGE", TFilterTest::InRange},   {"~", TFilterTest::InRange},
};

struct TDisplayText {
    TFilterTest test;
    const char *text;
};
constexpr TDisplayText kDisplayTexts[] = {
    {TFilterTest::Contains, "Contains"}, {TFilterTest::DoesNotContain, "Does Not Contain"},
    {TFilterTest::IsBlank, "Is Blank"},  {TFilterTest::IsNotBlank, "Is Not Blank"},
    {TFilterTest::Equal, "="},           {TFilterTest::NotEqual, "<>"},
    {TFilterTest::Greater, ">"},         {TFilterTest::Less, "<"},
    {TFilterTest::GreaterOrEqual, ">="}, {TFilterTest::LessOrEqual, "<="},
    {TFilterTest::InRange, "InRange"},
};

// Puts the record's value on the left and the filter's on the right. Tests without an order, such
// as Contains or InRange, give false, so callers must settle those beforehand.
template <typename T> bool ordered(TFilterTest test, const T &r, const T &v)
{
    switch (test) {
    case TFilterTest::Equal:
        return r == v;
    case TFilterTest::NotEqual:
        return r != v;
    case TFilterTest::Greater:
        return r > v;
    case TFilterTest::Less:
        return r < v;
    case TFilterTest::GreaterOrEqual:
        return r >= v;
    case TFilterTest::LessOrEqual:
        return r <= v;
    default:
        return false;
    }
}

// Turns the text comparison into a sign and tests that against 0: "Apple" against "Banana" gives a
// negative number, so Less holds. Upper-case letters sort before lower-case ones.
bool textOrdered(TFilterTest test, const QString &r, const QString &v)
{
    return ordered(test, QString::compare(r, v, Qt::CaseSensitive), 0);
}

bool withinRange(double number, double value)
{
    return FloatWithinTolerance(float(number), float(value), IOCellarValueRange());
}

// An operator as the per-bottle check writes it: a code letter or one of the texts shown to the user.
std::optional<TFilterTest> criterionTest(const QString &op)
{
    // A single character is looked up by the test's own character value. One that is no code falls
    // through to the words, which are all longer, and so ends without a test.
    if (op.size() == 1) {
        const char c = op.at(0).toLatin1();
        for (const TDisplayText &d : kDisplayTexts)
            if (char(d.test) == c) return d.test;
    }
    static const struct {
        const char *text;
        TFilterTest test;
    } words[] = {{"Contains", TFilterTest::Contains}, {"Does Not Contain", TFilterTest::DoesNotContain},
                 {"Is blank", TFilterTest::IsBlank},  {"Is not blank", TFilterTest::IsNotBlank},
                 {"<>", TFilterTest::NotEqual},       {">=", TFilterTest::GreaterOrEqual},
                 {"<=", TFilterTest::LessOrEqual},    {"InRange", TFilterTest::InRange}};
    for (const auto &w : words)
        if (op == QLatin1String(w.text)) return w.test;
    // An unknown operator gives no test and the criterion then fails, whereas IOCellarTestCode
    // falls back to Contains.
    return std::nullopt;
}

bool occursNoCase(const QString &value, const QString &text)
{
    return StrContainsNoCase(value, text);
}

QString upper(const QString &text)
{
    return text.toUpper();
}

// Every check can only refuse, so a record passes when none of the filter's filled-in fields
// speaks against it. Numeric fields left at their neutral value are not tested.
bool exampleMatches(const TCellar &record, const TWineFilter &filter)
{
    const TWineStrings &ft = filter.Text;
    const TWineStrings &rt = record.WineData.Text;
    const quint8 rColour = record.WineData.Wine.bRedOrWhite;
    const quint8 fColour = filter.Wine.bRedOrWhite;
    // Colours are bit masks: one shared bit is enough, and a colour of 0 on either side passes.
    if (!(rColour == 0 || fColour == 0 || fColour == kColourAll || (rColour & fColour) != 0)) return false;
    // The winery text may also be found in the record's label, but only while the filter has no
    // label text of its own.
    if (!(occursNoCase(ft.sWinery, rt.sWinery) || (ft.sLabel.isEmpty() && occursNoCase(ft.sWinery, rt.sLabel))))
        return false;
    if (!occursNoCase(ft.sLabel, rt.sLabel) || !occursNoCase(ft.sVariety, rt.sVariety) ||
        !occursNoCase(ft.sRegion, rt.sRegion))
        return false;
    // The rating is a minimum, and an unrated record (0) fails it. The iVR test further down is
    // also a minimum but lets a record with 0 pass.
    if (filter.Wine.nbRating != 0 && record.WineData.Wine.nbRating < filter.Wine.nbRating) return false;

    const TCellarData &fc = filter.CellarData;
    const TCellarData &rc = record.CellarData;
    const QString TCellarData::*texts[] = {
        &TCellarData::sBarcode,    &TCellarData::sSKU,        &TCellarData::sLocation,   &TCellarData::sBottleSize,
        &TCellarData::sUserField3, &TCellarData::sUserField4, &TCellarData::sUserField5, &TCellarData::sUserField6,
        &TCellarData::sUserField7, &TCellarData::sUserField8, &TCellarData::sUserField9, &TCellarData::sUserField10};
    for (const QString TCellarData::*t : texts)
        if (!occursNoCase(fc.*t, rc.*t)) return false;

    // The sign chooses the direction: 6 accepts records with 6 or more, -2 accepts those with -2
    // or less, and 0 tests nothing.
    if (fc.nwQty > 0 && rc.nwQty < fc.nwQty) return false;
    if (fc.nwQty < 0 && rc.nwQty > fc.nwQty) return false;

    // Both bits share the one date in sModified. Each comparison is strict, so a record of exactly
    // that date fails; with both bits set, any other date passes.
    if ((fc.bAccessControl & (kModifiedBeforeBit | kModifiedAfterBit)) != 0) {
        const platform::TDateTime f = StrToDateTolerant(fc.sModified);
        const platform::TDateTime r = StrToDateTolerant(rc.sModified);
        const bool before = (fc.bAccessControl & kModifiedBeforeBit) != 0 && f > r;
        const bool after = (fc.bAccessControl & kModifiedAfterBit) != 0 && r > f;
        if (!before && !after) return false;
    }

    const TVintage &fv = filter.Vintage;
    const TVintage &rv = record.WineData.Vintage;
    if (fv.iVintage != kFilterAnyYear && fv.iVintage != rv.iVintage) return false;
    // The best year counts only while the vintage is left open; a filter with a definite vintage
    // ignores it.
    if (fv.iVintage == kFilterAnyYear && fv.iBest != kFilterAnyYear && fv.iBest != rv.iBest) return false;
    if (!(filter.Wine.iVR == 0 || record.WineData.Wine.iVR == 0 || record.WineData.Wine.iVR >= filter.Wine.iVR))
        return false;
    if (fv.iAlcohol10 != 0 && std::abs(int(fv.iAlcohol10) - int(rv.iAlcohol10)) > kAlcoholTenthsTolerance) return false;

    const float t = IOCellarValueRange();
    if (filter.Wine.rValue != 0.0f && !FloatWithinTolerance(record.WineData.Wine.rValue, filter.Wine.rValue, t))
        return false;
    // A price or cost of 0 in the record counts as unknown and passes. The value test above has no
    // such exception for the record.
    if (fc.rPrice != 0.0f && rc.rPrice != 0.0f && !FloatWithinTolerance(rc.rPrice, fc.rPrice, t)) return false;
    if (fc.rActualCost != 0.0f && rc.rActualCost != 0.0f && !FloatWithinTolerance(rc.rActualCost, fc.rActualCost, t))
        return false;

    const QString TCellarData::*lists[] = {&TCellarData::sRackNameCSV, &TCellarData::sRackColCSV,
                                           &TCellarData::sRackRowCSV};
    // The whole list is tried first, then the filter's first item against the record's item for
    // the accessed bottle. With filter "A,B", record "C,A" and bottle index 1, "A,B" is not found,
    // but "A" is found in item 1, so the record passes.
    for (const QString TCellarData::*l : lists) {
        if (occursNoCase(fc.*l, rc.*l)) continue;
        if (!occursNoCase(StrCSVItem(0, fc.*l), StrCSVItem(fc.iAccessBottleIndex, rc.*l))) return false;
    }
    return true;
}

// The first item of the first rule line marks a food match; the spelling must be exact, letter
// case included.
bool isFoodMatchFilter(const TWineFilter &filter)
{
    return filter.FilterList && !filter.FilterList->isEmpty() &&
           StrCSVItem(0, filter.FilterList->first()) == QLatin1String("FoodMatch");
}

} // namespace

TFilterTest IOCellarTestCode(const QString &testText)
{
    const QString t = upper(testText);
    for (const TTestText &e : kTestTexts)
        if (t == QLatin1String(e.text)) return e.test;
    return TFilterTest::Contains;
}

QString IOCellarTestDisplayText(TFilterTest test)
{
    for (const TDisplayText &d : kDisplayTexts)
        if (d.test == test) return QString::fromLatin1(d.text);
    return QString(QChar::fromLatin1(char(test)));
}

// Here value is the filter's side and text the record's. The blank tests come first because they
// look at the record alone, whatever kind of comparison was asked for.
bool IOCellarCompare(TFilterTest test, TFilterCompare compare, const QString &value, const QString &text)
{
    switch (test) {
    case TFilterTest::IsBlank:
        return text.isEmpty();
    case TFilterTest::IsNotBlank:
        return !text.isEmpty();
    default:
        break;
    }
    if (compare == TFilterCompare::Number) {
        const double v = StrToFloatSafe(value);
        const double r = StrToFloatSafe(text);
        // For numbers Contains means equality: 12 does not match 112, as it would in text.
        if (test == TFilterTest::Contains) return r == v;
        if (test == TFilterTest::DoesNotContain) return r != v;
        if (test == TFilterTest::InRange) return withinRange(r, v);
        return ordered(test, r, v);
    }
    // An empty value occurs nowhere, so Contains fails and DoesNotContain holds for it. Letter
    // case counts here, unlike in IOCellarCriterionMatches.
    const bool occurs = !value.isEmpty() && text.contains(value, Qt::CaseSensitive);
    if (test == TFilterTest::Contains) return occurs;
    if (test == TFilterTest::DoesNotContain) return !occurs;
    if (compare == TFilterCompare::Date) {
        if (test == TFilterTest::InRange) return true;
        return ordered(test, StrToDateTolerant(text), StrToDateTolerant(value));
    }
    if (test == TFilterTest::InRange) return occurs;
    return textOrdered(test, text, value);
}

bool IOCellarCriterionMatches(const QString &op, const QString &value, const QString &text)
{
    const std::optional<TFilterTest> test = criterionTest(op);
    if (!test) return false;
    // The value's first character decides, so "-5" is compared as text. An operator written with
    // "=", ">" or "<" also stays with text, which leaves the number branch to words and code
    // letters.
    const bool numberMode = !value.isEmpty() && value.at(0).isDigit() && !op.contains(QLatin1Char('=')) &&
                            !op.contains(QLatin1Char('>')) && !op.contains(QLatin1Char('<'));
    if (numberMode) {
        switch (*test) {
        case TFilterTest::Contains:
        case TFilterTest::NotEqual:
        case TFilterTest::GreaterOrEqual:
        case TFilterTest::LessOrEqual:
        case TFilterTest::InRange:
            // Contains becomes Equal: the value "85" accepts a record with "85.0" but not one with
            // "185".
            return IOCellarCompare(*test == TFilterTest::Contains ? TFilterTest::Equal : *test, TFilterCompare::Number,
                                   value, text);
        default:
            return false;
        }
    }
    // Containment is settled here without regard to letter case; the other tests go on to the
    // case-sensitive text comparison.
    switch (*test) {
    case TFilterTest::Contains:
    case TFilterTest::InRange:
        return occursNoCase(value, text);
    case TFilterTest::DoesNotContain:
        return !occursNoCase(value, text);
    default:
        return IOCellarCompare(*test, TFilterCompare::Text, value, text);
    }
}

bool IOCellarTestValue(const QString &testText, const QString &filterValue, const QString &recordValue)
{
    return IOCellarCriterionMatches(testText, filterValue, recordValue);
}

// Folds strictly from left to right, without precedence for And: true Or false And false becomes
// (true Or false) And false, which is false. Any other joiner leaves the result as it was.
bool IOCellarFilterFold(bool result, const QString &joiner, bool outcome)
{
    if (joiner.compare(QLatin1String("And"), Qt::CaseInsensitive) == 0) return result && outcome;
    if (joiner.compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0) return result || outcome;
    return result;
}

float IOCellarValueRange()
{
    const double range = IniCellar().ValueRange;
    return range > 0.0 ? float(range) : kDefaultValueRange;
}

// Null until a cache is built. The pointer leads into the shared state, so it must not be kept
// across IOCellarClearFoodMatchCache.
const TFoodMatchCache *IOCellarFoodMatchCache()
{
    const std::optional<TFoodMatchCache> &cache = FilterState().foodCache;
    return cache ? &*cache : nullptr;
}

bool IOCellarBuildFoodMatchCache(const QStringList &criteriaLines)
{
    std::optional<TFoodMatchCache> &slot = FilterState().foodCache;
    // An existing cache wins and the given criteria are not read; false tells the caller that
    // nothing was built.
    if (slot) return false;
    TFoodMatchCache cache;
    cache.foodField = InitFieldIndexOfName(QStringLiteral("Food"));
    cache.styleField = InitFieldIndexOfName(QStringLiteral("FoodStyle"));
    for (const QString &line : criteriaLines) {
        QStringList items;
        StrListFromCSV(line, items);
        // Item 1 of a rule line names the criterion and item 3 holds its value. For the alternates
        // the name alone is enough, whatever the value says.
        const QString key = upper(StrListItem(1, items));
        if (key == QLatin1String("FOOD"))
            cache.food = StrListItem(3, items);
        else if (key == QLatin1String("FOODSTYLE"))
            cache.style = StrListItem(3, items);
        else if (key == QLatin1String("SHOWALTERNATES"))
            cache.showAlternates = true;
    }
    QString varietals = RefLookup().RefBestVarietalsForFood(cache.food, cache.style);
    if (cache.showAlternates)
        varietals += QLatin1Char(',') + RefLookup().RefAlternateVarietalsForFood(cache.food, cache.style);
    QStringList items;
    // Upper-casing comes before the duplicate check, so names that differ only in letter case
    // become one entry, and IOCellarFoodMatch can compare them with its upper-cased variety.
    StrListFromCSV(upper(varietals), items);
    for (const QString &item : items)
        if (!cache.varietals.contains(item)) cache.varietals.append(item);
    cache.varietals.sort(Qt::CaseSensitive);
    LogTrace(QStringLiteral("Foodmatch") + (cache.showAlternates ? QStringLiteral(" Alt") : QString()) +
             QStringLiteral(": ") + cache.food + QLatin1Char(',') + cache.style + QStringLiteral(" - ") +
             StrListToCSV(cache.varietals));
    slot = std::move(cache);
    return true;
}

void IOCellarClearFoodMatchCache()
{
    FilterState().foodCache.reset();
}

// Needs a filter with a rule list or a cache built earlier, since the cache is used at once. The
// record's own food entry is tried first, the varietals only after that.
bool IOCellarFoodMatch(const QString &cellarName, const TCellar &record, const TWineFilter &filter)
{
    if (filter.FilterList) IOCellarBuildFoodMatchCache(*filter.FilterList);
    const TFoodMatchCache &cache = *IOCellarFoodMatchCache();
    const TWineStrings &t = record.WineData.Text;
    if (t.sWinery.isEmpty() && t.sLabel.isEmpty() && t.sVariety.isEmpty()) return false;
    const quint8 fColour = filter.Wine.bRedOrWhite;
    // All of the filter's colour bits must be in the record, where exampleMatches is content with
    // one. A record without a colour therefore fails any definite colour.
    const bool colourPasses =
        fColour == 0 || fColour == kColourAll || (record.WineData.Wine.bRedOrWhite & fColour) == fColour;
    if (!colourPasses || record.CellarData.nwQty < filter.CellarData.nwQty) return false;

    TCellar copy = record;
    // Once the record's own food text equals the wanted food, its style alone decides and the
    // varietals are not consulted; a blank style passes.
    if (FieldNumberValue(cache.foodField) > 0 &&
        upper(IOCellarGetFieldText(cellarName, copy, cache.foodField, 0)) == cache.food) {
        const QString style = upper(IOCellarGetFieldText(cellarName, copy, cache.styleField, 0));
        return style == cache.style || style.isEmpty();
    }
    const QString variety = upper(IOCellarGetFieldText(cellarName, copy, 172_fn, 0));
    for (const QString &entry : cache.varietals) {
        if (entry.isEmpty()) continue;
        // Without alternates the variety must equal an entry. With them an entry inside a longer
        // text is enough, as "SYRAH" in "SYRAH BLEND".
        if (entry == variety || (cache.showAlternates && variety.contains(entry))) return true;
    }
    return false;
}

// The example test comes first, so a record it refuses never reaches the rules, and without rules
// its result is final. Passing skipExampleTest counts that test as passed.
bool IOCellarRecordMatchesFilter(const QString &cellarName, TCellar record, const TWineFilter &filter,
                                 bool scanBottlesAlways, bool clearFoodCache, bool skipExampleTest)
{
    const bool example = skipExampleTest || exampleMatches(record, filter);
    if (!example || !filter.FilterList || filter.FilterList->isEmpty()) return example;
    // Without this clear, a cache built for an earlier food would answer for the new criteria too.
    // Clearing at each record would repeat the varietal lookups each time.
    if (clearFoodCache) IOCellarClearFoodMatchCache();
    if (isFoodMatchFilter(filter)) return IOCellarFoodMatch(cellarName, record, filter);

    // The rule lines go through the one test evaluator of the wine record.
    TListFilter rules;
    rules.AddRuleLines(*filter.FilterList);
    rules.Set_iAccessBottleIndex(filter.CellarData.iAccessBottleIndex);
    // Bottles are scanned unless the filter's bit forbids it, and scanBottlesAlways overrides that
    // bit.
    rules.Set_fScanBottles(scanBottlesAlways || (filter.CellarData.bAccessControl & kNoBottleScanBit) == 0);
    TListRecord wine;
    wine.FromOldRecord(record);
    return rules.IsMatch(wine);
}

bool IOCellarBottleMatchesFilter(const QString &cellarName, const TCellar &record, const TWineFilter &filter)
{
    // A record with at most one bottle passes unexamined, so true here does not show that the
    // record itself matches the filter.
    if (record.CellarData.nwQty <= 1) return true;
    // With rules the whole record test runs again, keeping the food cache and leaving bottle
    // scanning to the filter's bit.
    if (filter.FilterList && !filter.FilterList->isEmpty())
        return IOCellarRecordMatchesFilter(cellarName, record, filter, false, false, false);
    const int b = record.CellarData.iAccessBottleIndex;
    // The filter's cellar data is put into a blank record so that one field reader serves both
    // sides, at the same bottle index.
    TCellar wanted = BlankCellarRecord();
    wanted.CellarData = filter.CellarData;
    TCellar copy = record;
    for (const TFieldNumber field : {215_fn, 216_fn, 217_fn, 218_fn}) {
        const QString want = IOCellarGetFieldText(cellarName, wanted, field, b);
        if (!occursNoCase(want, IOCellarGetFieldText(cellarName, copy, field, b))) return false;
    }
    return true;
}

// Starts from a blank filter, so everything about stock, price and place stays at the blank
// filter's values. The two builders below add to this result.
TWineFilter IOCellarWineFilterOfWine(const QString &, const TCellar &record)
{
    TWineFilter f = BlankWineFilter();
    f.Text = record.WineData.Text;
    f.Wine = record.WineData.Wine;
    f.Vintage = record.WineData.Vintage;
    return f;
}

// Adds the descriptive cellar texts but no barcode, quantity, price or rack, so the filter can
// still fit other records of the same wine.
TWineFilter IOCellarWineFilterOfRecord(const QString &cellarName, const TCellar &record)
{
    TWineFilter f = IOCellarWineFilterOfWine(cellarName, record);
    f.Wine.iVintage = record.WineData.Vintage.iVintage;
    const TCellarData &c = record.CellarData;
    TCellarData &fc = f.CellarData;
    fc.sLocation = c.sLocation;
    fc.sBottleSize = c.sBottleSize;
    fc.sUserField3 = c.sUserField3;
    fc.sUserField4 = c.sUserField4;
    fc.sUserField5 = c.sUserField5;
    fc.sUserField6 = c.sUserField6;
    fc.sUserField7 = c.sUserField7;
    fc.sUserField8 = c.sUserField8;
    fc.sUserField9 = c.sUserField9;
    fc.sUserField10 = c.sUserField10;
    return f;
}

TWineFilter IOCellarWineFilterOfBottle(const QString &cellarName, const TCellar &record)
{
    TWineFilter f = IOCellarWineFilterOfRecord(cellarName, record);
    f.Vintage = record.WineData.Vintage;
    // exampleMatches reads iVR from the Wine part, so the vintage's figure has to be copied there
    // to take effect.
    f.Wine.iVR = quint8(record.WineData.Vintage.iVR);
    f.Wine.rValue = record.WineData.Wine.rValue;
    const TCellarData &c = record.CellarData;
    TCellarData &fc = f.CellarData;
    // In exampleMatches a positive quantity acts as a minimum, so the filter also accepts records
    // with more bottles.
    fc.nwQty = c.nwQty;
    fc.rPrice = c.rPrice;
    fc.rActualCost = c.rActualCost;
    fc.sTag = c.sTag;
    fc.sBarcode = c.sBarcode;
    fc.sSKU = c.sSKU;
    fc.sRackNameCSV = c.sRackNameCSV;
    fc.sRackColCSV = c.sRackColCSV;
    fc.sRackRowCSV = c.sRackRowCSV;
    return f;
}

// Gives the shared slots themselves: a change made through this reference shows in the next
// IOCellarCurrentFilter, which hands out a copy.
TFilterSlots &IOCellarFilterSlots()
{
    return FilterState().filterSlots;
}

TWineFilter IOCellarCurrentFilter()
{
    const int page = IniProgram().Page;
    // A page number outside the slots gives a blank filter instead of an access beyond the array.
    if (page < 0 || page >= kFilterPages) return BlankWineFilter();
    return FilterState().filterSlots.PageFilters[size_t(page)];
}
