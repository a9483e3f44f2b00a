// Bottle tags: the plan of positions and tag texts, the printed-tag setting, and the sheet the report
// lays out (pitch, barcodes, empty first positions).

#include "store/StoreFileTestSupport.h"

#include "Code128Reader.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "reports/DoLblReport.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportDriver.h"
#include "reports/ReportRender.h"
#include "reports/ReportTags.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "store/TListCellar.h"

namespace
{

// Builds a wine and a stored layout line, turns them into a tag plan, makes a report of the plan
// and lays it out, then checks texts and distances on the pages. wine() supplies the bottles,
// tagLayout() and layout() the line, and placed() finds laid-out objects by their text. The plan
// and the report are made from the same line, so both follow one geometry. Making a plan also
// updates the previous printed tag in the program settings, so a test that looks at it has to set
// it first.
class ReportTagsTest : public StoreCellarTest
{
protected:
    // A wine with one tag per bottle.
    static TCellar wine(const QStringList &tags)
    {
        TListRecord record;
        record.Set_sWinery(QStringLiteral("Hill Estate"));
        record.Set_sLabel(QStringLiteral("Old Vines"));
        // The quantity is the length of the list, so an empty entry still counts as a bottle: "7",
        // "", "9" makes three.
        record.Set_sQty(QString::number(tags.size()));
        record.Set_sWineRackTags(tags.join(QLatin1Char(';')));
        return record.ToOldRecord();
    }
    // The default printable tag layout of a one-wine tag report, from the given first position.
    static QString tagLayout(int firstPosition)
    {
        TRuleOrReport report;
        report.ReadReport(kReportSelectedTags);
        // The position counts from 0 and equals the number of places left empty: 5 leaves rows 0
        // to 4 blank.
        report.Set_sReportSetupStartlabel(QString::number(firstPosition));
        report.Set_sReportOptionOneRecordOnly(QStringLiteral("Y"));
        return report.ToCsv();
    }
    // A one-wine layout of its own: setup items and columns.
    static QString layout(const QString &setup, const QStringList &columns)
    {
        // CSV is nested here: the columns become one item of the report part, and the report part
        // becomes item 7 of the line. Each level needs its own StrListToCSV call for the quoting,
        // or inner commas would split the outer items.
        const QStringList report{kReportTypeWineTags,   setup,    QStringLiteral("10"), QStringLiteral("NNNNNYY"),
                                 StrListToCSV(columns), QString()};
        return StrListToCSV({QStringLiteral("Sheet"), QStringLiteral("Y"), QString(), QString(), QString(), QString(),
                             QStringLiteral("---"), StrListToCSV(report)});
    }
    static QList<TReportObject> placed(const TReportDocument &document, const QString &text)
    {
        // The whole text must match. A barcode object carries its tag as text, so barcodes are
        // found as well.
        QList<TReportObject> found;
        for (const auto &page : document.Pages)
            for (const auto &object : page.Objects)
                if (object.Text == text) found << object;
        return found;
    }
};

TEST_F(ReportTagsTest, FirstPositionFiveWithThreeTagsLeavesFiveEmptyPositions)
{
    const QString line = tagLayout(5);
    const TTagPlan plan = DoFmxReportTagsPlan(line, wine({"1001", "1002", "1003"}), false);
    // Rows count the empty positions too, 5 + 3 = 8, while TagLines holds just the three tags.
    EXPECT_EQ(plan.RowCount(), 8);
    ASSERT_EQ(plan.TagLines.size(), 3);
    EXPECT_EQ(plan.BarcodeColumn, 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(plan.RowValues(row).isEmpty()) << row;
    EXPECT_EQ(plan.RowValues(5).value(0), QStringLiteral("1001"));
    EXPECT_EQ(plan.RowValues(7).value(0), QStringLiteral("1003"));
    EXPECT_EQ(plan.RowValues(6).value(3), QStringLiteral("Hill Estate"));

    const TReportDocument document = ReportLayoutAll(ReportTagsMakeReport(line, plan));
    ASSERT_EQ(document.Pages.size(), 1);
    int barcodes = 0;
    for (const auto &object : document.Pages[0].Objects)
        if (object.Kind == TReportObjectKind::Barcode) ++barcodes;
    EXPECT_EQ(barcodes, 3) << "empty positions carry no barcode";
    EXPECT_EQ(placed(document, QStringLiteral("Hill Estate")).size(), 3);
    // Position 5 of a three-column sheet is the last tag of the second row.
    const TTagSheet sheet = ReportTagsSheet(line);
    const auto first = placed(document, QStringLiteral("Hill Estate")).first();
    // 5 / 3 is row 1 and 5 % 3 is column 2, so two tag widths lie to the left of this tag; the 15
    // is the offset inside it.
    EXPECT_NEAR(first.Rect.left() - document.Page.PrintableRect().left(), 2 * sheet.TagWidth + 15, 1e-6);
}

TEST_F(ReportTagsTest, PreviousPrintedTagMovesOnOnlyForHigherTagsUnlessTagsArePrinted)
{
    struct Row {
        const char *shows;
        QStringList tags;
        bool tagsFlag;
        const char *expected;
    };
    const Row rows[] = {
        {"lower tags leave it", {"105", "106", "107"}, false, "110"},
        {"tag printing takes the last tag", {"105", "106", "107"}, true, "107"},
        {"higher tags move it on", {"111", "112"}, false, "112"},
    };
    for (const Row &row : rows) {
        // Set again for each row, because the plan call below may change it and the next row would
        // start from that value.
        IniProgram().PreviousPrintedTag = QStringLiteral("110");
        // The plan itself is dropped; only its effect on the setting counts. Without the flag 107
        // does not replace 110, with it 107 does although it is lower.
        DoFmxReportTagsPlan(tagLayout(0), wine(row.tags), row.tagsFlag);
        EXPECT_EQ(IniProgram().PreviousPrintedTag, QLatin1String(row.expected)) << row.shows;
    }
}

TEST_F(ReportTagsTest, TheListEndsAtTheFirstTagWithNoTexts)
{
    const QString line = layout(QStringLiteral("M,20,48,0,0,0,0,2,3,0"), {QStringLiteral("Tag,60,19,L,8,0,Arial,9,")});
    // The only column prints the tag, so the untagged second bottle gives a line without text. The
    // list stops there and 9 is left out although it has a tag.
    const TTagPlan plan = DoFmxReportTagsPlan(line, wine({"7", "", "9"}), false);
    EXPECT_EQ(plan.TagLines, QStringList{QStringLiteral("7")});
}

TEST_F(ReportTagsTest, TheRowPitchIsTheTagPlusItsGapOnce)
{
    // 20 mm tags 48 mm wide, a 3 mm gap below and 2 mm beside each, two across.
    const QString line =
        layout(QStringLiteral("M,20.00,48.00,3.00,2.00,0,0,2,3,0"), {QStringLiteral("Tag,60,19,L,8,0,Arial,9,")});
    const TReportDocument document =
        ReportLayoutAll(ReportTagsMakeReport(line, DoFmxReportTagsPlan(line, wine({"1", "2", "3", "4", "5"}), false)));
    // The layout works in units of 1/96 inch, and an inch is 25.4 mm.
    const double unitsPerMm = 96 / 25.4;
    // value(0) gives a default object when the tag was not placed, so the distance checks fail
    // instead of reading past the list.
    auto at = [&](const char *tag) { return placed(document, QLatin1String(tag)).value(0).Rect.topLeft(); };
    // Two across puts tag 3 under tag 1 and tag 5 under tag 3. One pitch is 20 + 3 = 23 mm; a gap
    // counted twice would give 26.
    EXPECT_NEAR(at("3").y() - at("1").y(), 23 * unitsPerMm, 1e-6);
    EXPECT_NEAR(at("5").y() - at("3").y(), 23 * unitsPerMm, 1e-6);
    EXPECT_NEAR(at("2").x() - at("1").x(), 50 * unitsPerMm, 1e-6);

    // An inch layout measures its gap in inches too.
    const QString inches =
        layout(QStringLiteral("I,1.00,2.00,0.25,0,0,0,1,3,0"), {QStringLiteral("Tag,60,19,L,8,0,Arial,9,")});
    // One across, so tag 2 lies directly below tag 1, at 1.00 + 0.25 = 1.25 inches or 120 units.
    const TReportDocument inchDocument =
        ReportLayoutAll(ReportTagsMakeReport(inches, DoFmxReportTagsPlan(inches, wine({"1", "2"}), false)));
    const QPointF a = placed(inchDocument, QStringLiteral("1")).value(0).Rect.topLeft();
    const QPointF b = placed(inchDocument, QStringLiteral("2")).value(0).Rect.topLeft();
    EXPECT_NEAR(b.y() - a.y(), 1.25 * 96, 1e-6);
}

TEST_F(ReportTagsTest, ABarcodeHalfItsWidthLeftOfTheColumnStaysOnItsTag)
{
    // Half of 33 is 16.5, which rounds to the even 16, and 102 - 16 = 86.
    EXPECT_EQ(ReportTagsBarcodeLeft(102, 33), 86);
    EXPECT_EQ(ReportTagsBarcodeLeft(83, 5), 81) << "half of 5 rounds to the even 2";
    // 10 - 20 would be -10, so the result stops at the tag's left edge.
    EXPECT_EQ(ReportTagsBarcodeLeft(10, 40), 0);

    const QString line =
        layout(QStringLiteral("M,20.00,48.00,0,2.00,0,0,2,3,0"), {QStringLiteral("Tag,40,19,L,10,0,Barcode:,10,")});
    const TReportDocument document =
        ReportLayoutAll(ReportTagsMakeReport(line, DoFmxReportTagsPlan(line, wine({"A1001", "12345"}), false)));
    const double left = document.Page.PrintableRect().left();
    const TTagSheet sheet = ReportTagsSheet(line);
    const auto second = placed(document, QStringLiteral("12345"));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].Kind, TReportObjectKind::Barcode);
    // The second tag starts one width and one gap to the right. The barcode sits exactly on that
    // edge, so it does not reach back into the gap.
    EXPECT_NEAR(second[0].Rect.left(), left + sheet.TagWidth + sheet.GapWidth, 1e-6);
}

TEST_F(ReportTagsTest, TheDriverAsksForTheFirstTagWhenToldAndACancelPrintsNothing)
{
    struct Recording : TReportPreviewService {
        // Lays the report out at once and keeps the pages, so the size of the list is the number
        // of reports that reached the preview.
        void ShowReport(const TReport &report, const QString &) override { documents << ReportLayoutAll(report); }
        QList<TReportDocument> documents;
    } preview;
    // Declared after preview, so it is destroyed first and the pointer it was given stays valid
    // for its whole life.
    TReportPreviewSeam::Scoped installed(&preview);
    const QString line = tagLayout(0);
    const TCellar three = wine({"1001", "1002", "1003"});

    TLblReportModel sheet;
    ASSERT_TRUE(LblReportModel(line, sheet));
    dialogs.answerForm(kLblReportForm, platform::mrCancel, sheet);
    // The last argument makes the driver ask for the first tag; the cancel prepared above must
    // then keep the report from the preview.
    ReportPrintReport(QString(), three, line, nullptr, true, false, true);
    EXPECT_TRUE(preview.documents.isEmpty());

    // Each cell takes its size plus one pixel, so this point is 2 pixels inside column 1 of row 1.
    // With three across that is 1 * 3 + 1 = position 4.
    DoLblReportGridClick(sheet, (sheet.ColumnWidth + 1) + 2, (sheet.RowHeight + 1) + 2);
    ASSERT_EQ(sheet.Chosen, 4);
    dialogs.answerForm(kLblReportForm, platform::mrOk, sheet);
    ReportPrintReport(QString(), three, line, nullptr, true, false, true);
    ASSERT_EQ(preview.documents.size(), 1);
    // 4 / 3 is row 1, so the expected top below is one tag height plus the fixed offset inside the
    // tag.
    const TTagSheet geometry = ReportTagsSheet(line);
    const auto first = placed(preview.documents[0], QStringLiteral("1001"));
    ASSERT_FALSE(first.isEmpty());
    // Position 4 of three across: the middle of the second row.
    EXPECT_NEAR(first[0].Rect.top() - preview.documents[0].Page.PrintableRect().top(), geometry.TagHeight + 247 + 9,
                1e-6);

    // The earlier runs have already added to this count, so the last run is compared with it and
    // not with zero.
    const int asked = int(dialogs.asked().size());
    ReportPrintReport(QString(), three, line, nullptr, true, false, false);
    EXPECT_EQ(dialogs.asked().size(), asked) << "not asked: no dialog";
    EXPECT_EQ(preview.documents.size(), 2);
}

TEST_F(ReportTagsTest, TagsThatSubsetCCannotHoldStillEncodeAndReadBack)
{
    // Subset C packs digits in pairs. The texts cover an odd number of digits, a leading letter,
    // an even run of eight digits and a letter with a single digit.
    for (const char *text : {"1000001", "A1000001", "12345678", "T7"}) {
        const QImage bars = ReportBarcodeImage(QLatin1String(text));
        ASSERT_FALSE(bars.isNull()) << text;
        // One pixel row at half the height is read over the full width and decoded, so the bars
        // themselves are tested and not just that an image came out.
        EXPECT_EQ(code128::Decode(code128::RowWidths(bars, bars.height() / 2, 0, bars.width(), 1)),
                  QLatin1String(text));
    }
}

} // namespace
