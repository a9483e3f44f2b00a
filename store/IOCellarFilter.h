#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>
#include <QStringList>

#include <array>

// Record filters of the store: the one set of test operators and the one And/Or fold that both filter kinds
// use (TListFilter and the rule lines of a TWineFilter), the shared food-match cache, matching a record of the
// open cellar against a TWineFilter, the filter makers and the page filters.

// A test by its one-letter code; every accepted text of a test maps to one code.
enum class TFilterTest : char {
    Contains = 'C',
    DoesNotContain = 'D',
    IsBlank = 'B',
    IsNotBlank = 'N',
    Equal = '=',
    NotEqual = '#',
    Greater = '>',
    Less = '<',
    GreaterOrEqual = ']',
    LessOrEqual = '[',
    InRange = '~',
};
// The code of a test text, compared upper-cased; every text not listed (an empty one too) is "Contains".
TFilterTest IOCellarTestCode(const QString &testText);
// "Contains", "Is Not Blank", ">=", "InRange" ...
QString IOCellarTestDisplayText(TFilterTest test);

// How a test compares its value with the record's text.
enum class TFilterCompare { Text, Number, Date };
// The outcome of one test on upper-cased texts: text tests are ordinal ("occurs": the value is found in the
// text; an empty value never is), numbers and dates are read from both texts. InRange passes a number within
// the "Value Range" tolerance of the value, occurs in a text and passes any date.
bool IOCellarCompare(TFilterTest test, TFilterCompare compare, const QString &value, const QString &text);

// The per-bottle check: numbers when the test has no "=", ">", "<" and the value begins with a digit, else
// texts, the value found in the text without regard to case (an empty value always is).
bool IOCellarTestValue(const QString &testText, const QString &filterValue, const QString &recordValue);
bool IOCellarCriterionMatches(const QString &op, const QString &value, const QString &text);

// The fold of a test's outcome into the result so far, left to right without precedence: "And" ands, "Or"
// ors (either in any letter case); a test with any other joiner leaves the result.
bool IOCellarFilterFold(bool result, const QString &joiner, bool outcome);

// The "Value Range" tolerance of in-range tests (0.2 until the settings give one).
float IOCellarValueRange();

// The varietals that suit the food of a food-match filter, built by the first food match after a clear and
// shared by both filter kinds.
struct TFoodMatchCache {
    QStringList varietals; // upper-cased, sorted, each once
    QString food;
    QString style;
    bool showAlternates = false;
    TFieldNumber foodField = TFieldNumber::None;
    TFieldNumber styleField = TFieldNumber::None;
};
// The cache, or nullptr when none is built.
const TFoodMatchCache *IOCellarFoodMatchCache();
// Builds the cache from food-match lines ("FoodMatch", then "And,Food,=,<food>" ...) when there is none;
// true when this call built it.
bool IOCellarBuildFoodMatchCache(const QStringList &criteriaLines);
void IOCellarClearFoodMatchCache();

// Matching a record of the open cellar. The record is a copy: a per-bottle scan moves its current bottle.
bool IOCellarRecordMatchesFilter(const QString &cellarName, TCellar record, const TWineFilter &filter,
                                 bool scanBottlesAlways, bool clearFoodCache, bool skipExampleTest);
bool IOCellarFoodMatch(const QString &cellarName, const TCellar &record, const TWineFilter &filter);
bool IOCellarBottleMatchesFilter(const QString &cellarName, const TCellar &record, const TWineFilter &filter);

// Filters made from a record, all from the blank filter.
TWineFilter IOCellarWineFilterOfWine(const QString &cellarName, const TCellar &record);
TWineFilter IOCellarWineFilterOfRecord(const QString &cellarName, const TCellar &record);
TWineFilter IOCellarWineFilterOfBottle(const QString &cellarName, const TCellar &record);

// The filters of the main window's pages (0 Search, 1 Cellar, 2 Add Wine), the food-match filter and the two
// shared filter tables, kept by the store for the pages, reports and rules.
inline constexpr int kFilterPages = 3;
inline constexpr int kSharedFilterEntries = 2;
struct TFilterSlots {
    std::array<TWineFilter, kFilterPages> PageFilters{BlankWineFilter(), BlankWineFilter(), BlankWineFilter()};
    TWineFilter FoodMatchFilter = BlankWineFilter();
    std::array<TWineFilter, kSharedFilterEntries> SharedFilters1{BlankWineFilter(), BlankWineFilter()};
    std::array<TWineFilter, kSharedFilterEntries> SharedFilters2{BlankWineFilter(), BlankWineFilter()};
};
TFilterSlots &IOCellarFilterSlots();
// A copy of the filter of the page the setting "Page" names; the blank filter for a page out of range.
TWineFilter IOCellarCurrentFilter();
