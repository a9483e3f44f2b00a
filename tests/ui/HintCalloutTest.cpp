/*
 * Sends enter and leave events to controls and follows the shared callout through its life:
 * entering starts a timer, the first tick shows the callout, and a second tick or a leave hides it
 * and stops the timer. The tests call HintTimerTick themselves, so nothing waits for real time,
 * and the order of enter, tick and leave is the whole input. Callout, label, timer and last layout
 * are reached through free functions rather than through the form, so they are shared by the
 * controls.
 */
#include "foundation/widgets/HintCallout.h"
#include "foundation/widgets/ObjHelpers.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// A form with one button, its mouse moved in and out as the platform would.
class HintCalloutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(600, 400);
        button = new QPushButton(QStringLiteral("Sort"), &form);
        button->setGeometry(100, 40, 80, 22);
    }

    // sendEvent delivers before it returns, so the effect on the timer and the callout can be
    // checked on the next line.
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
    // Asks for isHidden because the form itself is not shown in most tests, and isVisible is false
    // for a child of a window that is not shown.
    static bool shown() { return !HintCallout()->isHidden(); }

    QWidget form;
    QPushButton *button = nullptr;
};

TEST_F(HintCalloutTest, WaitsShowsForAWhileAndHidesItself)
{
    HintAttach(button, QStringLiteral("Sort the cellar"), 0, 0, 0, 0);
    enter(button);
    EXPECT_FALSE(shown()) << "nothing before the delay";
    EXPECT_TRUE(HintTimer()->isActive());
    EXPECT_EQ(HintTimer()->interval(), 800);
    EXPECT_EQ(HintCallout()->parentWidget(), &form) << "the callout is shown in the control's window";
    EXPECT_EQ(HintCalloutLabel()->text(), QStringLiteral("Sort the cellar"));
    // The button's left edge, and its top 40 plus its height 22 plus a gap of 6, which gives (100,
    // 68).
    EXPECT_EQ(HintCallout()->geometry().topLeft(), QPoint(100, 40 + 22 + 6));

    HintTimerTick();
    EXPECT_TRUE(shown());
    EXPECT_EQ(HintTimer()->interval(), 2500);
    EXPECT_TRUE(HintTimer()->isActive());

    HintTimerTick();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(HintTimer()->isActive()) << "shown once per entry";
    EXPECT_EQ(HintCallout()->parentWidget(), nullptr);
}

// A tool bar's panel is only as tall as its buttons: a callout inside it would be cut away whole.
TEST_F(HintCalloutTest, AButtonOnAToolBarPanelShowsItsCalloutInTheWindowBelowThePanel)
{
    auto *bar = new QWidget(&form);
    bar->setGeometry(0, 30, 600, 30);
    auto *tool = new QPushButton(QStringLiteral("Graph"), bar);
    tool->setGeometry(200, 2, 26, 26);
    HintAttach(tool, QStringLiteral("Graph of wines in your cellar"), 0, 0, 0, 0);
    // Needed here because visibleRegion is empty for a widget whose window is not shown.
    form.show();

    enter(tool);
    HintTimerTick();
    ASSERT_TRUE(shown());
    EXPECT_EQ(HintCalloutLabel()->text(), QStringLiteral("Graph of wines in your cellar"));
    EXPECT_EQ(HintCallout()->parentWidget(), &form);
    // In the panel the callout starts at 34, already past the panel's height of 30. Adding the
    // panel's own top of 30 gives 64 in the window.
    const QRect r = HintCallout()->geometry();
    EXPECT_EQ(r.topLeft(), QPoint(200, 30 + 2 + 26 + 6)) << "just below the button, in the window's coordinates";
    EXPECT_TRUE(form.rect().contains(r)) << "the whole callout lies in the window";
    EXPECT_FALSE(HintCallout()->visibleRegion().isEmpty());
    EXPECT_EQ(HintLastLayout().y, 2 + 26 + 6) << "laid out in the panel's coordinates";
}

TEST_F(HintCalloutTest, LeavingBeforeTheDelayOrWhileShownHidesAndStops)
{
    HintAttach(button, QStringLiteral("Sort the cellar"), 0, 0, 0, 0);
    enter(button);
    leave(button);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(HintTimer()->isActive()) << "no tick will show it";

    enter(button);
    HintTimerTick();
    ASSERT_TRUE(shown());
    leave(button);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(HintTimer()->isActive());
    EXPECT_EQ(HintCallout()->parentWidget(), nullptr);
}

TEST_F(HintCalloutTest, AControlWithItsOwnEnterHandlerNeverShowsTheCallout)
{
    // Set before HintAttach, so that the enter handler is already known when the hint is attached.
    HintSetOwnMouseHandlers(button, true, false);
    HintAttach(button, QStringLiteral("Sort the cellar"), 0, 0, 0, 0);
    enter(button);
    EXPECT_FALSE(HintTimer()->isActive());
    EXPECT_EQ(HintCallout()->parentWidget(), nullptr);
}

TEST_F(HintCalloutTest, AttachingAgainReplacesTheTextAndKindsWithoutHintsKeepNone)
{
    HintAttach(button, QStringLiteral("First"), 0, 0, 0, 0);
    HintAttach(button, QStringLiteral("Second"), 2, 270, 0, 0);
    // The hint is kept as one comma-separated string, the text first and the four numbers after
    // it, so the second call has to replace the string and not add to it.
    EXPECT_EQ(ObjHelpKeyword(button, QString()), QStringLiteral("Second,2,270,0,0"));
    enter(button);
    EXPECT_EQ(HintCalloutLabel()->text(), QStringLiteral("Second"));
    EXPECT_TRUE(HintCalloutLabel()->alignment() & Qt::AlignLeft) << "turned callouts are left-aligned";

    auto *radio = new QRadioButton(QStringLiteral("Choice"), &form);
    HintAttach(radio, QStringLiteral("never"), 0, 0, 0, 0);
    // Entering the button started the timer. Without this leave it would still be running and the
    // check below would fail whatever the radio button does.
    leave(button);
    enter(radio);
    EXPECT_FALSE(HintTimer()->isActive());
}

TEST_F(HintCalloutTest, ALabelCentredInTheFormNearItsRightEdge)
{
    auto *label = new QLabel(QStringLiteral("Value"), &form);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(540, 40, 50, 20);
    HintAttach(label, QStringLiteral("The value of the wine"), 0, 0, 0, 0);
    enter(label);
    const QRect r = HintCallout()->geometry();
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge: 595
    // in a form 600 wide.
    EXPECT_EQ(r.right() + 1, 600 - 5) << "ends 5 pixels inside the form";
    EXPECT_EQ(HintLastLayout().pointerOffset, r.width() - 40);
}

TEST(HintParentFormTest, NearestWindowOrTopmostAncestor)
{
    // Parents are declared before their children, so the children are destroyed first and no
    // parent deletes an object that lives on the stack.
    QWidget window;
    QWidget panel(&window);
    QPushButton button(&panel);
    EXPECT_EQ(HintParentForm(&button), &window);
    EXPECT_EQ(HintParentForm(&window), &window) << "no parent: the object itself";
    // Plain objects have no window among them, which forces the search up to the object without a
    // parent.
    QObject root;
    QObject middle(&root);
    QObject leaf(&middle);
    EXPECT_EQ(HintParentForm(&leaf), &root) << "no window among the ancestors: the topmost";
}

} // namespace
