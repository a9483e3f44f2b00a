/*
 * Drives the tag and label designer without a window: a test fills the shared LblDialogState,
 * calls the function that a click, a drag or the timer would call, and reads back the model and
 * the report definition. Questions to the user are answered by scripted dialogs, so an answer has
 * to be queued before the call that asks. Lengths move between the setup's inches or millimetres
 * and canvas pixels at 96 to the inch, and are kept as text in nested CSV lines. IniProgram holds
 * the default layouts for tags and labels, which the designer reads and writes back. The last
 * tests take layouts through template files and compare the bytes.
 */
#include "reports/DoLblDialog.h"

#include "FieldPickAnswer.h"
#include "TestHome.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/DialogService.h"
#include "reports/TRuleOrReportClass.h"
#include "reports/TagTemplateFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

QStringList csv(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// The designer as the shown form leaves it: boxes bound, a definition with a setup.
class DoLblDialogTest : public ::testing::Test
{
protected:
    // The tests call the designer directly and no form binds the boxes, so the flag is set by
    // hand. The template round trip turns it off again on purpose.
    void SetUp() override { LblDialogState().Model.boxesBound = true; }

    // The order of units, height and width is that of the setup text, where "M,72.00,54.00" is a
    // tag 54 mm wide. The canvas does not follow until LblDialogDraw is called.
    static void setSetup(const QString &units, const QString &height, const QString &width)
    {
        TRuleOrReport &d = LblDialogState().Definition;
        d.Set_sReportSetupUnits(units);
        d.Set_sReportSetupHeight(height);
        d.Set_sReportSetupWidth(width);
    }

    static QStringList fields() { return csv(LblDialogState().Definition.sReportFieldListCsv()); }
    // A field is itself a CSV line inside the list: the name comes first, then the width; left,
    // top and font name are the fifth, sixth and seventh items. An index past the end reads an
    // empty line instead of failing, so compare the number of fields where that matters.
    static QString field(int i, int item) { return StrCSVItem(item, fields().value(i)); }
    static void setFields(const QStringList &list)
    {
        LblDialogState().Definition.Set_sReportFieldListCsv(StrListToCSV(list));
    }

    platform::ScriptedDialogs dialogs;
    // Must stay below the dialogs. Members are destroyed in reverse order, so the scope that holds
    // the pointer ends before the object it points to.
    platform::TDialogSeam::Scoped scoped{&dialogs};
};

TEST_F(DoLblDialogTest, CanvasFollowsTheSetupAndOnlyTheTagSizeEnablesTheOutline)
{
    // The canvas is the size at 96 pixels to the inch, rounded to the nearest pixel: 54 mm is 54 /
    // 25.4 * 96 = 204.09, so 204, while 55 mm is 207.87, so 208. 1.5 inches give 144.
    const struct {
        const char *name;
        bool tagKind;
        const char *units, *height, *width;
        int canvasWidth, canvasHeight;
        bool outline;
        QString picture;
    } cases[] = {
        {"tag of 54 by 72 mm", true, "M", "72.00", "54.00", 204, 272, true, kLblTagShapePicture},
        {"tag 55 mm wide", true, "M", "72.00", "55.00", 208, 272, false, kLblNoTagPicture},
        {"1.5 inches wide", true, "I", "2.83", "1.5", 144, 272, false, kLblNoTagPicture},
        {"40 mm wide", true, "M", "72", "40", 151, 272, false, kLblNoTagPicture},
        // A label shows the plain picture and leaves the button as it was (here: enabled by the reset).
        {"label of 54 by 72 mm", false, "M", "72.00", "55.00", 208, 272, true, kLblNoTagPicture},
    };
    for (const auto &c : cases) {
        // A fresh model keeps the outline flag of one case from reaching the next, which the label
        // case depends on. It also replaces the model SetUp prepared, so the bound flag has to be
        // set again.
        LblDialogState().Model = TLabelDlgModel{};
        LblDialogState().Model.boxesBound = true;
        LblDialogState().TagKind = c.tagKind;
        setSetup(QString::fromLatin1(c.units), QString::fromLatin1(c.height), QString::fromLatin1(c.width));
        LblDialogDraw();
        const TLabelDlgModel &m = LblDialogState().Model;
        EXPECT_EQ(m.canvasWidth, c.canvasWidth) << c.name;
        EXPECT_EQ(m.canvasHeight, c.canvasHeight) << c.name;
        EXPECT_EQ(m.tagOutlineEnabled, c.outline) << c.name;
        EXPECT_EQ(m.tagImage, c.picture) << c.name;
    }
}

TEST_F(DoLblDialogTest, SizesThatAreTooSmallOrNoNumbersKeepTheCanvas)
{
    LblDialogState().Model.screenWidth = 1024;
    LblDialogState().Model.screenHeight = 768;
    // A text that is no number, a size of about 10 by 38 pixels, and one of 96000 pixels, far
    // beyond the screen set above, are all turned down. The canvas then keeps the 204 by 272 it
    // started with.
    const struct {
        const char *height, *width;
    } cases[] = {{"abc", "x"}, {"0.1", "0.4"}, {"1000", "1000"}};
    for (const auto &c : cases) {
        setSetup(QStringLiteral("I"), QString::fromLatin1(c.height), QString::fromLatin1(c.width));
        LblDialogDraw();
        EXPECT_EQ(LblDialogState().Model.canvasWidth, 204) << c.width;
        EXPECT_EQ(LblDialogState().Model.canvasHeight, 272) << c.height;
    }
}

TEST_F(DoLblDialogTest, SwitchingUnitsConvertsTheSetupBothWays)
{
    // 2.13 inches are 54.102 mm, stored with two decimals as 54.10, and going back 54.10 / 25.4
    // rounds to 2.13 again. Columns are a count, not a length, and must come through unchanged.
    setSetup(QStringLiteral("I"), QStringLiteral("2.83"), QStringLiteral("2.13"));
    LblDialogState().Definition.Set_sReportSetupOffsetLeft(QStringLiteral("1"));
    LblDialogState().Definition.Set_sReportSetupColumns(QStringLiteral("3"));
    LblDialogSwitchUnits();
    const TRuleOrReport &d = LblDialogState().Definition;
    EXPECT_EQ(d.sReportSetupUnits(), QStringLiteral("M"));
    EXPECT_EQ(d.sReportSetupWidth(), QStringLiteral("54.10"));
    EXPECT_EQ(d.sReportSetupOffsetLeft(), QStringLiteral("25.40"));
    EXPECT_EQ(d.sReportSetupColumns(), QStringLiteral("3"));
    EXPECT_TRUE(LblDialogState().Model.millimeters);
    EXPECT_EQ(LblDialogState().Model.LblWidth, QStringLiteral("54.10"));
    // d refers to the live definition, so it shows the second switch without being fetched again.
    LblDialogSwitchUnits();
    EXPECT_EQ(d.sReportSetupUnits(), QStringLiteral("I"));
    EXPECT_EQ(d.sReportSetupWidth(), QStringLiteral("2.13"));
    EXPECT_FALSE(LblDialogState().Model.millimeters);
}

TEST_F(DoLblDialogTest, DefaultLabelButtonBuildsTheFourByFourteenLabel)
{
    // Chosen first because the lengths expected below are in millimetres. Across, 5 + 4 * 48 + 3 *
    // 3 make 206 mm, and down, 10 + 14 * 20 + 13 * 0.25 make 293.25 mm, which fits an A4 sheet of
    // 210 by 297.
    LblDialogState().Model.millimeters = true;
    LblDialogDefaultLabelClick();
    const TRuleOrReport &d = LblDialogState().Definition;
    EXPECT_EQ(d.sReportSetupColumns(), QStringLiteral("4"));
    EXPECT_EQ(d.sReportSetupRows(), QStringLiteral("14"));
    EXPECT_EQ(d.sReportSetupWidth(), QStringLiteral("48.00"));
    EXPECT_EQ(d.sReportSetupHeight(), QStringLiteral("20.00"));
    EXPECT_EQ(d.sReportSetupGapWidth(), QStringLiteral("3.00"));
    EXPECT_EQ(d.sReportSetupGapHeight(), QStringLiteral("0.25"));
    EXPECT_EQ(d.sReportSetupOffsetLeft(), QStringLiteral("5.00"));
    EXPECT_EQ(d.sReportSetupOffsetTop(), QStringLiteral("10.00"));
    EXPECT_EQ(d.sReportSetupIsLabel(), QStringLiteral("Y"));
    EXPECT_TRUE(d.sReportSetupIsTag().isEmpty());
    QStringList names;
    for (const QString &f : fields())
        names << StrCSVItem(FieldItem::Name, f);
    // "Tag" stands twice: once as printed text and once as the barcode. The names are equal, so
    // the prefix in the font name is what tells the barcode apart.
    EXPECT_EQ(names, (QStringList{"Vintage", "Winery", "Label", "Variety", "Tag", "Tag"}));
    EXPECT_EQ(field(5, FieldItem::Fontname), kLblBarcodePrefix);
    // The barcode's left is its centre: P(22) = 83 pixels.
    EXPECT_EQ(field(5, FieldItem::Left), QStringLiteral("83"));
    EXPECT_EQ(LblDialogState().BarcodeField, 5);
    EXPECT_FALSE(LblDialogState().TagKind);
    EXPECT_FALSE(LblDialogState().Model.tagOutlineEnabled);
    // Building the label also makes it the default for labels at once, and its left offset is kept
    // in a setting of its own.
    EXPECT_EQ(IniProgram().TagDefaultFieldsAdhesive, d.ToCsv());
    EXPECT_EQ(IniProgram().TagPageLeftOffsetAdhesive, QStringLiteral("5.00"));
}

TEST_F(DoLblDialogTest, NewTagBuildsTheBuiltInTagWithTheBarcodeAboveTheBottom)
{
    LblDialogState().Model.millimeters = true;
    LblDialogNewTag();
    EXPECT_EQ(LblDialogState().Model.canvasWidth, 204);
    EXPECT_EQ(LblDialogState().Model.canvasHeight, 272);
    // The built-in tag has its barcode as the first field, where the label above has it as the
    // last. Code that needs the barcode cannot count on a fixed position.
    EXPECT_EQ(fields().size(), 7);
    EXPECT_EQ(field(0, FieldItem::Name), QStringLiteral("Tag"));
    EXPECT_EQ(field(0, FieldItem::Fontname), kLblBarcodePrefix);
    // The barcode's top is measured up from the lower edge: canvas height less the height of the
    // picture and a margin of 5 pixels.
    EXPECT_EQ(field(0, FieldItem::Top), QString::number(272 - kLblBarcodeHeight - 5));
    EXPECT_EQ(field(1, FieldItem::Left), QString::number(LblMmToPixels(14)));
    EXPECT_EQ(field(1, FieldItem::Fontsize), QStringLiteral("18"));
    EXPECT_EQ(LblDialogState().Definition.sReportSetupOffsetLeft(), QStringLiteral("24.50"));
    EXPECT_TRUE(LblDialogState().TagKind);
    // A tag goes into the printable default, while the label button writes the adhesive one.
    EXPECT_EQ(IniProgram().TagDefaultFieldsPrintable, LblDialogState().Definition.ToCsv());
}

TEST_F(DoLblDialogTest, ASizeOfZeroGetsTheTagPageAndNewTagHalfASecondLater)
{
    setSetup(QStringLiteral("I"), QStringLiteral("0"), QStringLiteral("2.13"));
    // With no layout of the user's stored, the new tag is the built-in one, which is where the 7
    // fields at the end come from.
    IniProgram().TagDefaultFieldsPrintable.clear();
    // The height of 0 makes the designer drop the given setup, units included, for the tag page in
    // millimetres. The fields are put off: until the timer ticks there is just the pending flag
    // and an empty list.
    LblDialogShow();
    EXPECT_TRUE(LblDialogState().Model.millimeters);
    EXPECT_EQ(LblDialogState().Definition.sReportSetupHeight(), QStringLiteral("72.00"));
    EXPECT_EQ(LblDialogState().Model.canvasWidth, 204);
    EXPECT_TRUE(LblDialogState().PendingNewTag);
    EXPECT_EQ(LblDialogFieldCount(), 0);
    // The tick is called directly, so the test does not wait. It clears the flag and builds the
    // tag.
    LblDialogTimerTick();
    EXPECT_FALSE(LblDialogState().PendingNewTag);
    EXPECT_EQ(LblDialogFieldCount(), 7);
}

TEST_F(DoLblDialogTest, NewTagTakesTheUsersDefaultWithTheReportsOwnFilter)
{
    TRuleOrReport mine;
    mine.Set_sName(QStringLiteral("Mine"));
    mine.Set_sFilterCsv(QStringLiteral("Winery,=,Elsewhere,And"));
    // Height first, then width, so the 40.00 expected below is the width of this layout and not of
    // the 54.00 wide setup it replaces.
    mine.Set_sReportSetup(QStringLiteral("M,30.00,40.00"));
    mine.Set_sReportFieldListCsv(StrListToCSV({QStringLiteral("Vintage,40,20,L,5,5,,12,B")}));
    IniProgram().TagDefaultFieldsPrintable = mine.ToCsv();
    setSetup(QStringLiteral("M"), QStringLiteral("72.00"), QStringLiteral("54.00"));
    // The filter and the one-record choice belong to the report being edited, the rest to the
    // layout. Both are set to values the layout lacks, so it shows which side each result came
    // from.
    LblDialogState().Definition.Set_sFilterCsv(QStringLiteral("Stock,>,0,And"));
    LblDialogState().OneRecordOnly = true;
    LblDialogNewTag();
    const TRuleOrReport &d = LblDialogState().Definition;
    EXPECT_EQ(d.sReportSetupWidth(), QStringLiteral("40.00"));
    EXPECT_EQ(d.sFilterCsv(), QStringLiteral("Stock,>,0,And"));
    EXPECT_EQ(d.sReportOptionOneRecordOnly(), QStringLiteral("Y"));
    EXPECT_EQ(field(0, FieldItem::Name), QStringLiteral("Vintage"));
    // The layout becomes the default again, with the report's filter.
    TRuleOrReport stored;
    stored.FromCsv(IniProgram().TagDefaultFieldsPrintable);
    EXPECT_EQ(stored.sFilterCsv(), QStringLiteral("Stock,>,0,And"));
}

TEST_F(DoLblDialogTest, DefaultLayoutFillsAnEmptySettingAndLeavesTheDesignerAlone)
{
    // Gives the designer a state that building a layout could disturb. The whole definition is
    // compared as text afterwards, so a change to any item in it is noticed.
    LblDialogState().LastField = 3;
    setFields({QStringLiteral("Winery,50,20,L,1,1,,10,")});
    const QString before = LblDialogState().Definition.ToCsv();
    // The marker stands for a label not built yet. It counts as empty and is replaced by the
    // finished layout, which is both stored and returned.
    IniProgram().TagDefaultFieldsAdhesive = kLblDefaultLabelMarker;

    const QString label = LblDialogDefaultLayout(true);
    EXPECT_EQ(label, IniProgram().TagDefaultFieldsAdhesive);
    TRuleOrReport built;
    built.FromCsv(label);
    EXPECT_EQ(built.sReportType(), kReportTypeWineTags);
    EXPECT_EQ(built.sReportSetupRows(), QStringLiteral("14"));
    EXPECT_EQ(built.iReportFieldCount(), 6);
    EXPECT_TRUE(LblDialogDefaultLayout(false).contains(QStringLiteral("Barcode:")));

    EXPECT_EQ(LblDialogState().Definition.ToCsv(), before);
    EXPECT_EQ(LblDialogState().LastField, 3);
    // A layout already chosen is given as it is.
    IniProgram().TagDefaultFieldsPrintable = QStringLiteral("Mine");
    EXPECT_EQ(LblDialogDefaultLayout(false), QStringLiteral("Mine"));
}

TEST_F(DoLblDialogTest, EnteredLengthsAreStoredInCanvasPixels)
{
    // 25.4 mm and 1 inch are the same length and both give 96 pixels. In the cancelled case the
    // field is 48 pixels wide, so the question shows 0.50, and that value is converted back to
    // 48.00 while the typed 7 is ignored.
    const struct {
        const char *name;
        bool millimeters;
        int result;
        const char *typed;
        const char *stored;
    } cases[] = {
        {"25.4 mm", true, platform::mrOk, "25.4", "96.00"},
        {"1 inch", false, platform::mrOk, "1", "96.00"},
        // Cancel answers the value shown, converted back.
        {"cancelled in inches", false, platform::mrCancel, "7", "48.00"},
    };
    for (const auto &c : cases) {
        setFields({QStringLiteral("Winery,48,20,L,0,0,,10,")});
        LblDialogState().Model.millimeters = c.millimeters;
        LblDialogState().LastField = 0;
        // Forgets the question of the case before, so that the count of one below holds for each
        // case by itself.
        dialogs.clear();
        dialogs.answer(c.result, QString::fromLatin1(c.typed));
        LblDialogFieldWidth();
        ASSERT_EQ(dialogs.asked().size(), 1) << c.name;
        EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Enter Field Width")) << c.name;
        EXPECT_EQ(field(0, FieldItem::Width), QString::fromLatin1(c.stored)) << c.name;
    }
    // After the loop the dialogs still hold the last case, the cancelled one, with the value it
    // offered for editing.
    EXPECT_EQ(dialogs.asked().at(0).editText, QStringLiteral("0.50"));
}

TEST_F(DoLblDialogTest, TwentyFieldsDisableInsertingUntilOneIsRemoved)
{
    setSetup(QStringLiteral("M"), QStringLiteral("72.00"), QStringLiteral("54.00"));
    QStringList twenty;
    // Numbering the texts and spacing them 10 pixels apart gives every field its own name and top.
    for (int i = 0; i < kLblMaxFields; ++i)
        twenty << QStringLiteral("Text:%1,20,20,L,0,%2,,10,").arg(i).arg(i * 10);
    setFields(twenty);
    LblDialogDraw();
    EXPECT_FALSE(LblDialogState().Model.insertEnabled);

    // Called although inserting is disabled: the function checks the limit itself, shows a message
    // and leaves the list alone.
    LblDialogCanvasInsertField();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).kind, platform::DialogKind::Message);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Sorry, you cannot add any more fields"));
    EXPECT_EQ(fields().size(), kLblMaxFields);

    // Removal acts on the field touched last. It also enables inserting again without the test
    // drawing anew.
    LblDialogState().LastField = 4;
    LblDialogRemoveField();
    EXPECT_EQ(fields().size(), kLblMaxFields - 1);
    EXPECT_TRUE(LblDialogState().Model.insertEnabled);
}

TEST_F(DoLblDialogTest, InsertedFieldsTakeTheirKindAsFontName)
{
    LblDialogState().InsertX = 30;
    LblDialogState().InsertY = 40;
    // The answer is queued before the call, since the insertion asks for the field and goes on
    // with the reply at once.
    AnswerFieldPick(dialogs, QStringLiteral("Winery"));
    LblDialogCanvasInsertField();
    TFieldSelectModel typed;
    typed.freeText = QStringLiteral("Cellar of Ann");
    dialogs.answerForm(kDlgFieldSelectForm, platform::mrOk, typed);
    LblDialogInsertTextClick();
    ASSERT_EQ(fields().size(), 2);
    // The insert position becomes left 30 and top 40. The font name between the two commas stays
    // empty, as for every plain field; the fixed text below gets its prefix there.
    EXPECT_EQ(fields().at(0), QStringLiteral("Winery,102,68,L,30,40,,10,"));
    EXPECT_EQ(field(1, FieldItem::Name), QStringLiteral("Text:Cellar of Ann"));
    EXPECT_EQ(field(1, FieldItem::Fontname), kLblTextPrefix);
    // A fixed text shows its words only, an ampersand once.
    EXPECT_EQ(LblDialogState().Model.boxes[1].text, QStringLiteral("Cellar of Ann"));
    // This field has no prefix in its font name, yet it is shown as a fixed text. The prefix of
    // the name is enough for that.
    setFields({QStringLiteral("Text:Fish & Chips,100,20,L,0,0,,10,")});
    LblDialogDraw();
    EXPECT_EQ(LblDialogState().Model.boxes[0].text, QStringLiteral("Fish & Chips"));
}

TEST_F(DoLblDialogTest, OnlyTheToolButtonAsksBeforeRemovingTheBarcode)
{
    const QString barcode = QStringLiteral("Tag,102,20,L,102,247,Barcode:,10,");
    setFields({barcode});
    LblDialogDraw();
    // With a barcode in the list the insert command works as a switch and takes it out. Cancel
    // leaves the field in place, OK removes it.
    dialogs.answer(platform::mrCancel);
    LblDialogInsertBarcodeClick();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).number, 29);
    EXPECT_EQ(fields().size(), 1);
    dialogs.answer(platform::mrOk);
    LblDialogInsertBarcodeClick();
    EXPECT_TRUE(fields().isEmpty());

    setFields({barcode});
    LblDialogDraw();
    // Clears the two questions asked above, so that the empty list below speaks for the canvas
    // command alone.
    dialogs.clear();
    LblDialogCanvasInsertBarcode();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(fields().isEmpty());
    EXPECT_FALSE(LblDialogState().Model.barcodeVisible);
}

TEST_F(DoLblDialogTest, DraggingAFieldsRightEdgeSetsItsWidth)
{
    setFields({QStringLiteral("Winery,102,20,L,10,10,,10,")});
    LblDialogDraw();
    // Entering comes first: it makes the field the current one, which the moves and the press then
    // work on. Releasing the button sets the current field back to -1 and remembers it as the
    // last.
    LblDialogFieldMouseEnter(0);
    // Positions are measured inside the box. 95 of 102 is close enough to the right edge to get
    // the sizing cursor, so the press that follows starts a resize and not a move.
    LblDialogFieldMouseMove(0, 95, 5, false);
    EXPECT_EQ(LblDialogState().Model.boxes[0].cursor, TLblCursor::SizeWE);
    LblDialogFieldMouseDown(0, 95, 5);
    LblDialogFieldMouseMove(0, 120, 5, true);
    LblDialogFieldMouseUp(0);
    // The pointer ends at 120 and the width at 125, which is not the old 102 plus the 25 pixels
    // moved. The left side stays where it was.
    EXPECT_EQ(field(0, FieldItem::Width), QStringLiteral("125"));
    EXPECT_EQ(field(0, FieldItem::Left), QStringLiteral("10"));
    EXPECT_EQ(LblDialogState().CurrentField, -1);
    EXPECT_EQ(LblDialogState().LastField, 0);
}

TEST_F(DoLblDialogTest, DroppedBarcodeStoresItsCentre)
{
    setFields({QStringLiteral("Tag,102,20,L,100,200,Barcode:,10,")});
    LblDialogDraw();
    // A barcode's stored left is its centre, so the picture begins half its width further left:
    // 100 - 53 = 47.
    ASSERT_EQ(LblDialogState().Model.barcodeLeft, 100 - kLblBarcodeWidth / 2);
    // Pressed at 10 and moved to 23, the picture shifts by 13 pixels to 60. Dropping it adds the
    // half width again, so 60 + 53 = 113 is stored. The vertical position of the pointer does not
    // change, and neither does the top.
    LblDialogBarcodeMouseDown(10, 5, true);
    // The picture's left goes from 47 to 60.
    LblDialogBarcodeMouseMove(23, 5, true);
    EXPECT_EQ(LblDialogState().Model.barcodeLeft, 60);
    LblDialogBarcodeMouseUp();
    EXPECT_EQ(field(0, FieldItem::Left), QStringLiteral("113"));
    EXPECT_EQ(field(0, FieldItem::Top), QStringLiteral("200"));
}

TEST_F(DoLblDialogTest, DraggingTheCanvasEdgeResizesTheSetup)
{
    setSetup(QStringLiteral("M"), QStringLiteral("72.00"), QStringLiteral("54.00"));
    LblDialogDraw();
    // The first move, without the button, passes the right edge of the 204 pixel canvas, as a real
    // pointer would before the press.
    LblDialogPanelMouseMove(200, 50, false);
    LblDialogPanelMouseDown(200, 50);
    LblDialogPanelMouseMove(240, 50, true);
    // 240 pixels are 240 / 96 = 2.5 inches, which is 63.50 mm in the setup's own units.
    EXPECT_EQ(LblDialogState().Definition.sReportSetupWidth(), QStringLiteral("63.50"));
    EXPECT_EQ(LblDialogState().Model.canvasWidth, 240);
    EXPECT_EQ(LblDialogState().Model.positionText, QStringLiteral("Size"));
    // A move without the button ends the resizing.
    LblDialogPanelMouseMove(100, 50, false);
    LblDialogPanelMouseMove(120, 50, true);
    EXPECT_EQ(LblDialogState().Model.canvasWidth, 240);
}

// Opens the designer again from inside its own form, as a second caller would.
class TReenteringDialogs : public platform::ScriptedDialogs
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        // Only the form itself triggers the inner call; messages and questions go straight to the
        // script. The outer designer is still running at this moment, so the inner one has to be
        // refused and its line left as it was.
        if (request.kind == platform::DialogKind::Form) {
            QString inner = QStringLiteral("Inner");
            innerResult = LblDialogEdit(BlankCellarRecord(), inner, true);
            innerLine = inner;
        }
        return platform::ScriptedDialogs::Run(request);
    }
    // Starts as true so that the false expected later proves the inner call was really made.
    bool innerResult = true;
    QString innerLine;
};

TEST(LblDialogEditTest, ClosedByTheCloseBoxOnlyMarksTheLineAsATag)
{
    TReenteringDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    // Emptied first, so that finding it still empty at the end shows that cancelling stores no
    // default.
    IniProgram().TagDefaultFieldsPrintable.clear();
    // The report part is a CSV line within the line, and the setup another one within that, which
    // is why its quotes are doubled.
    QString line = QStringLiteral("My Tags,Y,,,,,---,\"Report Wine Tags,\"\"M,72.00,54.00\"\"\"");
    dialogs.answer(platform::mrCancel);
    EXPECT_FALSE(LblDialogEdit(BlankCellarRecord(), line, true));
    TRuleOrReport definition;
    // Although the edit was cancelled and answered false, the line did change: it now says that it
    // is a tag. The size in it is still the one passed in.
    definition.FromCsv(line);
    EXPECT_EQ(definition.sReportSetupIsTag(), QStringLiteral("Y"));
    EXPECT_EQ(definition.sReportSetupWidth(), QStringLiteral("54.00"));
    EXPECT_TRUE(IniProgram().TagDefaultFieldsPrintable.isEmpty());
    EXPECT_FALSE(dialogs.innerResult);
    EXPECT_EQ(dialogs.innerLine, QStringLiteral("Inner"));
}

TEST(LblDialogEditTest, TheDefaultLabelMarkerStaysAMarker)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    IniProgram().TagDefaultFieldsAdhesive = kLblDefaultLabelMarker;
    // This stored layout carries another report type on purpose. Closing with OK has to bring it
    // back as a wine tag report, while the label marker must not be turned into a built label.
    IniProgram().TagDefaultFieldsPrintable = QStringLiteral("Mine,Y,,,,,---,Report Cellar Contents");
    QString line = QStringLiteral("Tags,Y,,,,,---,\"Report Wine Tags,\"\"M,72.00,54.00\"\"\"");
    dialogs.answer(platform::mrOk);
    ASSERT_TRUE(LblDialogEdit(BlankCellarRecord(), line, true));
    EXPECT_EQ(IniProgram().TagDefaultFieldsAdhesive, kLblDefaultLabelMarker);
    // A stored layout is a tag report's definition.
    TRuleOrReport stored;
    stored.FromCsv(IniProgram().TagDefaultFieldsPrintable);
    EXPECT_EQ(stored.sReportType(), kReportTypeWineTags);
}

TEST(LblDialogEditTest, OneRecordOnlyShowsTheCallersWineAndStopsBrowsing)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    TCellar wine = BlankCellarRecord();
    // An id that the blank record does not have, so that finding it in the sample proves the
    // caller's wine is shown.
    wine.wID = 7;
    // The Y at the end of the last item is the one-record option. It ties the designer to the wine
    // passed in, so there is nothing to browse.
    QString line = QStringLiteral("One,Y,,,,,---,\"Report Wine Tags,\"\"M,72.00,54.00\"\",,NNNNNNY\"");
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(LblDialogEdit(wine, line, false));
    EXPECT_EQ(LblDialogState().SampleRow, 1);
    EXPECT_EQ(LblDialogState().SampleWine.wID, 7);
    EXPECT_FALSE(LblDialogState().Model.browseEnabled);
    EXPECT_FALSE(LblDialogState().PrintTagsByDefault);
}

class TagTemplateTest : public DoLblDialogTest
{
protected:
    // The macro has to be a string literal, because it is joined with the rest of the path at
    // compile time.
    QString fixture() const { return QStringLiteral(BROSK_TEST_DATA "/reports/Printable Tag.tag"); }
    TestHome home;
};

TEST_F(TagTemplateTest, TemplateRoundTripsByteForByte)
{
    const QString copy = home.path() + QStringLiteral("/Copy.tag");
    const std::optional<TTagTemplate> read = TagTemplateRead(fixture());
    // Stops the test here if the file could not be read, since the lines below use the value
    // without asking again.
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isTag);
    ASSERT_TRUE(TagTemplateWrite(copy, *read));
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(fixture()));

    // Through the designer: opened and saved again, before the form binds its boxes.
    LblDialogState().Model.boxesBound = false;
    const QString again = home.path() + QStringLiteral("/Again.tag");
    // For file questions the second value is the path the user would pick. The answers are used up
    // in the order of the calls, first loading, then saving.
    dialogs.answer(platform::mrOk, fixture());
    LblDialogLoadTemplate();
    dialogs.answer(platform::mrOk, again);
    LblDialogSaveTemplate();
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(fixture()));
    EXPECT_EQ(dialogs.asked().at(0).caption, QStringLiteral("Load Tag or Label Template"));
    EXPECT_EQ(dialogs.asked().at(1).caption, QStringLiteral("Save Tag or Label Template"));
    EXPECT_EQ(dialogs.asked().at(1).filter, kTagTemplateFilter);
}

TEST_F(TagTemplateTest, OnlyTheExactKindTagLoadsAsATag)
{
    // The lines count by position: header, kind, setup, field list. The header's wording is not
    // checked, the kind has to be "Tag" in exactly this case, and what follows the fourth line is
    // ignored. Missing lines leave the setup empty, and so does "EOF" in the third place, even
    // with "M,2" after it.
    const struct {
        const char *text;
        bool isTag;
        const char *setup;
    } cases[] = {
        {"Brosk Tag Template\r\nTag\r\nI,1\r\n\"A,1\"\r\n", true, "I,1"},
        {"Brosk Tag Template\r\ntag\r\nI,1\r\n\"A,1\"\r\n", false, "I,1"},
        {"Brosk Tag Template\r\nTAG\r\n", false, ""},
        {"Brosk Tag Template\r\n", false, ""},
        {"Any header\r\nTag\r\nEOF\r\nM,2\r\n", true, ""},
        {"Brosk Tag Template\r\nLabel\r\nM,2\r\n\"B,2\"\r\nextra line\r\n", false, "M,2"},
    };
    const QString file = home.path() + QStringLiteral("/Case.tag");
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFileBytes(file, QByteArray(c.text)));
        // Set to the opposite of what is expected, so that a load which left the kind alone would
        // fail.
        LblDialogState().TagKind = !c.isTag;
        dialogs.answer(platform::mrOk, file);
        LblDialogLoadTemplate();
        EXPECT_EQ(LblDialogState().TagKind, c.isTag) << c.text;
        EXPECT_EQ(LblDialogState().Definition.sReportSetup(), QString::fromLatin1(c.setup)) << c.text;
    }
}

TEST_F(TagTemplateTest, SavingOverATemplateKeepsABackupOfTheOldOne)
{
    const QString backups = home.path() + QStringLiteral("/Backups");
    QDir().mkpath(backups);
    // The setting carries its own slash at the end. The backup is expected right in this
    // directory, named "Backup of " and the file's name.
    IniCellar().BackupDirectory = backups + QStringLiteral("/");
    const QString file = home.path() + QStringLiteral("/Shelf.tag");
    ASSERT_TRUE(WriteFileBytes(file, QByteArray("old text\r\n")));
    TTagTemplate layout;
    layout.isTag = true;
    layout.setup = QStringLiteral("M,20");
    // The old file is put aside before the new text replaces it, so its bytes have to turn up in
    // the backup unchanged.
    ASSERT_TRUE(TagTemplateWrite(file, layout));
    EXPECT_EQ(ReadFileBytes(backups + QStringLiteral("/Backup of Shelf.tag")), QByteArray("old text\r\n"));
    // The empty field list still gets a line of its own, hence the two line breaks at the end.
    // Readers find the parts by their line, so none may be left out.
    EXPECT_EQ(ReadFileBytes(file), QByteArray("Brosk Tag Template\r\nTag\r\nM,20\r\n\r\n"));
}

TEST_F(TagTemplateTest, SavingTakesTheScreensGeometryFirst)
{
    setSetup(QStringLiteral("M"), QStringLiteral("72.00"), QStringLiteral("54.00"));
    setFields({QStringLiteral("Winery,50,20,L,10,10,,10,")});
    LblDialogDraw();
    LblDialogFieldMouseEnter(0);
    LblDialogFieldMouseDown(0, 5, 5);
    // The button is never released here, so the new place exists just in the box on the screen.
    // Saving has to carry it into the definition before writing the file.
    LblDialogFieldMouseMove(0, 25, 15, true);
    const QString file = home.path() + QStringLiteral("/Moved.tag");
    dialogs.answer(platform::mrOk, file);
    LblDialogSaveTemplate();
    const std::optional<TTagTemplate> saved = TagTemplateRead(file);
    ASSERT_TRUE(saved.has_value());
    const QString field = csv(saved->fieldList).value(0);
    // The pointer went from 5, 5 to 25, 15, which moves the field by 20 and 10 pixels, from 10, 10
    // to 30, 20.
    EXPECT_EQ(StrCSVItem(FieldItem::Left, field), QStringLiteral("30"));
    EXPECT_EQ(StrCSVItem(FieldItem::Top, field), QStringLiteral("20"));
}

} // namespace
