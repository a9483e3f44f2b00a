// The rows of list reports from a small open cellar and its log: group headings, rack order, totals,
// value requests by name, header slots and every factory list report exported as HTML.

#include "store/StoreFileTestSupport.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "reports/ReportDriver.h"
#include "reports/ReportExport.h"
#include "reports/ReportRows.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

namespace
{

class RowsRecordingPreview : public TReportPreviewService
{
public:
    // Titles are ignored here. Laying out on the spot turns the report into pages the tests can
    // search after printing has ended.
    void ShowReport(const TReport &report, const QString &) override { documents << ReportLayoutAll(report); }
    QList<TReportDocument> documents;
};

QStringList RowTexts(const TReportDocument &document)
{
    QStringList texts;
    // Hidden objects are skipped because they may still hold a text, such as the cell behind a
    // barcode.
    for (const auto &page : document.Pages)
        for (const auto &object : page.Objects)
            if (object.Visible) texts << object.Text;
    return texts;
}

// A definition line of a type, options, columns, filter tests and sort list.
QString RowDefinition(const QString &type, const QString &options, const QStringList &columns,
                      const QStringList &filter = {}, const QStringList &sort = {})
{
    // The setup item is left empty, so no units are given. The sort list follows the columns as
    // the sixth entry.
    const QStringList report{type, QString(), QStringLiteral("10"), options, StrListToCSV(columns), StrListToCSV(sort)};
    // The filter tests go into item 2 of the outer line and not into the packed report.
    return StrListToCSV({QStringLiteral("Test Report"), QStringLiteral("Y"), StrListToCSV(filter), QString(), QString(),
                         QString(), QStringLiteral("---"), StrListToCSV(report)});
}

class ReportRowsTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        // The base class opens the test cellar, so it has to run before the settings and the
        // preview are put in place.
        StoreCellarTest::SetUp();
        auto &ini = IniProgram();
        ini.PrinterPageSize = QStringLiteral("Default");
        ini.PrinterMmOrInches = QStringLiteral("mm");
        for (QString *margin :
             {&ini.PrinterTopMarginMm, &ini.PrinterBottomMarginMm, &ini.PrinterLeftMarginMm, &ini.PrinterRightMarginMm})
            *margin = QStringLiteral("10.0");
        // With no indents the first column starts exactly at the left edge of the printable area,
        // which the barcode test depends on.
        ini.PrinterLeftIndentMm = QStringLiteral("0");
        ini.PrinterRightIndentMm = QStringLiteral("0");
        TReportPreviewSeam::Install(&preview);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture is destroyed.
        TReportPreviewSeam::Install(nullptr);
        StoreCellarTest::TearDown();
    }

    static TCellar wine(const char *winery, const char *type, const char *variety, int stock, const char *country = "")
    {
        // The record is filled by field number: 169 vintage, 170 winery, 171 label, 172 variety,
        // 175 type and 180 stock. Vintage and label are the same for all wines, so tests tell them
        // apart by winery.
        TCellar r = record({{169, QStringLiteral("2015")},
                            {170, u(winery)},
                            {171, u("Label")},
                            {172, u(variety)},
                            {175, u(type)},
                            {180, QString::number(stock)}});
        r.CellarData.sCountry = u(country);
        return r;
    }
    static TCellar priced(const char *winery, int stock, float price, float cost, float value)
    {
        // Price and actual cost belong to the cellar part of the record and the value to its wine
        // part. A zero in one of them means that it is not given, which the totals rely on.
        TCellar r = wine(winery, "R", "Shiraz", stock);
        r.CellarData.rPrice = price;
        r.CellarData.rActualCost = cost;
        r.WineData.Wine.rValue = value;
        return r;
    }
    // Puts bottle `bottle` of the record at a rack place.
    static void place(TCellar &r, int bottle, const char *rack, const char *column, const char *row)
    {
        // Bottles count from 0. Fields 216, 217 and 218 hold the rack, column and row of that one
        // bottle, so the bottles of a record can stand in different racks.
        IOCellarSetFieldText(QString(), r, TFieldNumber(216), bottle, u(rack));
        IOCellarSetFieldText(QString(), r, TFieldNumber(217), bottle, u(column));
        IOCellarSetFieldText(QString(), r, TFieldNumber(218), bottle, u(row));
    }
    // Prints a definition; gives the stored rows, each as its column texts.
    QList<QStringList> print(const QString &definition, const TCellar &selected = BlankCellarRecord())
    {
        // No rows are passed in, so the driver has to build them itself. They are then read from
        // its state, which the next print replaces.
        ReportPrintReport(QString(), selected, definition, nullptr, false, true, false);
        QList<QStringList> rows;
        for (const QString &line : ReportDriverState().RowValues) {
            QStringList items;
            StrListFromCSV(line, items);
            // Empty items at the end are dropped, so expected rows stop at their last filled
            // column. An empty item between filled ones stays.
            while (!items.isEmpty() && items.last().isEmpty())
                items.removeLast();
            rows << items;
        }
        return rows;
    }
    QString summary(int n) const
    {
        // The three bracketed markers tell apart a report that was not shown, a total that is
        // hidden and a total that does not exist, so a failing comparison explains itself.
        if (preview.documents.isEmpty()) return QStringLiteral("<no report>");
        // Totals are looked up on the last page of the latest report.
        for (const auto &object : preview.documents.last().Pages.last().Objects)
            if (object.Name == QStringLiteral("QRSummary%1").arg(n))
                return object.Visible ? object.Text : u("<hidden>");
        return QStringLiteral("<none>");
    }
    bool asked(int number) const
    {
        // The dialogs of the whole test are searched, so a message from an earlier print in the
        // same test counts as well.
        for (const auto &request : dialogs.asked())
            if (request.number == number) return true;
        return false;
    }

    RowsRecordingPreview preview;
};

TEST_F(ReportRowsTest, AMenuStartsAHeadingAtEveryChangeOfVarietyButNotForAnEmptyOne)
{
    IniProgram().ReportMenuGroupBy = QStringLiteral("Varietal");
    // In menu order (type, variety, winery): two red Merlots, a red Shiraz, a white without a variety, a
    // white Shiraz.
    addRecord(wine("Eps", "W", "Shiraz", 1));
    // The wines are added out of order, so the row order checked below can come only from the
    // sorting.
    addRecord(wine("Beta", "R", "Merlot", 1));
    addRecord(wine("Delta", "W", "", 1));
    addRecord(wine("Alpha", "R", "Merlot", 1));
    addRecord(wine("Gamma", "R", "Shiraz", 1));
    const auto rows =
        print(RowDefinition(kReportTypeCellarMenu, QStringLiteral("NNNNNN"), {QStringLiteral("Winery,200")}));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows, (QList<QStringList>{{u("Alpha")}, {u("Beta")}, {u("Gamma")}, {u("Delta")}, {u("Eps")}}));
    // There is one entry per row, and it is empty where no heading is printed. Beta repeats Merlot
    // and gets none, and Delta has no variety. Eps gets Shiraz again because Delta came between it
    // and Gamma.
    EXPECT_EQ(ReportDriverState().GroupHeadings, (QStringList{u("Merlot"), u(""), u("Shiraz"), u(""), u("Shiraz")}));
    const QStringList texts = RowTexts(preview.documents.last());
    // Winery is the one printed column, so a variety on the page can come only from a heading.
    EXPECT_EQ(texts.count(u("Merlot")), 1);
    EXPECT_EQ(texts.count(u("Shiraz")), 2) << "the same variety after an empty one heads again";
}

TEST_F(ReportRowsTest, RackContentsRunByRackThenColumnOrRowAsTheSortListSays)
{
    // The report has a row for each placed bottle, not for each record. Two records with two
    // places each give four rows, and the wine without a place gives none.
    TCellar a = wine("Alpha", "R", "Shiraz", 2);
    place(a, 0, "Main", "2", "1");
    place(a, 1, "Main", "1", "2");
    addRecord(a);
    TCellar b = wine("Beta", "R", "Shiraz", 2);
    place(b, 0, "Main", "1", "1");
    place(b, 1, "Annex", "3", "3");
    addRecord(b);
    addRecord(wine("Unplaced", "R", "Shiraz", 1));
    const QStringList columns{u("Rack Name,92"), u("Rack Column,85"), u("Rack Row,70"), u("Winery,200")};
    struct Case {
        const char *sort;
        QList<QStringList> rows;
    };
    // The rack name comes first in both orders. Within Main, "Column" gives column and row 1-1,
    // 1-2, 2-1, while "Row" compares the row first and gives 1-1, 2-1, 1-2.
    const Case cases[] = {
        {"Column",
         {{u("Annex"), u("3"), u("3"), u("Beta")},
          {u("Main"), u("1"), u("1"), u("Beta")},
          {u("Main"), u("1"), u("2"), u("Alpha")},
          {u("Main"), u("2"), u("1"), u("Alpha")}}},
        {"Row",
         {{u("Annex"), u("3"), u("3"), u("Beta")},
          {u("Main"), u("1"), u("1"), u("Beta")},
          {u("Main"), u("2"), u("1"), u("Alpha")},
          {u("Main"), u("1"), u("2"), u("Alpha")}}},
    };
    // The cellar stays the same for both prints, so the sort item alone explains the difference.
    for (const auto &c : cases)
        EXPECT_EQ(print(RowDefinition(kReportTypeRackContents, QStringLiteral("NNNNNN"), columns, {}, {u(c.sort)})),
                  c.rows)
            << c.sort;
}

TEST_F(ReportRowsTest, TotalsFallBackFromPriceToCostToValueAndSumTheGain)
{
    // A missing price falls back to the cost and then to the value, and a missing cost falls back
    // to the price and then to the value. Each figure is multiplied by the stock.
    addRecord(priced("Priced", 2, 10, 0, 30)); // price 20, cost 20 (its price), value 60
    addRecord(priced("Costed", 2, 0, 12, 30)); // price 24 (its cost), cost 24, value 60
    addRecord(priced("Valued", 1, 0, 0, 15));  // price, cost and value 15
    addRecord(priced("Empty", 0, 99, 99, 99)); // no bottles: nothing
    addRecord(priced("Owed", -2, 10, 10, 10)); // below one bottle: nothing either
    const QStringList columns{u("Winery,200"),    u("Stock,50"),       u("Total Price,60"), u("Total Value,60"),
                              u("Total Gain,60"), u("Actual Cost,60"), u("Price,60"),       u("Value,60")};
    print(RowDefinition(kReportTypeCellarContents, QStringLiteral("NNNNNN"), columns));
    const TReportTotals &totals = ReportTotals();
    // Bottles add up as 2 + 2 + 1. The record with a stock of -2 is left out rather than
    // subtracted.
    EXPECT_EQ(totals.Bottles, 5);
    // Value is 60 + 60 + 15 = 135. Price and cost are both 20 + 24 + 15 = 59, and the gain is 135
    // - 59 = 76.
    EXPECT_FLOAT_EQ(totals.Value, 135);
    EXPECT_FLOAT_EQ(totals.Price, 59);
    EXPECT_FLOAT_EQ(totals.ActualCost, 59);
    EXPECT_FLOAT_EQ(totals.Gain, 76) << "the gain is the total value less the total price";
    // The summary numbers do not follow the column order: 3 is bottles, 4 total price, 5 total
    // value, 6 gain and 7 actual cost, while 2 and 1 belong to the price and value columns.
    EXPECT_EQ(summary(3), u("5"));
    EXPECT_EQ(summary(4), u("59.00"));
    EXPECT_EQ(summary(5), u("135.00"));
    EXPECT_EQ(summary(6), u("76.00"));
    EXPECT_EQ(summary(7), u("59.00"));
    EXPECT_EQ(summary(2), u("59.00"));
    EXPECT_EQ(summary(1), u("135.00"));
}

TEST_F(ReportRowsTest, OneLinePerBottleCountsEachBottleOnceAndARecordWithoutStockNone)
{
    addRecord(priced("Three", 3, 10, 0, 20));
    addRecord(priced("None", 0, 10, 0, 20));
    // The sixth flag asks for a line per bottle and turns the kind into -8.
    const auto rows =
        print(RowDefinition(kReportTypeCellarContents, QStringLiteral("NNNNNY"), {u("Winery,200"), u("Stock,50")}));
    EXPECT_EQ(ReportDriverState().Kind, -8);
    EXPECT_EQ(rows.size(), 4) << "three bottle rows and the record without stock";
    // Each of the three rows counts as one bottle. Adding the record's stock on every row would
    // give 9 bottles and a value of 180 instead of 3 and 60.
    EXPECT_EQ(ReportTotals().Bottles, 3);
    EXPECT_FLOAT_EQ(ReportTotals().Value, 60);
    EXPECT_EQ(summary(3), u("3"));
}

TEST_F(ReportRowsTest, OneRecordOnlyPrintsTheRecordItWasGiven)
{
    addRecord(wine("Alpha", "R", "Shiraz", 1));
    // The record takes the number under which it was added, since the report needs to know which
    // stored wine is meant. Without it the copy would not point to Beta.
    const TCellar chosen = [] {
        TCellar r = wine("Beta", "R", "Shiraz", 2);
        r.wID = qint16(addRecord(r));
        return r;
    }();
    // Beta now stands between two other wines, so printing simply the first or the last record
    // would fail the test.
    addRecord(wine("Gamma", "R", "Shiraz", 1));
    // The seventh flag limits the report to the selected record, which print passes on as its
    // second argument.
    const auto rows = print(
        RowDefinition(kReportTypeCellarContents, QStringLiteral("NNNNNNY"), {u("Winery,200"), u("Stock,50")}), chosen);
    EXPECT_EQ(rows, (QList<QStringList>{{u("Beta"), u("2")}}));
    EXPECT_EQ(ReportTotals().Bottles, 2);
}

TEST_F(ReportRowsTest, TransactionsPrintAddedStockWithAPlusAndTheLogsTotal)
{
    // A log starts with a title line and a column header, and the entries follow. The items after
    // the variety are the stock before and after: 0 to 3 prints as +3, and 3 to 2 as -1.
    const QStringList lines{
        u("Cellar Log,2021"),
        LogColumnHeader(),
        u("2021,1,12,R,2015,Alpha,Alpha Label,Shiraz,0,3,0,20,0,0,0,0,0,60,0"),
        u("2021,2,3,R,2015,Alpha,Alpha Label,Shiraz,3,2,20,20,0,0,0,0,0,40,0"),
    };
    // The log has to be on disk before printing, because the transactions report takes its rows
    // from this file and not from the open cellar.
    WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
    const auto rows =
        print(RowDefinition(kReportTypeCellarTransactions, QStringLiteral("NNNNNN"), {u("Stock,50"), u("Winery,200")}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{u("+3"), u("Alpha")}));
    EXPECT_EQ(rows[1], (QStringList{u("-1"), u("Alpha")}));
    // The total is the sum of the changes, 3 - 1 = 2, and it carries a plus sign like the rows do.
    EXPECT_EQ(summary(3), u("+2"));
}

TEST_F(ReportRowsTest, ATransactionsReportWithoutALogHasNoRowsAndGivesTheHint)
{
    const auto rows =
        print(RowDefinition(kReportTypeCellarTransactions, QStringLiteral("NNNNNN"), {u("Stock,50"), u("Winery,200")}));
    EXPECT_TRUE(rows.isEmpty());
    // Dialog 25 is the hint given when there is nothing to print.
    EXPECT_TRUE(asked(25));
}

TEST_F(ReportRowsTest, ALogBeyondTheRecordLimitStopsAtItWithTheMaximumMessage)
{
    QStringList lines{u("Cellar Log,2021"), LogColumnHeader()};
    // One entry more than the limit of 4000 is the smallest log that must be cut.
    for (int i = 0; i < 4001; ++i)
        lines << u("2021,1,12,R,2015,Alpha,Label,Shiraz,0,1,0,20,0,0,0,0,0,20,0");
    WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
    const auto rows = print(RowDefinition(kReportTypeCellarTransactions, QStringLiteral("NNNNNN"), {u("Stock,50")}));
    EXPECT_EQ(rows.size(), 4000);
    // The texts are collected instead of just checking that dialog 26 came up, so the comparison
    // also proves that it appeared a single time.
    QStringList texts;
    for (const auto &request : dialogs.asked())
        if (request.number == 26) texts << request.text;
    EXPECT_EQ(texts, QStringList{u("Maximum of 4000 wines per report")});
    EXPECT_FALSE(asked(25));
    // Each entry adds one bottle, so a total of 4000 shows that the entry past the limit was not
    // counted either.
    EXPECT_EQ(ReportTotals().Bottles, 4000);
}

TEST_F(ReportRowsTest, ValueRequestsAnswerByNameWithoutRegardToCase)
{
    addRecord(wine("Alpha", "R", "Shiraz", 1));
    addRecord(wine("Beta", "W", "Riesling", 4));
    print(RowDefinition(kReportTypeCellarContents, QStringLiteral("NNNNNN"),
                        {u("Winery,200"), u("Variety,100"), u("Stock,50"), u("Vintage,50")}));
    const auto &s = ReportDriverState();
    // The number in QRLabel is the column, counted from 0, and the last argument is the row.
    // Column 3 of row 1 is Beta's vintage.
    EXPECT_EQ(DoFmxReportGetValue(s, u("QRLabel3"), 1), u("2015"));
    EXPECT_EQ(DoFmxReportGetValue(s, u("qrlabel1"), 1), u("Riesling"));
    EXPECT_EQ(DoFmxReportGetValue(s, u("QRLABEL0"), 0), u("Alpha"));
    // A cellar contents report has no menu headings, so the request gets an empty text.
    EXPECT_EQ(DoFmxReportGetValue(s, u("QRMenuLabel"), 0), QString());
    // A label number that belongs to no column also gives an empty text, but it leaves a line in
    // the trace.
    EXPECT_EQ(DoFmxReportGetValue(s, u("QRLabel21"), 0), QString());
    EXPECT_TRUE(traceWritten(u("      - CANNOT FIND QRLabel21")));
    // Column labels, the memo above and the barcodes share one range of indexes, so a name maps to
    // a single number. Names that hold no row value, such as QRHead3, give -1.
    EXPECT_EQ(ReportLabelIndexOf(u("QRBarCode2")), 24);
    EXPECT_EQ(ReportLabelIndexOf(u("QRMemoAbove")), 21);
    EXPECT_EQ(ReportLabelIndexOf(u("QRHead3")), -1);
}

TEST_F(ReportRowsTest, HeaderSlotsGiveTheirItemsTexts)
{
    // The clock is fixed so that the date and time slots have known texts: 14:07 must print as
    // 2:07 pm.
    clock.set(QDateTime(QDate(2021, 3, 5), QTime(14, 7)));
    IniProgram().ReportHeaderText = u("My Cellar List");
    struct Case {
        const char *item;
        int kind;
        QString text;
        bool known;
    };
    const QString cellarText = u("Cellar: ") + IOCellarCaptionText();
    // The page slot keeps the mark [page], which the layout replaces later. "Cellar" is empty on
    // the Add Wine page view yet still counts as known, and so does an empty item. An unrecognised
    // item is reported through the flag.
    const Case cases[] = {
        {"Page Number", -1, u("Page [page]"), true},
        {"page number", -1, u("Page [page]"), true},
        {"Cellar", kReportCodeCellarContents, cellarText, true},
        {"Cellar", kReportCodeCellarTransactions, cellarText, true},
        {"Cellar", kReportCodeAddWinePageView, QString(), true},
        {"Date", -1, u("05 Mar 2021"), true},
        {"Time", -1, u("2:07 pm"), true},
        {"Date-Time", -1, u("05 Mar 2021  2:07 pm"), true},
        {"Report Name", -1, u("Report: Whites"), true},
        {"Custom Text", -1, u("My Cellar List"), true},
        {"", -1, QString(), true},
        {"Signature", -1, QString(), false},
    };
    // An empty caption would leave the cellar cases comparing little more than the fixed prefix,
    // so the test stops here.
    ASSERT_FALSE(IOCellarCaptionText().isEmpty());
    for (const auto &c : cases) {
        bool known = false;
        EXPECT_EQ(ReportHeaderSlotText(u(c.item), u("Whites"), c.kind, &known), c.text) << c.item;
        EXPECT_EQ(known, c.known) << c.item;
    }
    // Without a report name the slot stays empty instead of printing a bare "Report:". The flag
    // argument may be left out.
    EXPECT_EQ(ReportHeaderSlotText(u("Report Name"), QString(), -1), QString());
}

TEST_F(ReportRowsTest, APageNumberSlotPrintsTheNumberOfItsPage)
{
    IniProgram().ReportHeaderBottomRight = u("Page Number");
    IniProgram().ReportHeaderTopCentre = u("Cellar");
    addRecord(wine("Alpha", "R", "Shiraz", 1));
    print(RowDefinition(kReportTypeCellarContents, QStringLiteral("NNNNNN"), {u("Winery,200")}));
    const QStringList texts = RowTexts(preview.documents.last());
    // This is the other half of the header slot test: by the time the page is laid out, [page] has
    // become the number.
    EXPECT_TRUE(texts.contains(u("Page 1")));
    EXPECT_TRUE(texts.contains(u("Cellar: ") + IOCellarCaptionText()));
}

TEST_F(ReportRowsTest, ABarcodeColumnPrintsItsValueAsABarcodeCentredOnTheColumnsLeftEdge)
{
    TCellar a = wine("Alpha", "R", "Shiraz", 1);
    // Field 23 is the tag that becomes the barcode. The second wine gets none, so its row must not
    // produce a barcode.
    IOCellarSetFieldText(QString(), a, TFieldNumber(23), 0, u("100123"));
    place(a, 0, "Main", "1", "1");
    addRecord(a);
    TCellar b = wine("Beta", "R", "Shiraz", 1);
    place(b, 0, "Main", "2", "1");
    addRecord(b);
    // The first column starts at the left edge: its barcode may not reach past it.
    print(RowDefinition(kReportTypeRackContents, QStringLiteral("NNNNNN"),
                        {u("Tag,100,,L,0,0,Barcode:,10,"), u("Winery,200")}));
    const auto &page = preview.documents.last().Pages.first();
    // Object positions are measured on the whole page, so the left margin has to be included in
    // the comparison.
    const double pageLeft = preview.documents.last().Page.PrintableRect().left();
    QList<TReportObject> barcodes;
    QStringList texts;
    for (const auto &object : page.Objects) {
        if (object.Kind == TReportObjectKind::Barcode && object.Visible) barcodes << object;
        if (object.Kind == TReportObjectKind::Memo && object.Visible) texts << object.Text;
    }
    ASSERT_EQ(barcodes.size(), 1) << "one barcode per row, none for an empty tag";
    EXPECT_EQ(barcodes[0].Text, u("100123"));
    EXPECT_DOUBLE_EQ(barcodes[0].Rect.height(), 18);
    // Centring on the column's left edge would put half of the barcode in the margin. It is moved
    // right until it starts at the printable edge.
    EXPECT_DOUBLE_EQ(barcodes[0].Rect.left(), pageLeft);
    EXPECT_GT(barcodes[0].Rect.width(), 0);
    EXPECT_FALSE(texts.contains(u("100123"))) << "the barcode's cell stays hidden";
    EXPECT_TRUE(texts.contains(u("Alpha")));
}

// Two reference wines of one vintage each.
class TwoReferenceWines : public RefFindServices
{
public:
    int RefWineCount() override { return 2; }
    TCellar ID2Record(int index, int) override
    {
        TCellar r = BlankCellarRecord();
        // Reference wines count from 1, and an index outside 1 to 2 gives a blank record.
        if (index < 1 || index > 2) return r;
        r.WineData.Text = {index == 1 ? u("Alpha") : u("Beta"), u("Reserve"), u("Shiraz"), QString()};
        r.WineData.Wine.nbVintages = 1;
        r.WineData.Wine.bRedOrWhite = 1;
        return r;
    }
    TVintage RefVintageOf(const TWine &, int) override
    {
        TVintage v = BlankVintage();
        v.iVintage = IOCellarYearToShortInt(2016);
        return v;
    }
    // Finds the winery by its exact name. No match gives index 0 with exact set to false, so 0
    // cannot be mistaken for a wine.
    int RefFirstWineOfWinery(const QString &winery, bool &exact) override
    {
        const int index = winery == QLatin1String("Alpha") ? 1 : winery == QLatin1String("Beta") ? 2 : 0;
        exact = index > 0;
        return index;
    }
};

TEST_F(ReportRowsTest, TheAddWinePageViewListsTheReferenceWinesItsPageSearchesFor)
{
    TwoReferenceWines reference;
    TRefFindSeam::Scoped scoped(&reference);
    // This wine is in the cellar but not among the reference wines, so it would show up if the
    // report read from the wrong source.
    addRecord(wine("Cellar Wine", "R", "Shiraz", 1));
    // The winery typed into the page's filter slot is the search. It leaves Beta and drops Alpha.
    IOCellarFilterSlots().PageFilters[2].Text.sWinery = u("Beta");
    const auto rows = print(RowDefinition(u("1"), QStringLiteral("YNNNNNN"), {u("Winery,200"), u("Vintage,60")}));
    EXPECT_EQ(ReportDriverState().Kind, kReportCodeAddWinePageView);
    // The vintage comes from RefVintageOf, which gives 2016 to both wines, so the row joins the
    // wine record with its vintage.
    EXPECT_EQ(rows, (QList<QStringList>{{u("Beta"), u("2016")}}));
    EXPECT_TRUE(RowTexts(preview.documents.last()).contains(u("Beta")));
}

// Every factory list report of one small cellar and its log, written as HTML.
// Regenerate after an intended change: BROSK_UPDATE_GOLDEN=1 ctest -R reports
TEST_F(ReportRowsTest, FactoryListReportsMatchTheirGoldenHtml)
{
    // These header slots are part of the golden pages, and SetUp does not pin them, so they are
    // set here.
    IniProgram().ReportHeaderMidRight = u("Report Name");
    IniProgram().ReportHeaderBottomRight = u("Page Number");
    // The small cellar covers the different cases: a wine in two places of one rack, one with a
    // value but no price or cost, and one without stock.
    TCellar a = priced("Chateau Alpha", 2, 18.5f, 0, 25);
    a.CellarData.sCountry = u("France");
    place(a, 0, "Main", "1", "2");
    place(a, 1, "Main", "2", "1");
    addRecord(a);
    TCellar b = wine("Bodega Beta", "W", "Albarino", 1, "Spain");
    b.WineData.Wine.rValue = 14;
    place(b, 0, "Annex", "A", "1");
    addRecord(b);
    addRecord(wine("Gone Wines", "R", "Merlot", 0, "Italy"));
    const QStringList lines{
        u("Cellar Log,2021"),
        LogColumnHeader(),
        u("2021,1,12,R,2015,Chateau Alpha,Label,Shiraz,0,3,0,25,0,0,0,0,0,75,0"),
        u("2021,2,3,R,2015,Chateau Alpha,Label,Shiraz,3,2,25,25,0,0,0,0,0,50,0"),
    };
    WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
    const char *const names[] = {"[ Menu ]",        "[ Rack Contents ]", "[ Inventory Check ]", "[ Inventory Value ]",
                                 "[ Wines Added ]", "[ Wines Zurodoz ]"};
    for (const char *name : names) {
        // Emptying the list first means that the size check below concerns this report alone.
        preview.documents.clear();
        ReportPrintByName(u(name));
        ASSERT_EQ(preview.documents.size(), 1) << name;
        // The brackets and their inner spaces are cut off to form the file name: "[ Rack Contents
        // ]" becomes "Rack Contents" and then rack-contents.html.
        QString file = u(name).mid(2);
        file.chop(2);
        file = file.replace(QLatin1Char(' '), QLatin1Char('-')).toLower() + u(".html");
        const QByteArray html = ReportToHtml(preview.documents[0], u(name));
        const QString golden = QStringLiteral(BROSK_TEST_DATA "/golden/reports/factory/") + file;
        // In update mode the golden file is written before it is read, so the comparison below
        // then passes with the new output. Look over the changed files before keeping them.
        if (qEnvironmentVariableIsSet("BROSK_UPDATE_GOLDEN")) WriteFileBytes(golden, html);
        EXPECT_EQ(QString::fromUtf8(html).toStdString(), QString::fromUtf8(ReadFileBytes(golden)).toStdString())
            << name;
    }
}

} // namespace
