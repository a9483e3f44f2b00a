/*
 * Turns a user's selection into seven parallel string lists and judges wine records against them.
 * Tests come in one by one, from a filled-in example record or from CSV rule lines, and each is
 * reduced to a code letter, a value type and a record position. IsMatch then folds the outcomes in
 * list order. The value type picks the path: text, number and date tests compare one field of the
 * record, while bottle tests walk the single bottles and move the record's access bottle. Food
 * criteria go through a cache shared by all filters, which has to be built before it is read.
 */
#include "store/TListFilter.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "store/IOCellarFilter.h"

#include <algorithm>

namespace
{

// AddRuleLines looks for this text in the first rule line and IsMatch looks for it among the
// stored test names, so both must use the same spelling.
const QString kFoodMarker = QStringLiteral("FoodMatch");

// TestType checks this list before kNumberFields and the later check wins. The two lists share no
// field, so keep them apart when adding one.
constexpr TFieldNumber kDateFields[] = {267_fn, 268_fn, 81_fn, 80_fn, 12_fn, 17_fn, 31_fn};
constexpr TFieldNumber kNumberFields[] = {82_fn, 83_fn, 2_fn,  1_fn,  18_fn, 212_fn,
                                          8_fn,  30_fn, 28_fn, 29_fn, 3_fn,  0_fn};
// The wine record's positions whose values belong to single bottles.
constexpr int kTagListIndex = 31;
// These positions must agree with the cases in bottleValue and in TListRecord::computed.
constexpr int kRackNameIndex = 58;
constexpr int kRackColIndex = 59;
constexpr int kRackRowIndex = 60;
constexpr int kTagIndex = 66;
constexpr int kCountryIndex = 7;

template <typename List> bool listed(const List &list, TFieldNumber n)
{
    return std::find(std::begin(list), std::end(list), n) != std::end(list);
}

QString upper(const QString &text)
{
    return text.toUpper();
}

// The stored form is made once, when the test is added, so a later change of the setting does not
// alter tests already in the list.
QString storedValue(const QString &value)
{
    // Upper-cased a to z before the escape, so that the references of other letters stay as written.
    QString v = StrEscapeIfNeeded(platform::UpperAscii(value));
    // The match ignores case because the placeholder itself has just been upper-cased with the
    // rest of the value.
    v.replace(QStringLiteral("[Last-Tag-Printed]"), IniProgram().PreviousPrintedTag, Qt::CaseInsensitive);
    return v;
}

// Type B does not get this far, as testOutcome sends it to bottleTestOutcome first; what is
// neither N nor D compares as text.
TFilterCompare compareOfType(QChar type)
{
    if (type == QLatin1Char('N')) return TFilterCompare::Number;
    if (type == QLatin1Char('D')) return TFilterCompare::Date;
    return TFilterCompare::Text;
}

// Gives the value of one bottle, never the joined list, so position 31 and position 66 both answer
// with the single tag. TestType gives type B to just the positions handled here.
QString bottleValue(TListRecord &record, int index, int bottle)
{
    switch (index) {
    case kTagListIndex:
    case kTagIndex:
        return record.GetBottleTag(bottle);
    case kRackNameIndex:
        return record.GetBottleRackName(bottle);
    case kRackColIndex:
        return record.GetBottleRackCol(bottle);
    case kRackRowIndex:
        return record.GetBottleRackRow(bottle);
    default:
        return QString();
    }
}

QString yearText(qint8 yearByte)
{
    return IOCellarYearText(yearByte);
}

QString amountText(double amount)
{
    return amount != 0.0 ? FloatToStr2(amount) : QString();
}

} // namespace

// Empties the seven columns together. The start bottle and the scan setting stay as they were.
void TListFilter::Clear()
{
    for (QStringList *l : {&ThisListOfTestNames, &ThisListOfTestValues, &ThisListOfTests, &ThisListOfTestTypes,
                           &ThisListOfxIDs, &ThisListOfxIDxs, &ThisListOfAndOrs})
        l->clear();
}

QChar TListFilter::TestCode(const QString &sTest)
{
    return QChar::fromLatin1(char(IOCellarTestCode(sTest)));
}

// Each check overrides the one before, so the field outweighs the look of the value. The value
// 2005 on field 169 is N by its content, the same value on field 267 becomes D, and a bottle
// position ends as B whatever the value is.
QChar TListFilter::TestType(const QString &sValue, QChar code, TFieldNumber xID)
{
    QChar type = QLatin1Char('A');
    if (StrToFloatSafe(sValue) != 0.0) type = QLatin1Char('N');
    if (code == QLatin1Char('~')) type = QLatin1Char('N');
    if (listed(kDateFields, xID)) type = QLatin1Char('D');
    if (listed(kNumberFields, xID)) type = QLatin1Char('N');
    const int x = RecordFieldIndexValue(TListRecord::xIDToRecordFieldIndex(xID));
    if (x == kTagListIndex || x == kRackNameIndex || x == kRackColIndex || x == kRackRowIndex || x == kTagIndex)
        type = QLatin1Char('B');
    return type;
}

// The one place that adds to the end of the columns. All seven must grow by one item per call,
// since item i of each describes test i. The value must already be in stored form.
void TListFilter::append(const QString &name, const QString &value, QChar code, const QString &joiner)
{
    // The name is resolved to a field number and a record position now, so that matching many
    // records needs no lookups by name.
    const TFieldNumber xID = InitFieldIndexOfName(InitFieldPlainUserName(name));
    ThisListOfTestNames.append(name);
    ThisListOfTestValues.append(value);
    ThisListOfTests.append(QString(code));
    ThisListOfxIDs.append(IntToStrSafe(FieldNumberValue(xID)));
    ThisListOfxIDxs.append(IntToStrSafe(RecordFieldIndexValue(TListRecord::xIDToRecordFieldIndex(xID))));
    ThisListOfAndOrs.append(joiner);
    ThisListOfTestTypes.append(QString(TestType(value, code, xID)));
}

void TListFilter::Add(const QString &sFieldName, const QString &sFieldValue, const QString &sTest,
                      const QString &sTestAndOr)
{
    if (sTestAndOr.isEmpty()) return;
    append(sFieldName, storedValue(sFieldValue), TestCode(sTest), sTestAndOr);
}

// The test text C is also the letter that testOutcome and CriteriaCSV fall back on when a test has
// no code.
void TListFilter::AddIfNonBlank(TFieldNumber xIdFieldName, const QString &sFieldValue)
{
    if (sFieldValue.isEmpty()) return;
    Add(InitFieldNameOfIndex(xIdFieldName), sFieldValue, QStringLiteral("C"), QStringLiteral("And"));
}

void TListFilter::AddIfNonZero(TFieldNumber xIDFieldName, const QString &sFieldValue)
{
    // A value that reads as zero or less counts as not filled in, so "0" and "-3" add no test.
    if (sFieldValue.isEmpty() || StrToFloatSafe(sFieldValue) <= 0.0) return;
    Add(InitFieldNameOfIndex(xIDFieldName), sFieldValue, QStringLiteral("]"), QStringLiteral("And"));
}

void TListFilter::Insert(int iIndex, const QString &sFieldName, const QString &sFieldValue, const QString &sTest,
                         const QString &sTestAndOr)
{
    if (iIndex >= Count()) {
        Add(sFieldName, sFieldValue, sTest, sTestAndOr);
        return;
    }
    // A negative position puts the test first rather than failing.
    const int at = std::max(iIndex, 0);
    const QString value = upper(sFieldValue);
    const QChar code = TestCode(sTest);
    // The same steps as in append, but at a position, so a new column has to be added in both
    // methods.
    const TFieldNumber xID = InitFieldIndexOfName(InitFieldPlainUserName(sFieldName));
    ThisListOfTestNames.insert(at, sFieldName);
    ThisListOfTestValues.insert(at, value);
    ThisListOfTests.insert(at, QString(code));
    ThisListOfxIDs.insert(at, IntToStrSafe(FieldNumberValue(xID)));
    ThisListOfxIDxs.insert(at, IntToStrSafe(RecordFieldIndexValue(TListRecord::xIDToRecordFieldIndex(xID))));
    ThisListOfAndOrs.insert(at, sTestAndOr);
    ThisListOfTestTypes.insert(at, QString(TestType(value, code, xID)));
}

QString TListFilter::CriteriaCSV(int iCriteria) const
{
    if (iCriteria < 0 || iCriteria >= Count()) return QString();
    const QString code = ThisListOfTests.at(iCriteria);
    // A test without a code is shown as C, which is also how testOutcome evaluates it. Proper case
    // undoes the upper-casing of the stored value for display.
    return StrListToCSV({ThisListOfTestNames.at(iCriteria),
                         IOCellarTestDisplayText(TFilterTest(code.isEmpty() ? 'C' : code.at(0).toLatin1())),
                         StrProperCase(ThisListOfTestValues.at(iCriteria)), ThisListOfAndOrs.at(iCriteria)});
}

// Each filled field becomes one test joined with And, in the order of the tables below. Rule lines
// come last, so their own joiners act on the combined result of the field tests.
void TListFilter::FromOldFilter(const TWineFilter &FromFilter)
{
    Clear();
    const TWineStrings &t = FromFilter.Text;
    const TCellarData &c = FromFilter.CellarData;
    const struct {
        TFieldNumber field;
        QString value;
    } texts[] = {
        {4_fn, t.sWinery},
        {5_fn, t.sLabel},
        {6_fn, t.sVariety},
        {7_fn, t.sRegion},
        {169_fn, yearText(FromFilter.Vintage.iVintage)},
        {178_fn, yearText(FromFilter.Vintage.iBest)},
        {17_fn, c.sPurchased},
        {267_fn, c.sDateAdded},
        {268_fn, c.sDateZurodoz},
        {12_fn, c.sModified},
        {31_fn, c.sTasteNext},
        {35_fn, c.sCountry},
        {11_fn, c.sBarcode},
        {211_fn, c.sSKU},
        {16_fn, c.sLocation},
        {13_fn, c.sBottleSize},
        {24_fn, c.sUserField3},
        {77_fn, c.sUserField4},
        {78_fn, c.sUserField5},
        {79_fn, c.sUserField6},
        {189_fn, c.sUserField7},
        {190_fn, c.sUserField8},
        {191_fn, c.sUserField9},
        {192_fn, c.sUserField10},
        {80_fn, c.sHoldTil},
        {81_fn, c.sDrinkBy},
        {203_fn, c.sTag},
        {204_fn, c.sRackNameCSV},
        {205_fn, c.sRackColCSV},
        {206_fn, c.sRackRowCSV},
        {196_fn, c.sUserNotes1},
        {193_fn, c.sUserNotes2},
        {210_fn, c.sUserWinemakerNotes},
    };
    // Blank fields add nothing, so an untouched example record yields a filter without tests from
    // this table.
    for (const auto &e : texts)
        AddIfNonBlank(e.field, e.value);

    // Stock asks for at least the given number, not for an exact one.
    if (c.nwQty > 0)
        Add(InitFieldNameOfIndex(8_fn), IntToStrSafe(c.nwQty), QStringLiteral(">="), QStringLiteral("And"));
    AddIfNonZero(181_fn, c.nwBottlesPerCase != 0 ? IntToStrSafe(c.nwBottlesPerCase) : QString());
    // Alcohol is kept in tenths: 135 becomes the text 13.5, and 0 becomes an empty text that adds
    // no test.
    const quint8 alcohol = FromFilter.Vintage.iAlcohol10;
    AddIfNonZero(179_fn, alcohol != 0 ? QString::number(alcohol / 10.0, 'f', 1) : QString());

    const struct {
        TFieldNumber field;
        float amount;
    } amounts[] = {{3_fn, FromFilter.Wine.rValue}, {195_fn, c.rPrice}, {212_fn, c.rActualCost}};
    // Zero means that no amount was asked for. Other amounts use a range test rather than
    // equality.
    for (const auto &a : amounts)
        if (a.amount != 0.0f)
            Add(InitFieldNameOfIndex(a.field), amountText(a.amount), QStringLiteral("InRange"), QStringLiteral("And"));

    AddIfNonZero(2_fn, IntToStrSafe(FromFilter.Wine.iVR));
    AddIfNonZero(70_fn, IntToStrSafe(FromFilter.Wine.nbRating));

    // Every colour asks for no colour, as none does.
    const quint8 bits = FromFilter.Wine.bRedOrWhite;
    const QString colour = bits == kColourAll ? QStringLiteral("?") : WineTypeLetter(bits);
    if (colour != QLatin1String("?")) AddIfNonBlank(14_fn, colour);

    if (FromFilter.FilterList) AddRuleLines(*FromFilter.FilterList);
}

void TListFilter::AddRuleLines(const QStringList &lines)
{
    if (lines.isEmpty()) return;
    // The first line alone decides how the whole list is read.
    if (StrCSVItem(0, lines.first()) == kFoodMarker) {
        // The whole line is stored as a test name, as IsMatch later hands these names on as the
        // criteria. The joiner is And because Add drops a test without one.
        for (const QString &line : lines)
            Add(line, QString(), QString(), QStringLiteral("And"));
        return;
    }
    for (const QString &line : lines) {
        if (line.isEmpty()) continue;
        QStringList items;
        StrListFromCSV(line, items);
        // A line without a field name is skipped, for there is nothing to test.
        if (StrListItem(0, items).isEmpty()) continue;
        // This goes to append directly, so a line with an empty joiner is kept, where Add would
        // drop it.
        append(InitFieldPlainUserName(StrListItem(0, items)), storedValue(StrListItem(2, items)),
               TestCode(upper(StrListItem(1, items))), StrListItem(3, items));
    }
}

bool TListFilter::testOutcome(int i, TListRecord &record) const
{
    const QChar type = ThisListOfTestTypes.at(i).isEmpty() ? QChar() : ThisListOfTestTypes.at(i).at(0);
    if (type == QLatin1Char('B')) return bottleTestOutcome(i, record);
    // An unknown or empty type fails the test instead of being compared as text.
    if (type != QLatin1Char('A') && type != QLatin1Char('N') && type != QLatin1Char('D')) return false;

    const int x = ThisListOfxIDxs.at(i).toInt();
    // The record's text is escaped and upper-cased because the test value was stored in that form.
    QString r = upper(StrEscapeIfNeeded(record.GetStr(TRecordFieldIndex(x))));
    // Countries are compared by code. The text is looked up as a country name first; if that finds
    // nothing, the record's own country goes through the code check.
    if (x == kCountryIndex) {
        QString code = InitCountryCodeOfName(r);
        if (code.isEmpty()) code = InitCountryCodeCheck(record.sCountry());
        r = upper(code);
    }
    const QString &code = ThisListOfTests.at(i);
    const TFilterTest test = TFilterTest(code.isEmpty() ? 'C' : code.at(0).toUpper().toLatin1());
    return IOCellarCompare(test, compareOfType(type), ThisListOfTestValues.at(i), r);
}

// Looks for one bottle that satisfies test i and also the rest of the filter, and makes it the
// record's access bottle. If no bottle does, the access bottle is left alone.
bool TListFilter::bottleTestOutcome(int i, TListRecord &record) const
{
    const int x = ThisListOfxIDxs.at(i).toInt();
    const int stock = record.nwQty();
    // With 6 bottles and start 2, scanning covers bottles 2 to 5 and no scanning covers bottle 2
    // alone. With no stock the loop does not run and the test fails.
    const int last = scanBottles_ ? stock : std::min<int>(stock, This_iAccessBottleIndex + 1);
    for (int b = This_iAccessBottleIndex; b < last; ++b) {
        if (!IOCellarTestValue(ThisListOfTests.at(i), ThisListOfTestValues.at(i), upper(bottleValue(record, x, b))))
            continue;
        // The bottle that carries the match must pass every other test of the filter too.
        bool all = true;
        // Joiners play no part in this inner check: a test joined with Or has to pass for this
        // bottle as well.
        for (int k = 0; k < Count() && all; ++k) {
            const int xk = ThisListOfxIDxs.at(k).toInt();
            // Position 31 would give the joined tags of all bottles, so the tag of this bottle is
            // taken instead.
            const QString view =
                xk == kTagListIndex ? record.GetBottleTag(b) : upper(record.GetBottleStr(TRecordFieldIndex(xk), b));
            all = IOCellarTestValue(ThisListOfTests.at(k), ThisListOfTestValues.at(k), view);
        }
        if (all) {
            record.Set_iAccessBottleIndex(quint16(b));
            return true;
        }
    }
    return false;
}

// A filter without tests passes each record, because the fold starts from true.
bool TListFilter::IsMatch(TListRecord &aListRecord, bool) const
{
    bool result = true;
    int marker = -1;
    for (int i = 0; i < Count(); ++i) {
        if (ThisListOfTestNames.at(i) == kFoodMarker) marker = i;
        // Once the marker is seen, the names behind it are criteria and take no part in the fold.
        if (marker >= 0) continue;
        // No early exit on false, as a later test joined with Or can still change the result.
        result = IOCellarFilterFold(result, ThisListOfAndOrs.at(i), testOutcome(i, aListRecord));
    }
    if (marker < 0 || !result) return result;
    // The marker line itself goes along as the first entry of the criteria.
    return IsFoodMatch(aListRecord, ThisListOfTestNames.mid(marker));
}

bool TListFilter::IsFoodMatch(TListRecord &aListRecord, const QStringList &FoodCriteriaList) const
{
    ClearFoodMatch();
    return IsFastFoodMatch(aListRecord, FoodCriteriaList);
}

bool TListFilter::IsFastFoodMatch(TListRecord &aListRecord, const QStringList &FoodCriteriaList) const
{
    // The cache has to be built before the pointer below is read. The answer also decides whether
    // the food field and partial variety names may match; without it an exact variety name is
    // needed.
    const bool building = IOCellarBuildFoodMatchCache(FoodCriteriaList);
    const TFoodMatchCache &cache = *IOCellarFoodMatchCache();
    const QString variety = upper(aListRecord.sVariety());
    if (variety.isEmpty()) return false;
    if (building && cache.foodField != TFieldNumber::None) {
        const TRecordFieldIndex foodIndex = TListRecord::xIDToRecordFieldIndex(cache.foodField);
        const TRecordFieldIndex styleIndex = TListRecord::xIDToRecordFieldIndex(cache.styleField);
        const QString style = upper(aListRecord.GetStr(styleIndex));
        // A record that names the food but no style passes too; a different style does not.
        if (upper(aListRecord.GetStr(foodIndex)) == cache.food && (style == cache.style || style.isEmpty()))
            return true;
    }
    for (const QString &entry : cache.varietals) {
        if (entry.isEmpty()) continue;
        // With alternates shown, the entry CABERNET also accepts the variety CABERNET SAUVIGNON.
        // Without them the two must be equal.
        if (entry == variety || (building && cache.showAlternates && variety.contains(entry))) return true;
    }
    return false;
}

void TListFilter::ClearFoodMatch()
{
    IOCellarClearFoodMatchCache();
}
