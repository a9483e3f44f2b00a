#include "StoreFixture.h"

#include "store/IOCellarWalkColumns.h"

#include <QStringList>

namespace
{

// The stored line of a plain wine with the items of some columns replaced by raw text, quotes and all.
QString lineWith(const QList<std::pair<int, QString>> &rawItems)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    const QString stored = StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    QStringList items = stored.split(QLatin1Char(','));
    for (const auto &[field, raw] : rawItems)
        items[RecordFieldIndexValue(IOCellarColumnOfField(TFieldNumber(field)))] = raw;
    return items.join(QLatin1Char(','));
}

// What the walk reads of a record, side by side.
std::vector<double> walkedFields(const TCellar &r)
{
    const TWine &w = r.WineData.Wine;
    const TVintage &v = r.WineData.Vintage;
    return {double(w.iWineDataYr), double(w.iVintage),   double(w.bRedOrWhite),
            double(w.rValue),      double(w.nbVintages), double(v.iVintage),
            double(v.iVR),         double(v.iBest),      double(r.CellarData.nwQty)};
}

// What the walk was built from: each column's item, decoded by the line reader and given to its field.
TCellar readThroughTheSetters(int row)
{
    TCellar r = BlankCellarRecord();
    const QStringList items = IOCellarRecordLineItems(row, TIOCellarWalkColumns::kFields);
    for (std::size_t k = 0; k < TIOCellarWalkColumns::kFields.size(); ++k)
        IOCellarSetFieldText(QString(), r, TIOCellarWalkColumns::kFields[k], 0, items.at(qsizetype(k)));
    if (!items.at(0).isEmpty()) IOCellarSetFieldText(QString(), r, 168_fn, 0, items.at(0));
    r.WineData.Wine.nbVintages = 1;
    return r;
}

using WalkColumnsTest = StoreTest;

// Each line read by the walk gives the fields the setters give from its items, whether its numbers are
// plain or need the general readers (blanks, marks, decimal commas, references, quotes, overflow).
TEST_F(WalkColumnsTest, EveryLineReadsAsTheSettersReadItsItems)
{
    const struct {
        const char *what;
        QList<std::pair<int, QString>> items;
    } cases[] = {
        {"plain numbers", {{180, "6"}, {169, "2015"}, {178, "2024"}, {177, "30.50"}, {168, "2019"}, {176, "90"}}},
        {"empty items", {{180, ""}, {169, ""}, {178, ""}, {177, ""}, {168, ""}, {176, ""}, {175, ""}}},
        {"no value year: the value's year is this year", {{177, "12"}, {168, ""}}},
        {"negative stock and merit", {{180, "-3"}, {176, "-5"}}},
        {"two-digit years", {{169, "98"}, {178, "05"}}},
        {"years out of the byte's range", {{169, "1850"}, {178, "2300"}}},
        {"nine and ten digits", {{180, "123456789"}, {176, "1234567890"}}},
        {"stock beyond 16 bits", {{180, "70000"}}},
        {"a lone minus", {{180, "-"}}},
        {"blanks around numbers", {{180, " 4"}, {169, "2015 "}}},
        {"a marked stock", {{180, "4*"}}},
        {"decimals where whole numbers go", {{180, "2.5"}, {169, "2015.0"}}},
        {"a decimal comma", {{177, "1234,50"}}},
        {"thousands separators", {{177, "1,234.50"}}},
        {"a dollar sign", {{177, "$45"}}},
        {"a value of many digits", {{177, "1234567890123.456"}}},
        {"a value of a point alone", {{177, "."}}},
        {"a value ending in its point", {{177, "45."}}},
        {"quoted items", {{180, "\"7\""}, {177, "\"12.5\""}, {175, "\"White\""}}},
        {"a quoted comma", {{177, "\"12,5\""}}},
        {"a quoted colour alone", {{175, "\"White\""}}},
        {"character references", {{180, "&#49;2"}, {175, "&#87;hite"}}},
        {"colour letters and words", {{175, "rose"}}},
        {"a sparkling colour", {{175, "Champagne"}}},
        {"an unknown colour", {{175, "7"}}},
        {"an accented colour", {{175, QString::fromUtf8("Éclat")}}},
        {"a backslash elsewhere in the line", {{170, "A\\\\B"}, {180, "3"}}},
    };
    for (const auto &c : cases)
        IOCellarCellarLines().append(lineWith(c.items));
    IOCellarCellarLines().append(QStringLiteral("5,2015"));
    IOCellarCellarLines().append(QString());

    TIOCellarWalkColumns walk;
    TCellar walked = BlankCellarRecord();
    const int rows = int(IOCellarCellarLines().size());
    for (int row = 1; row < rows + 2; ++row) {
        walk.Read(walked, row);
        const char *what = row <= int(std::size(cases)) ? cases[row - 1].what : "short line or no line";
        EXPECT_EQ(walkedFields(walked), walkedFields(readThroughTheSetters(row))) << row << ": " << what;
    }
}

// The record written last and not yet stored is read whole; a row read after it again comes from its line.
TEST_F(WalkColumnsTest, TheRecordWrittenLastIsReadAsWritten)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              Wine(QStringLiteral("Beta"), QStringLiteral("Reserve"), QStringLiteral("Merlot"))});
    TCellar changed = Wine(QStringLiteral("Beta"), QStringLiteral("Reserve"), QStringLiteral("Merlot"), 2009);
    Set(changed, 180, QStringLiteral("11"));
    IOCellarWriteRecord(QString(), changed, 2, false, false);
    ASSERT_EQ(IOCellarPendingRow(), 2);

    TIOCellarWalkColumns walk;
    TCellar walked = BlankCellarRecord();
    walk.Read(walked, 2);
    EXPECT_EQ(walked.CellarData.nwQty, 11);
    EXPECT_EQ(walked.WineData.Vintage.iVintage, IOCellarYearToShortInt(2009));
    walk.Read(walked, 1);
    EXPECT_EQ(walked.CellarData.nwQty, 0);
    EXPECT_EQ(walked.WineData.Vintage.iVintage, IOCellarYearToShortInt(2015));
}

} // namespace
