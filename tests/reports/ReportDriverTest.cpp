// The report driver: kinds from definition lines, the page and columns laid out from the print settings
// and the definition, and every report handed to the preview.
#include "reports/ReportDriver.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "reports/Units.h"

#include <gtest/gtest.h>

namespace
{

// A definition line of the given type, options and columns.
QString Definition(const QString &type, const QString &options, const QStringList &columns,
                   const QString &units = QStringLiteral("M"))
{
    // Sizing the list to Startlabel + 1 makes Startlabel its last valid index. Entries other than
    // Units stay empty strings, so the driver meets blank setup values here.
    QStringList setup(SetupItem::Startlabel + 1);
    setup[SetupItem::Units] = units;
    // The order is positional: type at 0, setup at 1, options at 3, columns at 4. The setup and
    // column lists are turned into CSV first, so each travels as one quoted item and its commas do
    // not split the outer list.
    const QStringList report{type,    StrListToCSV(setup),   QStringLiteral("10"),
                             options, StrListToCSV(columns), QString()};
    // The name stands at item 0, the enabled flag at 1, the divider at 6 and the packed report at
    // 7. RuleCsvGetItem reaches into the packed part with indexes from 10 up.
    return StrListToCSV({QStringLiteral("Test Report"), QStringLiteral("Y"), QString(), QString(), QString(), QString(),
                         QStringLiteral("---"), StrListToCSV(report)});
}

// The definitions carry no columns, so the type text and the option flags alone decide the kind.
TEST(ReportDriverTest, KindsFromTheReportType)
{
    struct Case {
        const char *type;
        const char *options;
        int kind;
    };
    // The sixth option flag turns cellar contents from -1 into -8. "NNNNN" has just five flags, so
    // the missing sixth counts as N. A type that matches nothing, such as "00", falls back to -1,
    // while "0" and "1" are kinds in their own right.
    const Case cases[] = {
        {"Report Cellar Contents", "NNNNNNN", -1},
        {"Report Cellar Contents", "NNNNNYN", -8},
        {"Report Cellar Contents", "NNNNN", -1},
        {"Report Cellar Transactions", "", -2},
        {"Report Cellar Menu", "", -3},
        {"Report Wine Tags", "", -4},
        {"Cellar Record Labels", "", -5},
        {"Report Rack Contents", "", -6},
        {"List Report", "", -7},
        {"0", "", 0},
        {"1", "", 1},
        {"00", "", -1},
        {"report wine tags", "", -1}, // the type texts compare with case
        // A later test overrides an earlier one.
        {"Cellar Transactions List Report", "", -7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportSetKind(Definition(QString::fromLatin1(c.type), QString::fromLatin1(c.options), {})), c.kind)
            << c.type << " " << c.options;
}

TEST(ReportDriverTest, DefaultAlignmentIsRightForNumbers)
{
    // The lists probe the edges of the numeric fields: 3 is right-aligned and 4 is not, 85 is and
    // 84 and 86 are not, 268 is and 269 is not. A field number of -1 gets the left default too.
    for (const int field : {0, 3, 8, 18, 28, 31, 70, 80, 85, 163, 212, 267, 268})
        EXPECT_EQ(ReportDefaultAlign(field), QStringLiteral("R")) << field;
    for (const int field : {-1, 4, 5, 9, 27, 32, 84, 86, 269})
        EXPECT_EQ(ReportDefaultAlign(field), QStringLiteral("L")) << field;
}

TEST(ReportDriverTest, SummaryTemplatesAreListReports)
{
    // The template is built from the name alone. Indexes below 10 read the outer line, those from
    // 10 the report list inside it, and those from 20 the setup list inside that.
    const QString rack = ReportSummaryTemplateCsv(QStringLiteral("Rack Summary"));
    EXPECT_EQ(RuleCsvGetItem(rack, RuleItem::Name), QStringLiteral("Rack Summary"));
    EXPECT_EQ(RuleCsvGetItem(rack, RuleItem::Enabled), QStringLiteral("Y"));
    EXPECT_EQ(RuleCsvGetItem(rack, RuleItem::Divider), QStringLiteral("---"));
    EXPECT_EQ(RuleCsvGetItem(rack, 10 + ReportItem::Type), QStringLiteral("List Report"));
    EXPECT_EQ(RuleCsvGetItem(rack, 10 + ReportItem::Options), QStringLiteral("NNNNNNN"));
    EXPECT_EQ(RuleCsvGetItem(rack, 20 + SetupItem::GapHeight), QStringLiteral("0"));
    EXPECT_EQ(RuleCsvGetItem(rack, 20 + SetupItem::Startlabel), QStringLiteral("3"));
    QStringList columns;
    // The field list is CSV within CSV: one decoding gives the columns, and each column is still a
    // line of its own, with name, width and alignment in items 0, 1 and 3.
    StrListFromCSV(RuleCsvGetItem(rack, 10 + ReportItem::FieldListCsv), columns);
    EXPECT_EQ(columns, (QStringList{"Rack Name,200,,L,10", "Capacity,90,,R,0", "In Use,90,,R,0", "Available,90,,R,0"}));
    EXPECT_EQ(ReportSetKind(rack), kReportCodeListReport);

    // Item 14 is the fifth entry of the report list, the place where Definition puts its columns.
    StrListFromCSV(RuleCsvGetItem(ReportSummaryTemplateCsv(QStringLiteral("Cellar Summary")), 14), columns);
    EXPECT_EQ(columns.value(0), QStringLiteral("Variety,400,,L,10"));
    // An unknown summary name gives a template without columns. The list still held the Cellar
    // Summary columns, so this also relies on StrListFromCSV replacing the old contents.
    StrListFromCSV(RuleCsvGetItem(ReportSummaryTemplateCsv(QStringLiteral("Other")), 14), columns);
    EXPECT_TRUE(columns.isEmpty());

    EXPECT_FALSE(ReportIsOneLinePerTag(rack));
    // The sixth flag decides this, the same one that selects kind -8, and six flags are enough
    // without a seventh.
    EXPECT_TRUE(ReportIsOneLinePerTag(Definition(kReportTypeCellarContents, QStringLiteral("NNNNNY"), {})));
}

// The driver lays reports out from the program-wide settings, so the fixture pins the ones that
// move the page or its columns. A test that changes a setting not listed in SetUp has to put it
// back itself.
class ReportLayoutDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &ini = IniProgram();
        ini.PrinterPageSize = QStringLiteral("Default");
        ini.PrinterMmOrInches = QStringLiteral("mm");
        // The loop goes over pointers so that the assignment reaches the settings themselves and
        // not copies of the strings.
        for (QString *margin :
             {&ini.PrinterTopMarginMm, &ini.PrinterBottomMarginMm, &ini.PrinterLeftMarginMm, &ini.PrinterRightMarginMm})
            *margin = QStringLiteral("10.0");
        ini.PrinterLeftIndentMm = QStringLiteral("5");
        ini.PrinterRightIndentMm = QStringLiteral("0");
        ini.ReportHeaderMidRight = QStringLiteral("Report Name");
        ini.ReportHeaderBottomRight = QStringLiteral("Page Number");
    }
};

// Without alignments the three columns are aligned by their fields; the column after a left-aligned one
// with another alignment loses its 3-unit gap.
TEST_F(ReportLayoutDriverTest, ThreeColumnsTakeTheirAlignmentsAndLefts)
{
    // The columns give a name and width but no alignment, so the driver takes the default of the
    // field behind each name: left for Variety, right for Stock and Total Price.
    ReportSetupGlobalVars(
        Definition(kReportTypeCellarContents, QStringLiteral("NNNNNNN"),
                   {QStringLiteral("Variety,400"), QStringLiteral("Stock,90"), QStringLiteral("Total Price,90")}));
    const auto &s = ReportDriverState();
    // Fifty tenths of a millimetre are the 5 mm left indent from SetUp, about 18.9 pixels at 96
    // per inch.
    const double indent = UnitsTenthsToPixels(50);
    ASSERT_EQ(s.ColumnCount, 3);
    EXPECT_EQ(s.Columns[0].Align, QLatin1Char('L'));
    EXPECT_EQ(s.Columns[1].Align, QLatin1Char('R'));
    EXPECT_EQ(s.Columns[2].Align, QLatin1Char('R'));
    EXPECT_DOUBLE_EQ(s.Columns[0].Left, indent);
    EXPECT_DOUBLE_EQ(s.Columns[1].Left, indent + 400);
    // Stock starts at 400 with no gap and is 90 wide. Total Price has the same alignment as Stock,
    // so the gap of 3 returns: 400 + 90 + 3 = 493.
    EXPECT_DOUBLE_EQ(s.Columns[2].Left, indent + 493);
    EXPECT_DOUBLE_EQ(s.Columns[2].Width, 90);
    // Printable width: 210 mm less the 5 mm indent and both 10 mm margins.
    EXPECT_NEAR(s.PrintableWidth, 185 * 96 / 25.4, 1e-3);
}

TEST_F(ReportLayoutDriverTest, ColumnsPastThePrintableWidthAreCutOrEmpty)
{
    // Equal alignments keep the 3-unit gaps. With about 699.2 pixels printable and an indent of
    // 18.9, Label starts near 521.9 and keeps about 177.3 of its 300. Region would start beyond
    // the edge, so it is placed on the edge with no width.
    ReportSetupGlobalVars(
        Definition(kReportTypeCellarContents, QStringLiteral("NNNNNNN"),
                   {QStringLiteral("Winery,500,,L"), QStringLiteral("Label,300,,L"), QStringLiteral("Region,100,,L")}));
    const auto &s = ReportDriverState();
    const double indent = UnitsTenthsToPixels(50);
    EXPECT_DOUBLE_EQ(s.Columns[0].Width, 500);
    EXPECT_DOUBLE_EQ(s.Columns[1].Left, indent + 503);
    EXPECT_DOUBLE_EQ(s.Columns[1].Width, s.PrintableWidth - (indent + 503));
    EXPECT_DOUBLE_EQ(s.Columns[2].Left, s.PrintableWidth);
    EXPECT_DOUBLE_EQ(s.Columns[2].Width, 0);
}

TEST_F(ReportLayoutDriverTest, PaperAndMarginsComeFromThePrintSettings)
{
    struct Case {
        const char *paper;
        int orientation;
        double widthMm;
        double heightMm;
    };
    // An empty paper name gives the same A4 size as "Default". Orientation 1 swaps the sides,
    // which is why A3 comes out 420 wide and 297 high.
    const Case cases[] = {
        {"Default", 0, 210, 297}, {"", 0, 210, 297},          {"A4Small", 0, 210, 297},     {"Letter", 0, 215.9, 279.4},
        {"A3", 1, 420, 297},      {"Legal", 0, 215.9, 355.6}, {"qr11X17", 0, 279.4, 431.8},
    };
    for (const auto &c : cases) {
        IniProgram().PrinterPageSize = QString::fromLatin1(c.paper);
        IniProgram().PrinterOrientation = c.orientation;
        ReportSetupGlobalVars(Definition(kReportTypeCellarContents, QString(), {}));
        // The settings are read when ReportSetupGlobalVars runs, so paper and orientation must be
        // set before that call. The half millimetre of tolerance leaves room for rounded paper
        // sizes.
        const QSizeF mm = ReportDriverState().Page.SizeMm();
        EXPECT_NEAR(mm.width(), c.widthMm, 0.5) << c.paper;
        EXPECT_NEAR(mm.height(), c.heightMm, 0.5) << c.paper;
    }
    // SetUp does not touch the orientation, so it goes back to 0 here, both for the custom page
    // below and for later tests.
    IniProgram().PrinterOrientation = 0;
    IniProgram().PrinterPageSize = QStringLiteral("custom");
    IniProgram().PrinterCustomWidthMm = QStringLiteral("100");
    IniProgram().PrinterCustomHeightMm = QStringLiteral("150");
    // 20.07 mm is 200.7 tenths, which truncates to 200 and gives 20.0. Rounding would give 20.1
    // and fail the check below.
    IniProgram().PrinterCustomLeftMarginMm = QStringLiteral("20.07");
    // The ordinary left margin is set to a different value to show that custom paper takes its own
    // margin.
    IniProgram().PrinterLeftMarginMm = QStringLiteral("3");
    ReportSetupGlobalVars(Definition(kReportTypeCellarContents, QString(), {}));
    const auto &page = ReportDriverState().Page;
    EXPECT_NEAR(page.SizeMm().width(), 100, 0.01);
    EXPECT_NEAR(page.SizeMm().height(), 150, 0.01);
    // Margins are truncated to whole tenths.
    EXPECT_NEAR(page.MarginsMm.left(), 20.0, 1e-5);
}

TEST_F(ReportLayoutDriverTest, UnitsFollowTheSetupAndTheSetting)
{
    // Inches need both the setup item "I" and the setting "in". The two later calls take away one
    // condition at a time, and both fall back to millimetres.
    IniProgram().PrinterMmOrInches = QStringLiteral("in");
    ReportSetupGlobalVars(Definition(kReportTypeCellarContents, QString(), {}, QStringLiteral("I")));
    EXPECT_TRUE(ReportDriverState().Inches);
    // An inch is 25.4 mm, so one unit is 254 tenths of a millimetre.
    EXPECT_DOUBLE_EQ(UnitsFactors().TenthsPerUnit, 254.0);
    ReportSetupGlobalVars(Definition(kReportTypeCellarContents, QString(), {}, QString()));
    EXPECT_FALSE(ReportDriverState().Inches);
    IniProgram().PrinterMmOrInches = QStringLiteral("mm");
    ReportSetupGlobalVars(Definition(kReportTypeCellarContents, QString(), {}, QStringLiteral("I")));
    EXPECT_FALSE(ReportDriverState().Inches);
}

TEST_F(ReportLayoutDriverTest, MenuGroupKeysFollowTheGroupingSetting)
{
    struct Case {
        const char *groupBy;
        int first;
        int second;
    };
    // A second key of -1 means a single level of grouping. Country and region share the one key
    // 272, with variety 271 below it, and an empty setting groups like "Varietal".
    for (const Case &c : {Case{"Varietal", 271, -1}, Case{"Country", 35, 271}, Case{"Country Plus Region", 272, 271},
                          Case{"", 271, -1}}) {
        IniProgram().ReportMenuGroupBy = QString::fromLatin1(c.groupBy);
        ReportSetupGlobalVars(Definition(kReportTypeCellarMenu, QString(), {QStringLiteral("Label,100")}));
        EXPECT_EQ(ReportDriverState().GroupKey1, c.first) << c.groupBy;
        EXPECT_EQ(ReportDriverState().GroupKey2, c.second) << c.groupBy;
    }
}

// Stands in for the preview window. It lays the report out at once, while the reference it was
// handed is still valid, and keeps the title and pages for the test to inspect.
class DriverRecordingPreview : public TReportPreviewService
{
public:
    void ShowReport(const TReport &report, const QString &title) override
    {
        titles << title;
        documents << ReportLayoutAll(report);
    }
    QStringList titles;
    QList<TReportDocument> documents;
};

// Hidden objects are included too, so a text found here need not be visible on the page.
QStringList Texts(const TReportDocument &document)
{
    QStringList texts;
    for (const auto &page : document.Pages)
        for (const auto &object : page.Objects)
            texts << object.Text;
    return texts;
}

TEST_F(ReportLayoutDriverTest, ListReportShowsItsRowsInThePreview)
{
    DriverRecordingPreview preview;
    // The preview is declared before the scoped installer, so it is destroyed after the installer
    // and outlives its use as the installed service.
    TReportPreviewSeam::Scoped installed(&preview);
    // The second row has a quoted comma in its rack name. It must come out as the one text "Rack,
    // two" and not shift the figures into the wrong columns.
    const QStringList rows{QStringLiteral("Main Rack,48,40,8"), QStringLiteral("\"Rack, two\",24,1,23")};
    ReportPrintReport(QString(), BlankCellarRecord(), ReportSummaryTemplateCsv(QStringLiteral("Rack Summary")), &rows,
                      false, true, true);
    ASSERT_EQ(preview.documents.size(), 1);
    EXPECT_EQ(preview.titles.value(0), QStringLiteral("Rack Summary"));
    const QStringList texts = Texts(preview.documents[0]);
    for (const char *text :
         {"Report: Rack Summary", "Rack Name", "Capacity", "Main Rack", "48", "Rack, two", "23", "Page 1"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    // A remaining "[QR" would be a value request that the layout did not replace with its value.
    EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("[QR")));
    // Right-aligned figures end at their column's right edge.
    const auto &s = ReportDriverState();
    // Rack Name is 200 wide and the gap is 3, which gives 203 with nothing added for the 5 mm
    // indent set in SetUp.
    EXPECT_DOUBLE_EQ(s.Columns[1].Left, 203);
    EXPECT_EQ(s.Columns[1].Align, QLatin1Char('R'));
}

TEST_F(ReportLayoutDriverTest, OtherKindsLeaveTheRowsTheyAreGiven)
{
    DriverRecordingPreview preview;
    TReportPreviewSeam::Scoped installed(&preview);
    // Rows handed in by the caller are printed for list reports. Cellar contents must ignore them,
    // so "stale" may not turn up, though the column headings still do.
    const QStringList rows{QStringLiteral("stale,row")};
    ReportPrintReport(QString(), BlankCellarRecord(),
                      Definition(kReportTypeCellarContents, QStringLiteral("NNNY"),
                                 {QStringLiteral("Winery,200"), QStringLiteral("Stock,60")}),
                      &rows, false, false, false);
    ASSERT_EQ(preview.documents.size(), 1);
    ASSERT_EQ(preview.documents[0].Pages.size(), 1);
    const QStringList texts = Texts(preview.documents[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Winery")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Stock")));
    EXPECT_FALSE(texts.contains(QStringLiteral("stale")));
}

TEST_F(ReportLayoutDriverTest, EmptyDefinitionShowsNothing)
{
    DriverRecordingPreview preview;
    TReportPreviewSeam::Scoped installed(&preview);
    // An empty definition line is a quiet no-op: the preview is not called at all.
    ReportPrintReport(QString(), BlankCellarRecord(), QString(), nullptr, false, true, false);
    EXPECT_TRUE(preview.documents.isEmpty());
}

TEST_F(ReportLayoutDriverTest, ShadedReportsShadeEverySecondRow)
{
    DriverRecordingPreview preview;
    TReportPreviewSeam::Scoped installed(&preview);
    QString line = ReportSummaryTemplateCsv(QStringLiteral("Rack Summary"));
    // The fourth option flag turns shading on. RuleCsvSetItem returns the changed line, so the
    // result has to be assigned back.
    line = RuleCsvSetItem(line, 10 + ReportItem::Options, QStringLiteral("NNNY"));
    const QStringList rows{QStringLiteral("A,1"), QStringLiteral("B,2"), QStringLiteral("C,3")};
    ReportPrintReport(QString(), BlankCellarRecord(), line, &rows, false, true, false);
    ASSERT_EQ(preview.documents.size(), 1);
    QList<QColor> fills;
    // Each row brings one background object, and they are met in row order, so the fills read
    // white, shaded, white for A, B and C.
    for (const auto &object : preview.documents[0].Pages[0].Objects)
        if (object.Name == QLatin1String("QRRowBgColor")) fills << object.Fill;
    EXPECT_EQ(fills, (QList<QColor>{Qt::white, QColor(255, 255, 234), Qt::white}));
}

} // namespace

namespace
{

TEST_F(ReportLayoutDriverTest, PrintCommandsFindTheirReportByName)
{
    DriverRecordingPreview preview;
    TReportPreviewSeam::Scoped installed(&preview);
    // The stored report takes the contents of the first factory report and is then saved under a
    // new name, so there is a user report to find beside the built-in ones.
    TRuleOrReport stored;
    stored.Set_IsReport(true);
    stored.DefaultReport(stored.FactoryReportNameList().value(0));
    stored.SaveReport(QStringLiteral("My Whites"));

    struct Case {
        QString name;
        QString title;
        int kind;
    };
    const QString factory = TRuleOrReport().FactoryReportNameList().value(0);
    // "my whites" is typed in lower case on purpose: the lookup ignores case, and the title is the
    // name as it was stored.
    const Case cases[] = {
        {QStringLiteral("my whites"), QStringLiteral("My Whites"), ReportSetKind(stored.ToCsv())},
        {factory, factory, 0}, // its kind is the factory report's own
        {kReportCellarSummary, QStringLiteral("Cellar Summary"), kReportCodeListReport},
        {kReportCellarPageView, kReportCellarPageView, kReportCodeCellarPageView},
        {kReportAddWinePageView, kReportAddWinePageView, kReportCodeAddWinePageView},
        {kReportSelectedTags, kReportSelectedTags, kReportCodeWineTags},
        {QStringLiteral("( Print a Sheet of 12 Tags )"), QStringLiteral("( Print a Sheet of 12 Tags )"),
         kReportCodeWineTags},
    };
    for (const auto &c : cases) {
        // Clearing first lets the comparison with a one-item list prove that the command showed
        // exactly one report.
        preview.titles.clear();
        ReportPrintByName(c.name);
        EXPECT_EQ(preview.titles, QStringList{c.title}) << c.name.toStdString();
        // The factory row carries 0 merely to fill the field, so its kind is not compared.
        if (c.name != factory) {
            EXPECT_EQ(ReportDriverState().Kind, c.kind) << c.name.toStdString();
        }
    }
    // A factory report's bracketed name is its title, not a value request.
    preview.documents.clear();
    // Factory names are written in square brackets, like the value requests inside report texts.
    // The header must print the name unchanged instead of trying to look it up.
    ReportPrintByName(factory);
    ASSERT_EQ(preview.documents.size(), 1);
    EXPECT_TRUE(Texts(preview.documents[0]).contains(QStringLiteral("Report: ") + factory)) << factory.toStdString();

    preview.titles.clear();
    // A name that matches no report shows nothing. The titles were cleared just before, so an
    // empty list means that this call added none.
    ReportPrintByName(QStringLiteral("No Such Report"));
    EXPECT_TRUE(preview.titles.isEmpty());
}

} // namespace
