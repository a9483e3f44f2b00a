/*
 * Translates between field numbers, their fixed names and the captions users give to the twelve
 * user fields. The name table is copied into a module state on first use, together with an
 * upper-case twin for look-ups and the CSV lists made from the number arrays. Look-ups by name
 * first turn a caption into its field name and then search the table; the display functions go the
 * other way and put the caption in place of the name or beside it. Captions are read afresh from
 * IniCellar() and are not part of the cached state, so a changed caption needs no rebuild.
 */
#include "foundation/FieldNames.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <array>

namespace
{

// Field number order; names 101 to 166 are mostly import column titles, the "2005" names the columns
// of a cellar file. Some names repeat on purpose.
// clang-format off
const char *const kFieldNames[kFieldNameCount] = {
    // 0
    "Vintage", "Peak", "Merit", "Value", "Winery", "Label", "Variety", "Region", "Stock", "Maturity",
    // 10
    "_10", "Barcode", "Modified", "User Field 2", "Wine Type", "Notes", "User Field 1", "Purchased", "Price",
    "Winery Details",
    // 20
    "Region Details", "Vintages/W", "_keepZ", "Tag", "User Field 3", "_smallF", "_1/wine", "_shade", "Total Price",
    "Total Value",
    // 30
    "Total Gain", "Taste Next", "_blend", "_a1", "_a2", "Country", "_oc", "_nop", "Winemaker", "Established",
    // 40
    "Cases/Year", "Open Hours", "Phone", "Fax", "Email", "http:", "_wwwok", "Ha", "_c1", "_g",
    // 50
    "_ca", "_cEmail", "Winery Notes", "_alc", "_asof", "_mr", "Signature", "Box", "_UserWine", "2",
    // 60
    "3", "4", "5", "6", "j1", "j2", "j3", "j4", "j5", "j6",
    // 70
    "Merit", "rwsb1", "Winery Notes", "Wine Notes", "Notes", "Full Region", "Brief Region", "User Field 4",
    "User Field 5", "User Field 6",
    // 80
    "Hold Until", "Drink By", "Bottles/Case", "Cases", "Bottles", "Total Bottles", "Est_TasteNext", "Est_HoldTil",
    "Est_DrinkBy", "Tag 1",
    // 90
    "Tag 2", "Tag 3", "Tag 4", "Tag 5", "Tag 6", "Tag 7", "Tag 8", "Tag 9", "Tag 10", "Tag 11",
    // 100
    "Tag 12", "ID", "Ref Yr", "Rating", "%Alcohol", "Notes", "Image", "Log", "Reserved", "Brand",
    // 110
    "Wine Category", "Rating", "Cellar Location", "Date Of Entry", "Vinoté Number", "Vinoté Country", "Removed",
    "Reason", "Sold For", "Vint",
    // 120
    "Producer", "Designation", "App/Varietal", "Drink", "Bin(s)", "Cellar Location", "Cost", "Log",
    "Savant Country", "Date Acquired",
    // 130
    "Acq", "User1", "User2", "Try", "Source", "Day", "Month", "Year", "OldQty", "NewQty",
    // 140
    "Old$", "New$", "Red$", "White$", "Sparkling$", "Blush$", "Other$", "Total$", "+/-", "LabelID",
    // 150
    "Type", "Locn", "BSize", "User 1", "User 2", "User 3", "Bronze", "Silver", "Gold", "Trophies",
    // 160
    "Best", "Qty", "Qty/Case", "Value", "EndExport", "EndImport", "Full Name", "2005Record ID", "2005Ref Yr",
    "2005Vintage",
    // 170
    "2005Winery", "2005Label", "2005Variety", "2005Region", "2005Country", "2005Wine Type", "2005Merit",
    "2005Value", "2005Best", "2005%Alcohol",
    // 180
    "2005Qty", "2005Qty/Case", "2005Barcode", "2005User Field 1", "2005User Field 2", "2005User Field 3",
    "2005User Field 4", "2005User Field 5", "2005User Field 6", "2005User Field 7",
    // 190
    "2005User Field 8", "2005User Field 9", "2005User Field 10", "2005User Notes 2", "2005Purchased", "2005Price",
    "2005User Notes 1", "2005Image", "2005Log", "2005Modified",
    // 200
    "2005Taste Next", "2005Hold Until", "2005Drink By", "2005Tags", "2005Rack Names", "2005Rack Cols",
    "2005Rack Rows", "2005Contributed", "2005VrlWineID", "2005Date Valued",
    // 210
    "Winemaker Notes", "SKU", "Actual Cost", "2005VrlCurrency", "Racks", "2005TagN", "Rack Name", "Rack Column",
    "Rack Row", "Rack",
    // 220
    "_Userwww", "_Broskwww", "Wine www.", "www.", "Cellar www", "_nVintages", "_VRLKey", "_VRLEmail",
    "_VRLPassword", "_VRLContinent",
    // 230
    "_VRLValueType", "_VRLMarketValue", "_VRLAuctionValue", "_VRLListPrice", "_VRLCurrencyCode", "_VRLPriceType",
    "_VRLRefcode", "_VRLImageURL", "_VRLCountryCode", "BottleSize",
    // 240
    "_XMLName", "Critic Rating 2", "Critic Rating 3", "Critic Rating 1", "Consensus", "BroskID", "_sRating3",
    "_sRating4", "_sOldWinery", "Rack Row-Column List",
    // 250
    "Rack Row-Column", "Rack Column-Row List", "Rack Column-Row", "Total Actual Cost", "Food Suggestions",
    "Food Suggestion Styles", "Food Suggestions Include Blends", "Wine Name", "Tax Name", "Tax Rate",
    // 260
    "Total-Tax", "Total-Price", "Transaction Number", "Store Name", "POS Date", "WineTopPage", "WineBottomPage",
    "Date Added", "Date Zurodoz", "Cellar",
    // 270
    "Cellar Name", "First Varietal", "Country+Region", "Average Rating", "end-names"
};
// clang-format on

const QString kEndNames = QStringLiteral("end-names");

// The pair of field numbers that share one user caption. User Fields 1 to 6 have two different
// numbers, such as 16 and 183 for User Field 1; the later entries hold one number twice.
struct TUserFieldNumbers {
    int display; // the number dialogs show
    int column;  // the "2005" column number of a cellar file
};

// Index = user caption index: User Field 1 to 10, User Notes 1 and 2.
const TUserFieldNumbers kUserFields[12] = {
    {16, 183},  {13, 184},  {24, 185},  {77, 186},  {78, 187},  {79, 188},
    {189, 189}, {190, 190}, {191, 191}, {192, 192}, {196, 196}, {193, 193},
};

// Derived lists, from fixed arrays ended by -1 (the first ones behind two leading -1 entries).
constexpr TFieldNumber N = TFieldNumber::None;
// The order here is the order of the finished list. Each number must lie below kFieldNameCount:
// InitFieldNameOfIndex answers a larger one by calling InitBuildFieldNames, which is itself
// expanding these arrays, so the calls would never end.
const TFieldNumber kSelectableFields[] = {
    N,      N,      179_fn, 212_fn, 11_fn,  82_fn, 83_fn,  174_fn, 267_fn, 268_fn, 81_fn,  254_fn, 80_fn,  5_fn,
    2_fn,   9_fn,   12_fn,  1_fn,   18_fn,  17_fn, 216_fn, 217_fn, 252_fn, 251_fn, 218_fn, 250_fn, 249_fn, 7_fn,
    8_fn,   211_fn, 23_fn,  31_fn,  30_fn,  28_fn, 29_fn,  16_fn,  13_fn,  24_fn,  77_fn,  78_fn,  79_fn,  189_fn,
    190_fn, 191_fn, 192_fn, 196_fn, 193_fn, 3_fn,  6_fn,   0_fn,   4_fn,   257_fn, 14_fn,  N};
const TFieldNumber kTagFields[] = {N,     N,     11_fn, 211_fn, 23_fn,  16_fn,  13_fn,  24_fn,
                                   77_fn, 78_fn, 79_fn, 189_fn, 190_fn, 191_fn, 192_fn, N};
const TFieldNumber kFilterFields[] = {N,      N,      267_fn, 268_fn, 5_fn,  12_fn, 216_fn, 217_fn, 218_fn, 211_fn,
                                      8_fn,   23_fn,  29_fn,  16_fn,  13_fn, 24_fn, 77_fn,  78_fn,  79_fn,  189_fn,
                                      190_fn, 191_fn, 192_fn, 3_fn,   6_fn,  0_fn,  4_fn,   257_fn, 14_fn,  N};
const TFieldNumber kDefaultCellarColumns[] = {N, N, 0_fn, 1_fn, 2_fn, 3_fn, 4_fn, 5_fn, 6_fn, 7_fn, 8_fn, 250_fn, N};
// Expanded by namesOf, which stops at the first negative entry, so a leading N here would give an
// empty list.
const TFieldNumber kDefaultAddWineColumns[] = {0_fn, 1_fn, 2_fn, 3_fn, 4_fn, 5_fn, 6_fn, 7_fn, 35_fn, N};
const TFieldNumber kReportPreset1[] = {4_fn, 5_fn, 0_fn, 18_fn, 8_fn, N};
const TFieldNumber kReportPreset2[] = {12_fn, 4_fn, 5_fn, 6_fn, 0_fn, 8_fn, N};
const TFieldNumber kReportPreset3[] = {23_fn, 0_fn, 1_fn, 4_fn, 5_fn, 6_fn, 23_fn, N};

// The two name lists run in parallel: one index means the same field number in both. An empty
// names list means that nothing is built yet.
struct FieldNameState {
    QStringList names;
    QStringList upperNames;
    TFieldLists lists;
};

FieldNameState &fieldNameState()
{
    static platform::TModuleState<FieldNameState> moduleState("FieldNames");
    return moduleState.get();
}

void buildIfNeeded()
{
    if (fieldNameState().names.isEmpty()) InitBuildFieldNames();
}

// The names of the numbers up to the first negative entry, without an empty first item.
QString namesOf(std::span<const TFieldNumber> numbers)
{
    QStringList list;
    for (TFieldNumber n : numbers) {
        if (FieldNumberValue(n) < 0) break;
        list << InitFieldNameOfIndex(n);
    }
    return StrListToCSV(list);
}

// Finds a user field by either of its numbers: 16 and 183 both give 0, and 196 gives 10. A number
// outside the table, None included, gives -1.
int userCaptionIndexOfNumber(int n)
{
    for (int i = 0; i < 12; ++i)
        if (kUserFields[i].display == n || kUserFields[i].column == n) return i;
    return -1;
}

QString userCaption(int captionIndex)
{
    const QStringList &captions = IniCellar().UserFieldCaptions;
    return captionIndex >= 0 && captionIndex < captions.size() ? captions.at(captionIndex) : QString();
}

} // namespace

void InitResetFieldNames()
{
    fieldNameState() = FieldNameState{};
}

// Clears before it fills, so a repeated call does not double the entries. The names must be
// complete before the derived lists, because expanding those looks the names up.
void InitBuildFieldNames()
{
    FieldNameState &s = fieldNameState();
    s.names.clear();
    for (const char *name : kFieldNames)
        s.names << QString::fromUtf8(name);
    s.upperNames.clear();
    for (const QString &name : s.names)
        s.upperNames << platform::UpperAscii(name);

    // Leaving a name out of the table moves the sentinel to 273 and leaves 274 without text, which
    // is reported here. Two swapped names keep the sentinel in place and are not noticed.
    const QString last = s.names.value(FieldNumberValue(TFieldNumber::EndNames));
    if (last != kEndNames) ConfirmError(QStringLiteral("Init Error: xIDLastNewID=") + last);

    s.lists.SelectableFields = InitFieldListOfIndexes(kSelectableFields);
    s.lists.TagFields = InitFieldListOfIndexes(kTagFields);
    s.lists.FilterFields = InitFieldListOfIndexes(kFilterFields);
    s.lists.DefaultCellarColumns = InitFieldListOfIndexes(kDefaultCellarColumns);
    s.lists.DefaultAddWineColumns = namesOf(kDefaultAddWineColumns);
    s.lists.ReportColumnPresets[0] = namesOf(kReportPreset1);
    s.lists.ReportColumnPresets[1] = namesOf(kReportPreset2);
    s.lists.ReportColumnPresets[2] = namesOf(kReportPreset3);
}

const QStringList &InitFieldNames()
{
    buildIfNeeded();
    return fieldNameState().names;
}

const TFieldLists &InitFieldLists()
{
    buildIfNeeded();
    return fieldNameState().lists;
}

QString InitFieldNameOfIndex(TFieldNumber n)
{
    const int i = FieldNumberValue(n);
    if (i < 0) return QString();
    // An empty list has size 0, so this also covers the first use. A number past the table causes
    // a rebuild too and then gets an empty string from value().
    if (i >= fieldNameState().names.size()) InitBuildFieldNames();
    return fieldNameState().names.value(i);
}

// For {N, N, 0_fn, 1_fn, N} the items are an empty one, "Vintage" and "Peak". A span without a
// closing negative entry ends at its own size.
QString InitFieldListOfIndexes(std::span<const TFieldNumber> numbers)
{
    size_t first = 0;
    while (first < numbers.size() && FieldNumberValue(numbers[first]) < 0)
        ++first;
    QStringList list{QString()};
    for (size_t i = first; i < numbers.size() && FieldNumberValue(numbers[i]) >= 0; ++i)
        list << InitFieldNameOfIndex(numbers[i]);
    return StrListToCSV(list);
}

TFieldNumber InitFieldIndexOfName(const QString &name)
{
    // An empty text must stop here: it could equal an empty user caption and come back as that
    // user field.
    if (name.isEmpty()) return TFieldNumber::None;
    buildIfNeeded();
    // Captions are translated first, so a caption that equals a built-in name wins over that name.
    const QString u = platform::UpperAscii(InitFieldNameOfCaption(name));
    const QString u2 = QStringLiteral("2005") + u;
    const QStringList &upper = fieldNameState().upperNames;
    // The lowest matching number wins, and the prefixed form finds names that exist just as cellar
    // columns. "Tags" has no entry of its own and matches "2005Tags" at 203, while "Best" is
    // already met at 160, before 178.
    for (int i = 0; i < upper.size(); ++i) {
        if (upper.at(i) == u || upper.at(i) == u2)
            return i == 2 ? 70_fn : TFieldNumber(i); // "Merit" always names field 70
    }
    return TFieldNumber::None;
}

// Compares with case and knows no captions. It has no special case for "Merit" either, so that
// name gives 2 here and 70 from InitFieldIndexOfName.
TFieldNumber InitFieldIndexOfNameExact(const QString &name)
{
    if (name.isEmpty()) return TFieldNumber::None;
    const QStringList &names = InitFieldNames();
    const QString prefixed = QStringLiteral("2005") + name;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == name || names.at(i) == prefixed) return TFieldNumber(i);
    return TFieldNumber::None;
}

QString InitFieldNameOfCaption(const QString &text)
{
    const QString u = platform::UpperAscii(text);
    const QStringList &captions = IniCellar().UserFieldCaptions;
    for (int i = 0; i < captions.size() && i < 12; ++i) {
        if (platform::UpperAscii(captions.at(i)) != u) continue;
        // Names 16 and 196 end in the single digit 1, so cutting one character leaves a stem for
        // the number. Caption index 2 gives "User Field 3", and index 10 gives "2005User Notes 1"
        // with the prefix of its column name.
        if (i <= 9) return InitFieldNameOfIndex(16_fn).chopped(1) + QString::number(i + 1);
        return InitFieldNameOfIndex(196_fn).chopped(1) + QString::number(i - 9);
    }
    return text;
}

QString InitFieldCaptionOfIndex(TFieldNumber n)
{
    const int captionIndex = userCaptionIndexOfNumber(FieldNumberValue(n));
    // A list too short for this field falls back to the fixed name, whereas a caption that is
    // present but blank is returned as it is.
    if (captionIndex >= 0 && captionIndex < IniCellar().UserFieldCaptions.size()) return userCaption(captionIndex);
    return InitFieldNameOfIndex(n);
}

QString InitFieldCaptionOfName(const QString &name)
{
    if (name.contains(QLatin1String("Text:"))) return name;
    // With "Grower" as the first caption, "Grower" and "User Field 1" both lead to number 16 and
    // return "Grower". A name that is not found gives None and so an empty string.
    return InitFieldCaptionOfIndex(InitFieldIndexOfName(InitFieldNameOfCaption(name)));
}

QString InitFieldPlainUserName(const QString &name)
{
    // Cuts off a decoration: "User Field 10" is exactly 13 characters, and "User Field 1 (Grower)"
    // leaves "User Field 1 ", which the trim shortens.
    if (name.startsWith(QLatin1String("User Field ")) || name.startsWith(QLatin1String("User Notes ")))
        return platform::Trim(name.left(13));
    return name;
}

// The number decides the form: with "Grower" as the first caption, 16 gives "User Field 1
// (Grower)" and 183 gives plain "User Field 1".
QString InitFieldDecorate(TFieldNumber n)
{
    QString result = InitFieldNameOfIndex(n);
    const int i = FieldNumberValue(n);
    const int captionIndex = userCaptionIndexOfNumber(i);
    // Only the display numbers are decorated (the column numbers 183 to 188 are not).
    if (captionIndex >= 0 && kUserFields[captionIndex].display == i)
        result += QStringLiteral(" (") + userCaption(captionIndex) + QLatin1Char(')');
    result.remove(QStringLiteral("2005"));
    return result;
}

QString InitFieldDecoratedName(const QString &name)
{
    // The two spaces guarantee two characters for mid(11, 2) below, even after a one-digit number.
    // The prefix has to go before that read, as it would shift the digits by four places.
    QString s = name + QStringLiteral("  ");
    s.remove(QStringLiteral("2005"));
    const int number = StrToIntSafe(s.mid(11, 2));
    if (s.startsWith(QLatin1String("User Field ")) && number >= 1 && number <= 10)
        return platform::Trim(InitFieldDecorate(TFieldNumber(kUserFields[number - 1].display)));
    // The notes follow the ten fields in the table, so note 1 is entry 10 and note 2 is entry 11.
    if (s.startsWith(QLatin1String("User Notes ")) && (number == 1 || number == 2))
        return platform::Trim(InitFieldDecorate(TFieldNumber(kUserFields[9 + number].display)));
    return platform::Trim(s);
}

void InitListPlainFieldNames(QStringList &list)
{
    // Works in place and keeps count and order. Captions are translated before the cut, because
    // InitFieldPlainUserName recognises field names and not captions.
    for (QString &item : list)
        item = InitFieldPlainUserName(InitFieldNameOfCaption(item));
}

void InitListFieldCaptions(QStringList &list)
{
    for (QString &item : list)
        item = InitFieldCaptionOfName(item);
}
