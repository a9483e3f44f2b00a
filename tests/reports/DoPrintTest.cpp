// The print dialog's logic: the first-tag grid, units and page settings, and what Print and Preview
// produce for the cellar summary, barcoded tags and the selected wines' tags.

#include "store/StoreFileTestSupport.h"

#include "Code128Reader.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "reports/DoPrint.h"
#include "reports/ReportDriver.h"
#include "reports/ReportRender.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellarFields.h"
#include "store/TListCellar.h"

#include <QProcess>
#include <QTemporaryDir>

namespace
{

// Takes the place of the preview window: a shown report is laid out at once and kept as one
// document for each call, so a test can count the previews and look into their pages.
class RecordingPreview : public TReportPreviewService
{
public:
    void ShowReport(const TReport &report, const QString &) override { documents << ReportLayoutAll(report); }
    QList<TReportDocument> documents;
};

// Collects the texts of one kind of object in page order and then in drawing order. Hidden and
// empty objects are left out, so an unused tag position adds nothing to the list.
QStringList Texts(const TReportDocument &document, TReportObjectKind kind)
{
    QStringList texts;
    for (const auto &page : document.Pages)
        for (const auto &object : page.Objects)
            if (object.Kind == kind && object.Visible && !object.Text.isEmpty()) texts << object.Text;
    return texts;
}

// Runs each test on the cellar and the scripted dialogs of StoreCellarTest, with previews recorded
// instead of shown.
class DoPrintTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        dialogs.setEarlyMessages(true);
    }
    // A stored tag report of the given sheet.
    static void saveSheet(const QString &name, const QString &columns, const QString &rows)
    {
        TRuleOrReport report;
        report.Set_IsReport(true);
        report.ReportSetTagLayout(QStringLiteral("mm"));
        report.Set_sReportSetupColumns(columns);
        report.Set_sReportSetupRows(rows);
        report.SaveReport(name);
    }
    // The colour goes in as the letter R, which the cellar summary spells out as Red. Of the two
    // amounts, field 195 feeds the first sum of a summary line and field 177 the second, both for
    // a single bottle.
    static TCellar wine(const char *variety, int stock, const char *price, const char *value)
    {
        return record({{170, u("Winery")},
                       {171, u("Label")},
                       {172, u(variety)},
                       {175, u("R")},
                       {180, QString::number(stock)},
                       {195, u(price)},
                       {177, u(value)}});
    }
    RecordingPreview preview;
    // Must stay below preview: members are built in order and destroyed in reverse, so the
    // recorder exists before its address is taken and is still there when the scope ends.
    TReportPreviewSeam::Scoped previewScope{&preview};
};

TEST_F(DoPrintTest, TheFirstTagGridFollowsTheSheetsColumnsAndRows)
{
    struct Row {
        const char *shows;
        const char *columns;
        const char *rows;
        int cellWidth, cellHeight, gridWidth, gridHeight;
    };
    // Each grid is its cells plus two pixels: 4 * 37 + 2 = 150 and 14 * 11 + 2 = 156, or 3 * 50 +
    // 2 = 152 and 4 * 43 + 2 = 174. One unusable number discards both, so 0 by 14 does not keep
    // its 14 rows.
    const Row rows[] = {
        {"a sheet of 4 by 14", "4", "14", 37, 11, 150, 156},
        {"no columns gives 3 by 4", "0", "14", 50, 43, 152, 174},
        {"rows that are no number give 3 by 4", "4", "x", 50, 43, 152, 174},
    };
    for (const Row &row : rows) {
        // Every pass saves under the same name, so the model opened next must show the new sheet
        // and not the one from the pass before.
        saveSheet(QStringLiteral("Sheet"), QLatin1String(row.columns), QLatin1String(row.rows));
        const TPrintDialogModel model = DoPrintOpenModel(QStringLiteral("Sheet"));
        EXPECT_TRUE(model.TagReport) << row.shows;
        EXPECT_FALSE(model.MarginsEnabled) << row.shows;
        EXPECT_EQ(model.CellWidth, row.cellWidth) << row.shows;
        EXPECT_EQ(model.CellHeight, row.cellHeight) << row.shows;
        EXPECT_EQ(model.GridWidth, row.gridWidth) << row.shows;
        EXPECT_EQ(model.GridHeight, row.gridHeight) << row.shows;
        EXPECT_EQ(model.FirstTag(), 0) << row.shows;
        // The first tag is 0 from the start, yet its cell stays white until a click. The label
        // report dialog differs here, as it opens with cell 0 in the chosen colour.
        EXPECT_EQ(DoPrintCellColor(model, 0), QColor(Qt::white)) << row.shows;
    }
}

TEST_F(DoPrintTest, TheThirdCellOfTheSecondRowOfThreeColumnsIsFirstTagFive)
{
    saveSheet(QStringLiteral("Sheet"), QStringLiteral("3"), QStringLiteral("4"));
    TPrintDialogModel model = DoPrintOpenModel(QStringLiteral("Sheet"));
    // The point lies 10 pixels inside a cell, past the one pixel at the grid's edge: column 2 and
    // row 1, counted from 0, give 1 * 3 + 2 = 5.
    DoPrintGridClick(model, 1 + 2 * model.CellWidth + 10, 1 + model.CellHeight + 10);
    EXPECT_EQ(model.FirstTag(), 5);
    for (int position = 0; position < 5; ++position)
        EXPECT_EQ(DoPrintCellColor(model, position), kPrintCellBefore) << position;
    EXPECT_EQ(DoPrintCellColor(model, 5), kPrintCellChosen);
    EXPECT_EQ(DoPrintCellColor(model, 6), QColor(Qt::white));

    // Printing starts the sheet there: five empty positions before the first tag.
    TListRecord bottle;
    bottle.Set_sWinery(QStringLiteral("Hill"));
    bottle.Set_sQty(QStringLiteral("1"));
    bottle.Set_sWineRackTags(QStringLiteral("4711"));
    TListCellar chosen;
    chosen.Add(bottle, 1, QStringLiteral("*"));
    // Hands over the list whose tags are to be printed. The model is then opened and clicked
    // directly, in the place of a user working in the dialog.
    DoPrintReportDialog(kReportSelectedTags, &chosen);
    model = DoPrintOpenModel(kReportSelectedTags);
    DoPrintGridClick(model, 1 + 2 * model.CellWidth + 10, 1 + model.CellHeight + 10);
    DoPrintButtonClick(model, true);
    ASSERT_EQ(preview.documents.size(), 1);
    const TReportDocument &document = preview.documents.last();
    QList<QPointF> at;
    // The places are taken relative to the printable area, so the margins drop out of the expected
    // values. value(0) gives an empty page if there is none, and the size check then fails instead
    // of the access.
    for (const auto &object : document.Pages.value(0).Objects)
        if (object.Text == QLatin1String("4711") && object.Kind == TReportObjectKind::Barcode)
            at << object.Rect.topLeft() - document.Page.PrintableRect().topLeft();
    ASSERT_EQ(at.size(), 1);
    // The sixth position is the last of the second row.
    EXPECT_NEAR(at[0].y(), 72 * 96 / 25.4 + 247 + 9, 1e-6);
    // Position 5 lies one row down and two columns across. At 96 units to the inch, 72 mm is about
    // 272.1 units and 2 * 54 mm about 408.2; the numbers added are the place of the barcode within
    // its tag.
    EXPECT_NEAR(at[0].x(), 2 * 54 * 96 / 25.4 + 86, 1e-6);
}

TEST_F(DoPrintTest, MarginsSwitchBetweenMillimetresAndInchesAndAreStoredInMillimetres)
{
    IniProgram().PrinterMmOrInches = QStringLiteral("mm");
    IniProgram().PrinterLeftMarginMm = QStringLiteral("25.4");
    IniProgram().PrinterPageSize = QStringLiteral("A4");
    TPrintDialogModel model = DoPrintOpenModel(kReportCellarSummary);
    ASSERT_FALSE(model.TagReport);
    EXPECT_EQ(model.Left, QStringLiteral("25.4"));
    // The flag is true for millimetres and false for inches. The text is converted in the model at
    // once, 25.4 mm to 1.00, while the settings wait for ReportSetup.
    DoPrintUnitChange(model, false);
    EXPECT_EQ(model.Left, QStringLiteral("1.00"));
    // Converting again without looking at the current unit would divide 1.00 by 25.4 and show
    // 0.04.
    DoPrintUnitChange(model, false);
    EXPECT_EQ(model.Left, QStringLiteral("1.00")) << "the unit already shown changes nothing";
    model.Right = QStringLiteral("2.00");
    // The typed 2.00 inches become 2 * 25.4 = 50.80. Left was only converted for display, so its
    // stored text must not turn into 25.40.
    ReportSetup(model);
    EXPECT_EQ(IniProgram().PrinterRightMarginMm, QStringLiteral("50.80"));
    EXPECT_EQ(IniProgram().PrinterLeftMarginMm, QStringLiteral("25.4")) << "an untouched length keeps its text";
    // Inches are stored as an empty unit and millimetres as mm.
    EXPECT_EQ(IniProgram().PrinterMmOrInches, QString());
    DoPrintUnitChange(model, true);
    EXPECT_EQ(model.Left, QStringLiteral("25.40"));
    ReportSetup(model);
    EXPECT_EQ(IniProgram().PrinterMmOrInches, QStringLiteral("mm"));
}

TEST_F(DoPrintTest, ClosingTheDialogInInchesLeavesTheStoredLengthsAlone)
{
    auto &ini = IniProgram();
    ini.PrinterMmOrInches.clear();
    ini.PrinterTopMarginMm = ini.PrinterBottomMarginMm = ini.PrinterLeftMarginMm = ini.PrinterRightMarginMm =
        QStringLiteral("10");
    ini.PrinterCustomWidthMm = QStringLiteral("150");
    ini.PrinterCustomHeightMm = QStringLiteral("250");
    // 10 mm shows as 0.39 inches, and 0.39 * 25.4 would come back as 9.91. Each pass opens a new
    // model from what the one before stored, so a rounded length written back would show in the
    // checks below.
    for (int close = 0; close < 3; ++close) {
        TPrintDialogModel model = DoPrintOpenModel(kReportCellarSummary);
        EXPECT_EQ(model.Top, QStringLiteral("0.39"));
        ReportSetup(model);
    }
    for (const QString *length :
         {&ini.PrinterTopMarginMm, &ini.PrinterBottomMarginMm, &ini.PrinterLeftMarginMm, &ini.PrinterRightMarginMm})
        EXPECT_EQ(*length, QStringLiteral("10"));
    EXPECT_EQ(ini.PrinterCustomWidthMm, QStringLiteral("150"));
    EXPECT_EQ(ini.PrinterCustomHeightMm, QStringLiteral("250"));
}

TEST_F(DoPrintTest, DefaultPaperIsStoredAsA4AndFactoryMarginsAsTen)
{
    TPrintDialogModel model = DoPrintOpenModel(kReportCellarSummary);
    model.Paper = QStringLiteral("Default");
    // Setting the field does not run the dialog's reaction to a new choice, so the change handler
    // is called by hand after it.
    DoPrintPaperChange(model);
    ReportSetup(model);
    EXPECT_EQ(IniProgram().PrinterPageSize, QStringLiteral("A4"));
    EXPECT_EQ(model.Paper, QStringLiteral("A4"));

    model.Paper = QStringLiteral("Custom");
    DoPrintPaperChange(model);
    EXPECT_TRUE(model.CustomSizeEnabled);
    EXPECT_TRUE(model.UnitsEnabled);
    // Writes the settings itself: the checks that follow read them without a ReportSetup in
    // between. The paper goes back to A4 for tags too, and with it the custom size is switched
    // off.
    DoPrintFactoryDefault(model);
    EXPECT_EQ(IniProgram().PrinterTopMarginMm, QStringLiteral("10"));
    EXPECT_EQ(IniProgram().PrinterRightMarginMm, QStringLiteral("10"));
    EXPECT_EQ(IniProgram().PrinterPageSize, QStringLiteral("A4"));
    EXPECT_EQ(IniProgram().TagPageSize, QStringLiteral("A4"));
    EXPECT_FALSE(model.CustomSizeEnabled);
}

TEST_F(DoPrintTest, PrintWithoutAReportSaysSoAndKeepsTheDialogOpen)
{
    // Cleared so that neither the argument nor the settings name a report.
    IniProgram().ReportName.clear();
    TPrintDialogModel model = DoPrintOpenModel(QString());
    EXPECT_TRUE(model.ReportName.isEmpty());
    // The result tells whether the dialog may close, so false leaves the user in it to choose a
    // report after the message.
    EXPECT_FALSE(DoPrintButtonClick(model, false));
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("Please Select a Report to print"));
    EXPECT_TRUE(preview.documents.isEmpty());
}

TEST_F(DoPrintTest, TheCellarSummaryEndsWithItsTotalLine)
{
    addRecord(wine("Merlot", 6, "10.50", "12.00"));
    addRecord(wine("Merlot", 2, "20.25", "30.00"));
    addRecord(wine("Riesling", 0, "9.00", "9.00"));
    QStringList lines;
    StrListFromCSV(DoPrintCellarSummary(), lines);
    // Merlot sums to 6 * 10.50 + 2 * 20.25 = 103.50 and 6 * 12.00 + 2 * 30.00 = 132.00 for 8
    // bottles. Riesling has no stock and gets no line. Varieties, colours and the total are parted
    // by empty lines.
    EXPECT_EQ(lines, (QStringList{"Merlot,8,103.50,132.00", "", "Red,8,103.50,132.00", "", "Total,8,103.50,132.00"}));

    TPrintDialogModel model = DoPrintOpenModel(kReportCellarSummary);
    EXPECT_FALSE(DoPrintButtonClick(model, true)) << "a preview keeps the dialog open";
    ASSERT_EQ(preview.documents.size(), 1);
    const QStringList texts = Texts(preview.documents[0], TReportObjectKind::Memo);
    // Whole texts are compared, so the name and each amount must be memos of their own, not one
    // joined line.
    for (const char *text : {"Merlot", "Red", "Total", "103.50", "132.00"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
}

TEST_F(DoPrintTest, ACellarWithoutStockSumsToTheTotalAlone)
{
    addRecord(wine("Merlot", 0, "10.50", "12.00"));
    QStringList lines;
    StrListFromCSV(DoPrintCellarSummary(), lines);
    // The two parting lines stay even when there is no variety or colour to part.
    EXPECT_EQ(lines, (QStringList{"", "", "Total,0,0.00,0.00"}));
}

TEST_F(DoPrintTest, VarietiesOutsideTheListComeAfterIt)
{
    const QList<TPrintSummaryWine> wines{
        {"Grenache", "Red", 1, 5, 6}, {"shiraz", "Red", 2, 10, 10}, {"Chardonnay", "?", 1, 8, 9}};
    // The match with the list ignores case and takes the list's spelling, so shiraz becomes
    // Shiraz, while the listed Merlot has no wine and no line. The others follow in the order of
    // the wines. Amounts are per bottle, as in 2 * 10 = 20.00, and the colour ? is counted as
    // Unassigned.
    EXPECT_EQ(DoPrintSummaryLines(wines, {"Shiraz", "Merlot"}),
              (QStringList{"Shiraz,2,20.00,20.00", "Grenache,1,5.00,6.00", "Chardonnay,1,8.00,9.00", "",
                           "Red,3,25.00,26.00", "Unassigned,1,8.00,9.00", "", "Total,4,33.00,35.00"}));
}

TEST_F(DoPrintTest, StartingTagsKeepTheirPrefixAndFourDigits)
{
    struct Row {
        const char *typed;
        const char *normalised;
    };
    // A1000001 is kept as typed, T7 loses its letter and is filled up to 0007, and x12345 keeps
    // its letter as a capital with all five digits.
    for (const Row &row : {Row{"A1000001", "A1000001"}, Row{"T7", "0007"}, Row{"x12345", "X12345"}})
        EXPECT_EQ(DoPrintNormaliseTagNumber(QLatin1String(row.typed)), QLatin1String(row.normalised)) << row.typed;
}

TEST_F(DoPrintTest, BarcodedTagsCountOnFromTheStartingTag)
{
    TPrintDialogModel model = DoPrintOpenModel(kReportPrintBarcodedTags);
    ASSERT_EQ(model.GridColumns * model.GridRows, 12);
    // The answers are used in the order of the questions: first how many tags, then the tag to
    // start from.
    dialogs.answer(platform::mrOk, QStringLiteral("3")).answer(platform::mrOk, QStringLiteral("A1000001"));
    EXPECT_FALSE(DoPrintButtonClick(model, true));
    ASSERT_GE(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[0].editText, QStringLiteral("12")) << "the sheet's cells are offered";
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("A1000001")) << "not moved on by printing";
    ASSERT_EQ(preview.documents.size(), 1);
    // The letter stays and the number counts up by one for each tag, so three tags from A1000001
    // end at A1000003.
    EXPECT_EQ(Texts(preview.documents[0], TReportObjectKind::Barcode),
              (QStringList{"A1000001", "A1000002", "A1000003"}));

    preview.documents.clear();
    dialogs.answer(platform::mrOk, QStringLiteral("0"));
    DoPrintButtonClick(model, true);
    EXPECT_TRUE(preview.documents.isEmpty()) << "no tags, nothing printed";
}

TEST_F(DoPrintTest, AStoredTagReportPrintsATagForEachBottleItsFilterPasses)
{
    TRuleOrReport inventory;
    inventory.Set_IsReport(true);
    inventory.DefaultReport(QStringLiteral("[ Tag Inventory ]"));
    inventory.SaveReport(QStringLiteral("[ Tag Inventory ]"));
    TCellar tagged = wine("Merlot", 2, "10", "12");
    // Field 203 holds the tags of the bottles, parted by semicolons, here one for each of the two
    // in stock.
    IOCellarSetFieldText(QString(), tagged, TFieldNumber(203), 0, QStringLiteral("5001;5002"));
    addRecord(tagged);
    addRecord(wine("Shiraz", 0, "10", "12"));
    TCellar more = wine("Grenache", 1, "10", "12");
    IOCellarSetFieldText(QString(), more, TFieldNumber(203), 0, QStringLiteral("5003"));
    addRecord(more);

    TPrintDialogModel model = DoPrintOpenModel(QStringLiteral("[ Tag Inventory ]"));
    ASSERT_TRUE(model.TagReport);
    DoPrintButtonClick(model, true);
    ASSERT_EQ(preview.documents.size(), 1);
    QStringList barcodes = Texts(preview.documents[0], TReportObjectKind::Barcode);
    // Sorted because the test asks which tags are printed, not in which order the report puts
    // them.
    barcodes.sort();
    EXPECT_EQ(barcodes, (QStringList{"5001", "5002", "5003"}));
}

TEST_F(DoPrintTest, ThreeBottlesOfASelectedWinePrintAsThreeTagsWhoseBarcodesReadBack)
{
    TListRecord three;
    three.Set_sWinery(QStringLiteral("Hill Estate"));
    three.Set_sLabel(QStringLiteral("Old Vines"));
    three.Set_sQty(QStringLiteral("3"));
    three.Set_sWineRackTags(QStringLiteral("2001;2002;2003"));
    TListCellar chosen;
    chosen.Add(three, 1, QStringLiteral("*"));
    DoPrintDialogSelectedTags(chosen);

    TPrintDialogModel model = DoPrintOpenModel(kReportSelectedTags);
    // The result differs from the other reports shown here: the cellar summary and the barcoded
    // tags return false after a preview.
    EXPECT_TRUE(DoPrintButtonClick(model, true)) << "selected tags close the dialog after a preview";
    ASSERT_EQ(preview.documents.size(), 1);
    const TReportDocument &document = preview.documents[0];

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("tags.pdf"));
    ASSERT_TRUE(ReportWritePdf(document, pdf));
    QProcess text;
    // Needs the pdftotext program on the search path; without it the process does not start and
    // the wait below fails. The final dash sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // Each number appears once as readable text, so the bars themselves must not add a second copy
    // to the text of the file.
    for (const char *tag : {"2001", "2002", "2003"})
        EXPECT_EQ(words.count(QLatin1String(tag)), 1) << tag << "\n" << words.toStdString();
    EXPECT_EQ(words.count(QStringLiteral("Hill Estate")), 3);

    // The bars as drawn on the page, two pixels to a module.
    const double dpi = 192;
    const QImage page = ReportPageImage(document, 0, dpi);
    QStringList read;
    for (const auto &object : document.Pages[0].Objects) {
        if (object.Kind != TReportObjectKind::Barcode || !object.Visible) continue;
        // Objects are placed at 96 units to the inch and the image is drawn at 192, so every
        // length doubles.
        const QRectF bars(object.Rect.left() * 2, object.Rect.top() * 2, object.Rect.width() * 2,
                          object.Rect.height() * 2);
        // Reads a single row of pixels through the middle of the bars. It starts 4 pixels before
        // them so that the first bar is seen from its edge.
        read << code128::Decode(
            code128::RowWidths(page, int(bars.center().y()), int(bars.left()) - 4, int(bars.left()) + 240, 2));
    }
    EXPECT_EQ(read, (QStringList{"2001", "2002", "2003"}));
}

} // namespace
