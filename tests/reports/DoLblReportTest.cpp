// The label report dialog: the sheet picture sized from the layout, the first tag chosen by a click, and
// what OK, Cancel and a layout without rows give back.

#include "reports/DoLblReport.h"
#include "foundation/StrCsv.h"
#include "platform/DialogService.h"
#include "reports/ReportTags.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"

#include <gtest/gtest.h>

namespace
{

// The default label layout of the reports, with the given sheet columns and rows.
QString Sheet(const QString &columns, const QString &rows)
{
    TRuleOrReport report;
    report.Set_sReportSetupIsLabel(QStringLiteral("Y"));
    report.ReportSetTagLayout(QStringLiteral("mm"));
    report.Set_sReportSetupColumns(columns);
    report.Set_sReportSetupRows(rows);
    // The stored start of 6 differs from the 0 that the model begins with, so the tests can tell a
    // reset from a value carried over.
    report.Set_sReportSetupStartlabel(QStringLiteral("6"));
    return report.ToCsv();
}

TEST(DoLblReportTest, TheDefaultLabelSheetSizesItsCells)
{
    TLblReportModel model;
    ASSERT_TRUE(LblReportModel(Sheet(QStringLiteral("4"), QStringLiteral("14")), model));
    // The figures fit a step one pixel larger than the cell, with two pixels over: 4 * (31 + 1) +
    // 2 = 130 across and 14 * (11 + 1) + 2 = 170 down.
    EXPECT_EQ(model.ColumnWidth, 31);
    EXPECT_EQ(model.GridWidth, 130);
    EXPECT_EQ(model.RowHeight, 11);
    EXPECT_EQ(model.GridHeight, 170);
    EXPECT_EQ(RuleCsvGetItem(model.Line, 20 + SetupItem::Startlabel), QStringLiteral("0"));
    EXPECT_EQ(LblReportCellColor(model, 0), kLblReportChosen);
    EXPECT_EQ(LblReportCellColor(model, 1), QColor(Qt::white));

    ASSERT_TRUE(LblReportModel(Sheet(QStringLiteral("0"), QStringLiteral("3")), model));
    EXPECT_EQ(model.Columns, 5) << "no columns keeps the picture's five";
    // Columns have a fallback but rows do not: without rows the model is refused, and the dialog
    // test below gets an empty answer for the same sheet.
    EXPECT_FALSE(LblReportModel(Sheet(QStringLiteral("4"), QStringLiteral("0")), model));
}

TEST(DoLblReportTest, SecondCellOfTheThirdRowOfFourColumnsIsPositionNine)
{
    TLblReportModel model;
    ASSERT_TRUE(LblReportModel(Sheet(QStringLiteral("4"), QStringLiteral("14")), model));
    // At steps of 32 by 12 pixels, x = 47 falls in column 1 and y = 29 in row 2, both counted from
    // 0, so the position is 2 * 4 + 1 = 9.
    DoLblReportGridClick(model, 32 + 15, 2 * 12 + 5);
    EXPECT_EQ(model.Chosen, 9);
    for (int position = 0; position < 9; ++position)
        EXPECT_EQ(LblReportCellColor(model, position), kLblReportBefore) << position;
    EXPECT_EQ(LblReportCellColor(model, 9), kLblReportChosen);
    EXPECT_EQ(LblReportCellColor(model, 10), QColor(Qt::white));
    EXPECT_EQ(RuleCsvGetItem(model.Line, 20 + SetupItem::Startlabel), QStringLiteral("9"));
}

TEST(DoLblReportTest, OkGivesTheLineWithItsFirstTagAndCancelGivesNothing)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped installed(&dialogs);
    const QString line = Sheet(QStringLiteral("4"), QStringLiteral("14"));

    TLblReportModel chosen;
    LblReportModel(line, chosen);
    DoLblReportGridClick(chosen, 32 + 15, 2 * 12 + 5);
    chosen.ShowBorder = true;
    // The model given here comes back as the state of the form, so the click and the border set on
    // it above count as the user's.
    dialogs.answerForm(kLblReportForm, platform::mrOk, chosen);
    const QString answered = DoLblReportDialog(line);
    EXPECT_EQ(RuleCsvGetItem(answered, 20 + SetupItem::Startlabel), QStringLiteral("9"));
    EXPECT_EQ(RuleCsvGetItem(answered, 10 + ReportItem::FieldListCsv),
              RuleCsvGetItem(line, 10 + ReportItem::FieldListCsv));
    EXPECT_TRUE(ReportTagsShowBorders());

    // OK without a click starts at the first position; the border choice is the dialog's.
    dialogs.answer(platform::mrOk);
    // This answer carries no model, so the dialog's own opening state decides: start 0 although
    // the line holds 6, and no borders although the answer before turned them on.
    EXPECT_EQ(RuleCsvGetItem(DoLblReportDialog(line), 20 + SetupItem::Startlabel), QStringLiteral("0"));
    EXPECT_FALSE(ReportTagsShowBorders());

    chosen.ShowBorder = true;
    dialogs.answerForm(kLblReportForm, platform::mrCancel, chosen);
    EXPECT_TRUE(DoLblReportDialog(line).isEmpty());
    EXPECT_FALSE(ReportTagsShowBorders()) << "a cancel leaves the border choice";

    // Counted before the call, because the earlier dialogs are still in the list and only a change
    // in its size would show a new one.
    const int asked = int(dialogs.asked().size());
    EXPECT_TRUE(DoLblReportDialog(Sheet(QStringLiteral("4"), QStringLiteral("0"))).isEmpty());
    EXPECT_EQ(dialogs.asked().size(), asked) << "a sheet without rows shows no dialog";
}

} // namespace
