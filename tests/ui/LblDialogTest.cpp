/*
 * Drives the label designer with synthetic mouse events and button clicks and checks that the
 * edits reach the stored definition. The designer works on the shared LblDialogState, so a test
 * fills the definition before it creates the dialog and reads the fields back from the same place
 * afterwards. Most tests show the dialog directly, while the closing test goes through
 * LblDialogEdit and a modal script, which also covers the way back into the caller's line.
 */
#include "forms/fLblDialog.h"

#include "ModalDriver.h"
#include "forms/LblCanvas.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/DoLblDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace
{

// The designer shown for real; what it asks on top answered by the script.
class TLiveFormScriptedQuestions : public platform::DialogService
{
public:
    // Chosen by form name: the designer goes to the Qt service and opens as a real window, and any
    // other request goes to the script, so a message raised while the designer is open cannot
    // block the test.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        return request.formName == QLatin1String(kLabelDlgForm.name) ? forms.Run(request) : script.Run(request);
    }
    bool ShowsEarlyMessages() const override { return true; }
    platform::QtDialogService forms;
    platform::ScriptedDialogs script;
};

// The button that caused the event and the buttons held are separate. A drag step has no causing
// button but the left one held, and a release has the left one as its cause and none held. The
// position is local to the widget and is also mapped to the screen, so a widget that moves under
// the pointer gets consistent values.
void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

// Reads the stored definition again on each call, so it shows what was saved and not what the box
// displays. Both indexes start at zero, and a field past the end gives an empty text.
QString fieldItem(int field, int item)
{
    QStringList fields;
    StrListFromCSV(LblDialogState().Definition.sReportFieldListCsv(), fields);
    return StrCSVItem(item, fields.value(field));
}

class LblDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLabelDlg::Register(service.forms);
        // The state is global and outlives a test, so units and size are set afresh for each one.
        TRuleOrReport &d = LblDialogState().Definition;
        d.Set_sReportSetupUnits(QStringLiteral("M"));
        d.Set_sReportSetupHeight(QStringLiteral("72.00"));
        d.Set_sReportSetupWidth(QStringLiteral("54.00"));
    }

    static void setFields(const QStringList &fields)
    {
        // A field is itself a comma-separated text, so the list goes through StrListToCSV rather
        // than a plain join, which would run the fields together.
        LblDialogState().Definition.Set_sReportFieldListCsv(StrListToCSV(fields));
    }

    TLiveFormScriptedQuestions service;
    platform::TDialogSeam::Scoped scoped{&service};
};

TEST_F(LblDialogTest, DraggingAFieldBoxByItsRightEdgeWidensIt)
{
    setFields({QStringLiteral("Winery,102,20,L,10,10,,10,")});
    TLabelDlg dialog;
    dialog.show();
    QLabel *box = dialog.FieldBox(0);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->objectName(), QStringLiteral("Label1"));
    enter(box);
    // Hovering near the right edge with no button held already changes the cursor, which tells
    // that a press at this spot will resize the box and not move it.
    mouse(box, QEvent::MouseMove, {95, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(box->cursor().shape(), Qt::SizeHorCursor);
    mouse(box, QEvent::MouseButtonPress, {95, 5}, Qt::LeftButton, Qt::LeftButton);
    // The pointer goes 25 pixels to the right. The stored width of 102 plus 25 would be 127, but
    // the box is expected to end at 125, and the release stores that same width.
    mouse(box, QEvent::MouseMove, {120, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(box->width(), 125);
    mouse(box, QEvent::MouseButtonRelease, {120, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fieldItem(0, FieldItem::Width), QStringLiteral("125"));
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LblDialogTest, MovingAFieldBoxMovesItsStoredPlace)
{
    setFields({QStringLiteral("Winery,60,20,L,10,10,,10,")});
    TLabelDlg dialog;
    dialog.show();
    QLabel *box = dialog.FieldBox(0);
    enter(box);
    mouse(box, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // Pressed at (5, 5) and moved to (25, 35), the box shifts by (20, 30), from (10, 10) to (30,
    // 40).
    mouse(box, QEvent::MouseMove, {25, 35}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(box->pos(), QPoint(30, 40));
    // The box has followed the pointer, so in its own coordinates the pointer is back at (5, 5).
    mouse(box, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fieldItem(0, FieldItem::Left), QStringLiteral("30"));
    EXPECT_EQ(fieldItem(0, FieldItem::Top), QStringLiteral("40"));
}

TEST_F(LblDialogTest, DroppedBarcodePictureStoresItsCentre)
{
    setFields({QStringLiteral("Tag,102,20,L,100,200,Barcode:,10,")});
    TLabelDlg dialog;
    dialog.show();
    QLabel *barcode = dialog.BarcodePicture();
    ASSERT_TRUE(barcode->isVisible());
    ASSERT_EQ(barcode->width(), 107);
    mouse(barcode, QEvent::MouseButtonPress, {10, 5}, Qt::LeftButton, Qt::LeftButton);
    // The stored left of 100 is the centre of a picture 107 wide, so it starts at 100 - 53 = 47.
    // Moving 13 to the right puts its edge at 60, and the release stores 60 + 53 = 113.
    mouse(barcode, QEvent::MouseMove, {23, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(barcode->x(), 60);
    mouse(barcode, QEvent::MouseButtonRelease, {10, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fieldItem(0, FieldItem::Left), QStringLiteral("113"));
    EXPECT_EQ(barcode->x(), 60);
}

TEST_F(LblDialogTest, TwentyFieldsDisableTheInsertButtonsAndTheCanvasMenuRefuses)
{
    QStringList twenty;
    for (int i = 0; i < kLblMaxFields; ++i)
        twenty << QStringLiteral("Text:%1,20,20,L,0,%2,,10,").arg(i).arg(i * 12);
    setFields(twenty);
    TLabelDlg dialog;
    dialog.show();
    for (const char *name : {"SpeedButtonInsertField", "SpeedButtonInsertText", "SpeedButtonInsertBarcode"})
        EXPECT_FALSE(Child<QAbstractButton>(&dialog, name)->isEnabled()) << name;
    auto *menu = Child<QMenu>(&dialog, "CanvasMenu");
    ASSERT_NE(menu, nullptr);
    // The menu entry stays enabled at the limit, since trigger does nothing on a disabled action.
    // The limit therefore has to be checked again when the entry is used, and the refusal arrives
    // at the script.
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("Insert Field")) action->trigger();
    ASSERT_EQ(service.script.asked().size(), 1);
    EXPECT_EQ(service.script.asked().at(0).text, QStringLiteral("Sorry, you cannot add any more fields"));
    EXPECT_EQ(LblDialogFieldCount(), kLblMaxFields);
}

TEST_F(LblDialogTest, CloseTakesTheEditedLayoutIntoTheLineAndTheDefaultTag)
{
    // Emptied so that the last check proves the default was written by this close.
    IniProgram().TagDefaultFieldsPrintable.clear();
    TRuleOrReport definition;
    definition.Set_sName(QStringLiteral("My Tags"));
    definition.Set_sReportType(kReportTypeWineTags);
    definition.Set_sReportSetup(QStringLiteral("M,72.00,54.00,0,0,0,24.50,3,4,0,,,Y"));
    definition.Set_sReportFieldListCsv(StrListToCSV({QStringLiteral("Winery,60,20,L,10,10,Arial,10,")}));
    QString line = definition.ToCsv();
    // Both flags start as the opposite of what is expected, so the test fails if the script does
    // not run.
    bool outlineBefore = false;
    bool outlineAfter = true;
    WhenModal([&](QWidget *dialog) {
        auto *width = Child<QLineEdit>(dialog, "LblWidth");
        outlineBefore = Child<QAbstractButton>(dialog, "SpeedButtonTagOutline")->isEnabled();
        width->setText(QStringLiteral("55"));
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand to make the dialog take the new width.
        emit width->textEdited(width->text());
        outlineAfter = Child<QAbstractButton>(dialog, "SpeedButtonTagOutline")->isEnabled();
        // Agrees with 96 pixels to the inch: 55 / 25.4 * 96 = 207.9, rounded to 208.
        EXPECT_EQ(dialog->findChild<TLblCanvas *>()->width(), 208);
        Child<QPushButton>(dialog, "ButtonClose")->click();
    });
    EXPECT_TRUE(LblDialogEdit(BlankCellarRecord(), line, true));
    EXPECT_TRUE(outlineBefore);
    EXPECT_FALSE(outlineAfter);
    TRuleOrReport edited;
    edited.FromCsv(line);
    EXPECT_EQ(edited.sReportSetupWidth(), QStringLiteral("55"));
    // The offset was not edited, so it has to survive the trip through the dialog.
    EXPECT_EQ(edited.sReportSetupOffsetLeft(), QStringLiteral("24.50"));
    EXPECT_EQ(edited.iReportFieldCount(), 1);
    EXPECT_EQ(IniProgram().TagDefaultFieldsPrintable, line);
}

TEST_F(LblDialogTest, UnitButtonsConvertTheShownSizes)
{
    // Replaces the metric setup before the dialog is created, so that it opens with inches
    // selected.
    LblDialogState().Definition.Set_sReportSetupUnits(QStringLiteral("I"));
    LblDialogState().Definition.Set_sReportSetupHeight(QStringLiteral("2.83"));
    LblDialogState().Definition.Set_sReportSetupWidth(QStringLiteral("2.13"));
    TLabelDlg dialog;
    dialog.show();
    auto *width = Child<QLineEdit>(&dialog, "LblWidth");
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "RadioInches")->isChecked());
    Child<QRadioButton>(&dialog, "RadioMillimeters")->click();
    // 2.13 * 25.4 = 54.102, shown with two decimals. Going back, 54.10 / 25.4 = 2.1299 rounds to
    // 2.13, so the pair of clicks loses nothing here.
    EXPECT_EQ(width->text(), QStringLiteral("54.10"));
    Child<QRadioButton>(&dialog, "RadioInches")->click();
    EXPECT_EQ(width->text(), QStringLiteral("2.13"));
    // 2.13 * 96 = 204.48, which gives 204 whole pixels.
    EXPECT_EQ(dialog.Canvas()->width(), 204);
}

} // namespace
