/*
 * Checks helpers that read one property of a control passed as a plain pointer and can change it
 * in the same call. A setting call typically returns the value held before, so the checks run in
 * sequence: one call sets, the next shows what was set. Every helper has its own value that means
 * "just read", and a control of an unsuitable kind gives a neutral result such as an empty text or
 * 0. The memo tests share a fixture with one text box and an opener that records addresses, which
 * has to be taken out of its seam after the test.
 */
#include "foundation/widgets/ObjHelpers.h"
#include "foundation/Main.h"
#include "platform/MainWindowServices.h"
#include "platform/UrlOpener.h"
#include "support/TraceCapture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(ObjHelpersTest, TextOfEveryKind)
{
    // The form owns the controls created with new. The tab widget lives on the stack but is
    // declared after its parent, so it is destroyed first and the form does not delete it a second
    // time.
    QWidget form;
    QTabWidget tabs(&form);
    auto *page = new QWidget;
    // The page has no text of its own. The text expected for it is the label of its tab, so the
    // page has to be in the tab widget before the rows are checked.
    tabs.addTab(page, "Page");
    struct Row {
        const char *kind;
        QObject *control;
        QString before;
    };
    const Row rows[] = {
        {"button", new QPushButton("Go", &form), "Go"},
        {"check box", new QCheckBox("Tick", &form), "Tick"},
        {"radio button", new QRadioButton("One", &form), "One"},
        {"label", new QLabel("Label", &form), "Label"},
        {"edit", new QLineEdit("Edit", &form), "Edit"},
        {"group box", new QGroupBox("Group", &form), "Group"},
        {"speed button", new QToolButton(&form), ""},
        {"tab item", page, "Page"},
    };
    // The four calls build on one another. For the button, "~" returns "Go" and changes nothing,
    // "New" returns "Go" and is stored, "" returns "New" and is stored, and the last "~" finds the
    // empty text.
    for (const Row &row : rows) {
        EXPECT_EQ(ObjText(row.control, "~"), row.before) << row.kind << ": ~ only reads";
        EXPECT_EQ(ObjText(row.control, "New"), row.before) << row.kind;
        EXPECT_EQ(ObjText(row.control, ""), "New") << row.kind;
        EXPECT_EQ(ObjText(row.control, "~"), "") << row.kind << ": an empty text is set";
    }
    // A slider has no text, so it gives the same empty answer as a null pointer.
    QSlider other(&form);
    EXPECT_EQ(ObjText(&other, "x"), "");
    EXPECT_EQ(ObjText(nullptr, "x"), "");
}

TEST(ObjHelpersTest, TextOfAComboSelectsEvenATilde)
{
    QComboBox combo;
    combo.addItems({"Red", "White"});
    combo.setCurrentIndex(1);
    // For a combo "-nul-" is the text that just reads: the next call still finds "White". That
    // call then adds "~" as the third item and selects it.
    EXPECT_EQ(ObjText(&combo, "-nul-"), "White");
    EXPECT_EQ(ObjText(&combo, "~"), "White");
    EXPECT_EQ(combo.count(), 3) << "a tilde is an ordinary text for a combo";
    EXPECT_EQ(combo.currentText(), "~");
}

TEST(ObjHelpersTest, PositionsAndSizesBelowZeroOnlyRead)
{
    QWidget form;
    QPushButton button(&form);
    button.setGeometry(30, 40, 100, 20);
    EXPECT_EQ(ObjLeft(&button, -1), 30);
    EXPECT_EQ(button.x(), 30);
    // The left position is still 30, which proves that -1 changed nothing. Zero is a real
    // position, so it is below zero that reading starts.
    EXPECT_EQ(ObjLeft(&button, 0), 30);
    EXPECT_EQ(button.x(), 0) << "0 moves to the left edge";
    EXPECT_EQ(ObjTop(&button, 5), 40);
    EXPECT_EQ(ObjWidth(&button, 120), 100);
    EXPECT_EQ(ObjHeight(&button, -5), 20);
    // Left was set to 0, top to 5 and width to 120; the height stays 20 because -5 only reads.
    EXPECT_EQ(button.geometry(), QRect(0, 5, 120, 20));
    EXPECT_EQ(ObjLeft(nullptr, 3), 0);

    QPixmap bitmap(10, 6);
    EXPECT_EQ(ObjWidth(&bitmap, 25), 10);
    EXPECT_EQ(ObjHeight(&bitmap, -1), 6);
    EXPECT_EQ(bitmap.size(), QSize(25, 6));
}

TEST(ObjHelpersTest, IntTagKeepsANumberInTheHelpKeyword)
{
    QLabel label;
    // A label without a keyword reads as 0. The lowest number that can be stored is -9999, kept as
    // the text "-9999".
    EXPECT_EQ(ObjIntTag(&label, -9999), 0);
    EXPECT_EQ(ObjHelpKeyword(&label, QString()), "-9999");
    EXPECT_EQ(ObjIntTag(&label, -10000), -9999) << "below -9999 only reads";
    // The null string in the call above only read the keyword; a real text replaces it, and with
    // it the number.
    EXPECT_EQ(ObjHelpKeyword(&label, "Hint text,1"), "-9999");
    EXPECT_EQ(ObjIntTag(&label, -10000), 0) << "a keyword that is not a number reads as 0";

    QRadioButton radio;
    EXPECT_EQ(ObjHelpKeyword(&radio, "ignored"), "");
    EXPECT_EQ(ObjHelpKeyword(&radio, QString()), "") << "radio buttons keep no help keyword";
}

TEST(ObjHelpersTest, EnableShowsDisabledControlsFaded)
{
    QPushButton button;
    // Here 2 disables, 1 enables and 0 leaves the state alone; the result is whether the control
    // was enabled before.
    EXPECT_TRUE(ObjEnable(&button, 2));
    EXPECT_FALSE(button.isEnabled());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.4);
    EXPECT_FALSE(ObjEnable(&button, 0));
    EXPECT_FALSE(ObjEnable(&button, 1));
    EXPECT_TRUE(button.isEnabled());
    // The same effect object is looked at again, so enabling has to raise its opacity and must not
    // delete it.
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);

    QAction item("Item");
    EXPECT_TRUE(ObjEnable(&item, 2));
    EXPECT_FALSE(item.isEnabled());
}

TEST(ObjHelpersTest, CheckedStates)
{
    QAction item("Show Hints");
    // 1 checks, 2 unchecks, and 3 is used here to read the state.
    EXPECT_FALSE(ObjChecked(&item, 1));
    EXPECT_TRUE(item.isChecked());
    EXPECT_TRUE(ObjChecked(&item, 3));

    QCheckBox box;
    box.setChecked(true);
    EXPECT_TRUE(ObjChecked(&box, 2));
    EXPECT_FALSE(box.isChecked());
    box.setDown(true);
    EXPECT_TRUE(ObjChecked(&box, 2)) << "while pressed: the state it is about to take";
    EXPECT_FALSE(box.isChecked()) << "and nothing changes";

    QToolButton speed;
    EXPECT_FALSE(ObjSpeedButtonPressed(&speed, 1));
    EXPECT_TRUE(speed.isDown());
    QLabel label;
    EXPECT_FALSE(ObjChecked(&label, 1));
}

TEST(ObjHelpersTest, VisibleAndAutoSize)
{
    QWidget form;
    QFrame panel(&form);
    QLabel label("A longer caption", &form);
    EXPECT_TRUE(ObjVisible(&panel, 2));
    // The form is not shown, so isVisible() would be false for every child. isHidden() tells
    // whether the panel itself was hidden.
    EXPECT_TRUE(panel.isHidden());
    // QLabel derives from QFrame, so a plain cast to QFrame would accept the label as well.
    EXPECT_FALSE(ObjVisible(&label, 2)) << "a label is not a panel";
    EXPECT_FALSE(label.isHidden());

    // A size of 5 by 5 is too small for the caption, so the growth can come only from switching
    // the automatic size on.
    label.resize(5, 5);
    EXPECT_FALSE(ObjAutoSize(&label, 1));
    EXPECT_GT(label.width(), 5);
    EXPECT_TRUE(ObjAutoSize(&label, 0));
    QToolButton speed;
    EXPECT_FALSE(ObjAutoSize(&speed, 1));
}

// Answers with a fixed -11 whatever is asked, so a test can tell the main window's answer from a
// control's own cursor.
class CursorWindow : public platform::MainWindowServices
{
public:
    int SetCursor(int) override { return -11; }
};

TEST(ObjHelpersTest, FontsColoursAndCursors)
{
    QLineEdit edit;
    // The colour 1 only reads. It is also what a button gives back below, as its font colour is
    // not handled.
    const quint32 before = ObjFontColor(&edit, 1);
    EXPECT_EQ(ObjFontColor(&edit, 0xFF800000u), before);
    EXPECT_EQ(ObjFontColor(&edit, 1), 0xFF800000u);
    QPushButton button;
    EXPECT_EQ(ObjFontColor(&button, 0xFF000000u), 1u);

    QLabel label;
    const QString family = label.font().family();
    EXPECT_EQ(ObjFontFamily(&label, "Courier"), family);
    EXPECT_EQ(ObjFontFamily(&label, QString()), "Courier");
    EXPECT_EQ(ObjFontFamily(&button, "Courier"), "");

    EXPECT_EQ(ObjCursor(&label, -21), 0);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ObjCursor(&label, -22), -21);
    CursorWindow window;
    // The seam is given the address of a local object, so it has to be emptied before the test
    // ends.
    platform::TMainWindowSeam::Install(&window);
    EXPECT_EQ(ObjCursor(&button, -21), -11) << "other kinds give the main window's cursor";
    platform::TMainWindowSeam::Install(nullptr);
    EXPECT_FALSE(button.testAttribute(Qt::WA_SetCursor));
}

TEST(ObjHelpersTest, DescendantsByClassAndTabs)
{
    QWidget form;
    // The tree is the form with a frame and the second label, and inside the frame the first label
    // and a button. That makes two labels, and three frames when the labels are counted as frames.
    auto *outer = new QFrame(&form);
    auto *first = new QLabel("first", outer);
    auto *second = new QLabel("second", &form);
    new QPushButton(outer);
    EXPECT_EQ(ChildrenCountOfType(&form, QLabel::staticMetaObject), 2);
    EXPECT_EQ(ChildrenCountOfType(&form, QFrame::staticMetaObject), 3) << "labels are frames too";
    EXPECT_EQ(ChildrenOfTypeAtIndex(&form, QLabel::staticMetaObject, 0), first) << "depth first";
    EXPECT_EQ(ChildrenOfTypeAtIndex(&form, QLabel::staticMetaObject, 1), second);
    EXPECT_EQ(ChildrenOfTypeAtIndex(&form, QLabel::staticMetaObject, 2), &form) << "past the end: the object";

    // Without a tab widget the index is 0, the same as for the first tab, so 0 alone does not
    // prove that a tab exists.
    EXPECT_EQ(TabActiveIndex(nullptr), 0);
    EXPECT_EQ(TabActiveTab(nullptr), nullptr);
    QTabWidget tabs;
    auto *a = new QWidget;
    auto *b = new QWidget;
    tabs.addTab(a, "A");
    tabs.addTab(b, "B");
    tabs.setCurrentIndex(1);
    EXPECT_EQ(TabActiveIndex(&tabs), 1);
    EXPECT_EQ(TabActiveTab(&tabs), b);
    // Page a is not the current one, yet it counts as visible: the question is whether its tab is
    // shown.
    EXPECT_TRUE(TabIsVisible(a));
    TabSetVisible(a, false);
    EXPECT_FALSE(TabIsVisible(a));
}

// TearDown also runs when an ASSERT ends a test early, so the seam does not keep the address of
// the opener, a member that is destroyed with the fixture.
class MemoTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::TOpenerSeam::Install(nullptr); }
    TraceCapture trace;
    QPlainTextEdit memo;
    platform::RecordingOpener opener;
};

TEST_F(MemoTest, NotesShowLineMarksAndKeepLinks)
{
    struct Row {
        const char *shows;
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {"a link keeps its /n; marks after it break lines", "www.example.com/news /n/nWine",
         "www.example.com/news \r\n\r\nWine"},
        {"an empty text stays empty", "", ""},
        {"a text without an empty line gets one", "Fruity/nLong finish", "Fruity\r\nLong finish\r\n\r\n"},
        {"an address keeps its /n too", "Ask cellar@site.com/nz now", "Ask cellar@site.com/nz now\r\n\r\n"},
        {"two links are both kept", "www.a.com/n1 and file:///tmp/n2", "www.a.com/n1 and file:///tmp/n2\r\n\r\n"},
        {"references are decoded outside the links", "Caf&#233;/n www.a.com/n&#233;",
         "Caf\u00e9\r\n www.a.com/n&#233;\r\n\r\n"},
    };
    // One memo serves all rows, so each text has to replace the one before it completely. The text
    // is read back with \r\n between its lines.
    for (const Row &row : rows) {
        MemoSetTextWithLinks(row.text, &memo);
        EXPECT_EQ(MemoGetText(&memo), row.expected) << row.shows;
    }
    EXPECT_EQ(MainState().MainCommandCounter, 0);
}

TEST_F(MemoTest, FirstLinkAndAddressOfAMemo)
{
    MemoSetText(&memo, "Made by www.winery.com\r\nwrite to sales@winery.com");
    EXPECT_EQ(MemoFirstLink(&memo), "www.winery.com");
    EXPECT_EQ(MemoFirstEmail(&memo), "sales@winery.com");
    MemoClear(&memo);
    EXPECT_EQ(MemoGetText(&memo), "");
    QLabel other;
    EXPECT_EQ(MemoGetText(&other), "");
}

TEST_F(MemoTest, TheWordAtTheCaretOpensThroughTheCheckedOpener)
{
    platform::TOpenerSeam::Install(&opener);
    MemoSetText(&memo, "Visit www.winery.com today\r\nor mail sales@winery.com");
    struct Row {
        const char *shows;
        int line;
        int column;
        QString opened;
    };
    const Row rows[] = {
        {"an ordinary word opens nothing", 0, 2, ""},
        {"a web word opens as http", 0, 9, "http://www.winery.com"},
        {"an address opens a new mail", 1, 12, "mailto:sales@winery.com?SUBJECT=&BODY="},
    };
    for (const Row &row : rows) {
        opener.opened.clear();
        QTextCursor caret(memo.document()->findBlockByNumber(row.line));
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, row.column);
        memo.setTextCursor(caret);
        MemoOpenLinkAtCaret(&memo);
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(opener.opened.isEmpty()) << row.shows;
        } else {
            // A wrong count ends the test here, before at(0) could reach into an empty list.
            ASSERT_EQ(opener.opened.size(), 1) << row.shows;
            EXPECT_EQ(opener.opened.at(0).toString(), row.opened) << row.shows;
        }
    }
}

} // namespace
