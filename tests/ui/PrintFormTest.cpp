// The print dialog and the label dialog on screen: the sheet pictures chosen with the mouse, the unit
// switch, and what closing the dialogs stores or gives back.

#include "ModalDriver.h"
#include "forms/LblReport.h"
#include "forms/PreviewForm.h"
#include "forms/SheetGrid.h"
#include "forms/fPrint.h"
#include "foundation/IniSettings.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "store/TListCellar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Runs the print and label dialogs as real Qt forms. Both are registered with one dialog service,
// which the seam routes requests to for the length of a test. The service is declared before the
// scope that installs it, so it is destroyed after it.
class PrintFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TFormPrint::Register(qtDialogs);
        TLabelReportDlg::Register(qtDialogs);
    }
    // Builds a tag report with the given grid, saves it as "Sheet" and also returns it as CSV. The
    // print dialog is opened by the saved name, the label dialog with the returned line.
    static QString sheet(const char *columns, const char *rows)
    {
        TRuleOrReport report;
        report.Set_IsReport(true);
        report.ReportSetTagLayout(QStringLiteral("mm"));
        report.Set_sReportSetupColumns(QLatin1String(columns));
        report.Set_sReportSetupRows(QLatin1String(rows));
        report.SaveReport(QStringLiteral("Sheet"));
        return report.ToCsv();
    }

    platform::QtDialogService qtDialogs;
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(PrintFormTest, ATagReportChoosesItsFirstTagOnTheSheetPicture)
{
    sheet("3", "4");
    // Set inside the callback and checked at the end, so the test cannot pass when the callback
    // never ran.
    bool checked = false;
    WhenModal([&checked](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print"));
        EXPECT_TRUE(Child<QGroupBox>(dialog, "GroupBoxTags")->isEnabled());
        EXPECT_FALSE(Child<QGroupBox>(dialog, "GroupBoxMargins")->isEnabled());
        auto *grid = Child<TSheetGrid>(dialog, "LblReportGrid");
        // Three columns of 50 and four rows of 43, plus 2 each way: 3 * 50 + 2 = 152 and 4 * 43 +
        // 2 = 174.
        EXPECT_EQ(grid->size(), QSize(152, 174));
        // The third cell of the second row.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(2 * 50 + 20, 43 + 20));
        const QImage picture = grid->grab().toImage();
        // Tags count from zero, row by row, so the clicked cell is 1 * 3 + 2 = 5. The first cell
        // of the second row, 3, comes before it and has the "before" colour; the first cell of the
        // third row, 6, stays white.
        EXPECT_EQ(picture.pixelColor(2 * 50 + 20, 43 + 20), kPrintCellChosen);
        EXPECT_EQ(picture.pixelColor(20, 43 + 20), kPrintCellBefore);
        EXPECT_EQ(picture.pixelColor(20, 2 * 43 + 20), QColor(Qt::white));
        auto &form = *static_cast<TFormPrint *>(dialog);
        EXPECT_EQ(form.Model().FirstTag(), 5);
        checked = true;
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    DoPrintReportDialog(QStringLiteral("Sheet"));
    EXPECT_TRUE(checked);
}

TEST_F(PrintFormTest, SwitchingToInchesConvertsTheMarginsAndClosingStoresThem)
{
    IniProgram().PrinterMmOrInches = QStringLiteral("mm");
    // 25.4 mm is exactly one inch, so the switch gives "1.00". Switching back gives "25.40" and
    // not the original "25.4", because converted values are written with two decimals.
    IniProgram().PrinterLeftMarginMm = QStringLiteral("25.4");
    IniProgram().PrinterPageSize = QStringLiteral("Default");
    WhenModal([](QWidget *dialog) {
        auto *left = Child<QLineEdit>(dialog, "sRepSetupCustomPaperLeft");
        EXPECT_TRUE(Child<QGroupBox>(dialog, "GroupBoxMargins")->isEnabled());
        EXPECT_EQ(left->text(), QStringLiteral("25.4"));
        Child<QRadioButton>(dialog, "RadioInches")->click();
        EXPECT_EQ(left->text(), QStringLiteral("1.00"));
        Child<QRadioButton>(dialog, "RadioMillimeters")->click();
        EXPECT_EQ(left->text(), QStringLiteral("25.40"));
        left->setText(QStringLiteral("12.5"));
        // CancelBtn ends the dialog but does not discard the edits: the margin typed just before
        // is expected in the settings afterwards.
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    DoPrintReportDialog(kReportCellarSummary);
    EXPECT_EQ(IniProgram().PrinterLeftMarginMm, QStringLiteral("12.5"));
    EXPECT_EQ(IniProgram().PrinterPageSize, QStringLiteral("A4")) << "\"Default\" paper is stored as A4";
}

TEST_F(PrintFormTest, TheLabelDialogGivesTheClickedPositionAndTheBorderChoice)
{
    const QString line = sheet("4", "14");
    WhenModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select First Tag"));
        auto *grid = Child<TSheetGrid>(dialog, "LblReportGrid");
        // Here the cells are 32 by 12, again with 2 added: 4 * 32 + 2 = 130 and 14 * 12 + 2 = 170.
        EXPECT_EQ(grid->size(), QSize(130, 170));
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(32 + 10, 2 * 12 + 5));
        EXPECT_EQ(grid->grab().toImage().pixelColor(32 + 10, 2 * 12 + 5), kLblReportChosen);
        Child<QCheckBox>(dialog, "CheckBoxShowBorder")->setChecked(true);
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    const QString chosen = DoLblReportDialog(line);
    // The click fell in column 1 of row 2, both counted from zero, so the stored position is 2 * 4
    // + 1 = 9.
    EXPECT_EQ(RuleCsvGetItem(chosen, 20 + SetupItem::Startlabel), QStringLiteral("9"));

    // Cancelling gives an empty string, which a caller can tell from the changed report line that
    // OK returns.
    WhenModal([](QWidget *dialog) { Child<QPushButton>(dialog, "CancelBtn")->click(); });
    EXPECT_TRUE(DoLblReportDialog(line).isEmpty());
}

// The selected wines' tags: Preview opens the preview over the print dialog, which then closes and is
// deleted; the preview stays open over the window the dialog was asked from, still modal to it.
TEST_F(PrintFormTest, ASelectedTagsPreviewOutlivesThePrintDialog)
{
    TPreviewService previews;
    TReportPreviewSeam::Scoped scopedPreviews{&previews};
    QWidget owner;
    owner.show();
    owner.activateWindow();
    // The print call below is given no window, so the owner has to be the active one before it
    // starts; the preview is later expected to have it as parent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    TListRecord bottle;
    bottle.Set_sWinery(QStringLiteral("Hill"));
    bottle.Set_sQty(QStringLiteral("1"));
    bottle.Set_sWineRackTags(QStringLiteral("4711"));
    TListCellar chosen;
    chosen.Add(bottle, 1, QStringLiteral("*"));
    QPointer<QWidget> print;
    WhenModal([&print](QWidget *dialog) {
        print = dialog;
        ASSERT_EQ(dialog->objectName(), QStringLiteral("TFormPrint"));
        // Nothing else closes the print dialog here: the Preview button itself has to end it, or
        // the call below would not return.
        Child<QPushButton>(dialog, "PreviewButton")->click();
    });
    DoPrintDialogSelectedTags(chosen);
    EXPECT_TRUE(print.isNull()) << "the print dialog closed and is deleted";

    QPointer<TPreviewForm> preview;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TPreviewForm *>(w); form != nullptr && form->isVisible()) preview = form;
    ASSERT_FALSE(preview.isNull()) << "the preview outlives the print dialog";
    // Qt deletes children with their parent, so a preview still belonging to the print dialog
    // would have gone with it. Having the owner as parent is what keeps it alive.
    EXPECT_EQ(preview->parentWidget(), &owner);
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QApplication::activeModalWidget(), preview.data());
    EXPECT_GE(preview->PageCount(), 1);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

} // namespace
