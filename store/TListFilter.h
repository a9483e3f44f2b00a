#pragma once

#include "foundation/CellarRecord.h"
#include "store/TListRecord.h"

#include <QString>
#include <QStringList>

// Whether a wine record passes a user's selection: an ordered list of field tests, each a field, a value, a
// test code, a value type and a joiner, folded left to right without precedence. Tests on a bottle's field
// (tag, rack name, column, row) look for one bottle that passes. A "FoodMatch" test ends the ordinary tests:
// the lines behind it are food criteria.
class TListFilter
{
public:
    TListFilter() = default;

    void Clear();
    int Count() const { return int(ThisListOfTestNames.size()); }

    // Appends a test; an empty joiner adds nothing. The value is kept escaped and upper-cased, with
    // "[Last-Tag-Printed]" replaced by the "Previous Printed Tag" setting of now.
    void Add(const QString &sFieldName, const QString &sFieldValue, const QString &sTest, const QString &sTestAndOr);
    void AddIfNonBlank(TFieldNumber xIdFieldName, const QString &sFieldValue);
    void AddIfNonZero(TFieldNumber xIDFieldName, const QString &sFieldValue);
    // Inserts a test before position iIndex (appends through Add at or beyond Count); the value is only
    // upper-cased and an empty joiner is kept.
    void Insert(int iIndex, const QString &sFieldName, const QString &sFieldValue, const QString &sTest,
                const QString &sTestAndOr);
    // Field name, display text of the test, value proper-cased and joiner as one CSV line; empty beyond Count.
    QString CriteriaCSV(int iCriteria) const;

    // The tests of a query-by-example record: its filled fields, then its rule lines.
    void FromOldFilter(const TWineFilter &FromFilter);
    // Rule lines "field,test,value,joiner", or food-match lines when the first begins with "FoodMatch".
    void AddRuleLines(const QStringList &lines);

    // True when the record passes; a per-bottle test that passes leaves the matching bottle as the record's
    // access bottle. fMatchAnyBottle does not change the result.
    bool IsMatch(TListRecord &aListRecord, bool fMatchAnyBottle = true) const;
    // The food criteria: the cache built again from them, then the fast match.
    bool IsFoodMatch(TListRecord &aListRecord, const QStringList &FoodCriteriaList) const;
    bool IsFastFoodMatch(TListRecord &aListRecord, const QStringList &FoodCriteriaList) const;
    static void ClearFoodMatch();

    // The first bottle a per-bottle test examines.
    quint16 iAccessBottleIndex() const { return This_iAccessBottleIndex; }
    void Set_iAccessBottleIndex(quint16 n) { This_iAccessBottleIndex = n; }
    // Off: a per-bottle test looks at the first bottle only.
    void Set_fScanBottles(bool on) { scanBottles_ = on; }

    // The columns, item i of each belonging to test i.
    const QStringList &ListOfTestNames() const { return ThisListOfTestNames; }
    const QStringList &ListOfTestValues() const { return ThisListOfTestValues; }
    const QStringList &ListOfTests() const { return ThisListOfTests; }
    const QStringList &ListOfTestTypes() const { return ThisListOfTestTypes; }
    const QStringList &ListOfxIDs() const { return ThisListOfxIDs; }
    const QStringList &ListOfxIDxs() const { return ThisListOfxIDxs; }
    const QStringList &ListOfAndOrs() const { return ThisListOfAndOrs; }

    static QChar TestCode(const QString &sTest);
    static QChar TestType(const QString &sValue, QChar code, TFieldNumber xID);

private:
    void append(const QString &name, const QString &value, QChar code, const QString &joiner);
    bool testOutcome(int i, TListRecord &record) const;
    bool bottleTestOutcome(int i, TListRecord &record) const;

    QStringList ThisListOfTestNames;
    QStringList ThisListOfTestValues;
    QStringList ThisListOfTests;
    QStringList ThisListOfTestTypes;
    QStringList ThisListOfxIDs;
    QStringList ThisListOfxIDxs;
    QStringList ThisListOfAndOrs;
    quint16 This_iAccessBottleIndex = 0;
    bool scanBottles_ = true;
};
