// Opening another cellar repaints none of the Cellar page whole: its tab's new caption repaints the tab bar,
// the rows and scroll bars the display brings repaint only the grid, and the window shows what a whole
// repaint of it would.
#include "WindowWithCellarFixture.h"

#include "foundation/MainTimer.h"
#include "platform/widgets/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <map>

namespace
{

// Counts the paints that cover most of the tab widget holding the pages.
class TWholePagePaints : public QObject
{
public:
    explicit TWholePagePaints(QWidget *pages) : pages_(pages) {}
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == pages_ && event->type() == QEvent::Paint) {
            const QRect painted = static_cast<QPaintEvent *>(event)->rect();
            if (2 * painted.width() * painted.height() >= pages_->width() * pages_->height()) ++paints;
        }
        return false;
    }

private:
    QWidget *pages_;
};

// Counts the paint events each widget gets.
class TPaintsByWidget : public QObject
{
public:
    std::map<const QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

class MainOpenPaintTest : public WindowWithCellarTest
{
protected:
    platform::TStringGrid *grid() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    }
    // The timer's ticks with the events that run between them, well past the display and the re-layout
    // the timer runs after it.
    void runTicks()
    {
        MainState().MainStartupCountdown = 0;
        MainState().MainUIReady = true;
        for (int tick = 0; tick < 40; ++tick) {
            QApplication::processEvents();
            MainTimer1Tick();
        }
        QApplication::processEvents();
    }
    // What the screen holds against the window painted whole afresh.
    bool showsTheWindowPaintedAfresh() const
    {
        return form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32) ==
               form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The grid goes from two rows to more than it can show, and the Cellar tab's caption changes: neither the
// scroll bar nor the caption repaints the whole page.
TEST_F(MainOpenPaintTest, ACellarOpenedAfterASmallerOneRepaintsNoWholePage)
{
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    form->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *pages = child<QTabWidget>(QStringLiteral("WinePages"));
    pages->setCurrentIndex(kPageCellar);
    openFromMenu(QStringLiteral("Few.clr"), 2);
    runTicks();
    ASSERT_EQ(grid()->Buffer().RowCount() - 1, 2);
    ASSERT_FALSE(grid()->verticalScrollBar()->isVisible());

    TWholePagePaints counter(pages);
    qApp->installEventFilter(&counter);
    openFromMenu(QStringLiteral("Many.clr"), 300);
    runTicks();
    qApp->removeEventFilter(&counter);

    ASSERT_EQ(grid()->Buffer().RowCount() - 1, 300);
    EXPECT_TRUE(grid()->verticalScrollBar()->isVisible());
    EXPECT_EQ(pages->tabText(pages->indexOf(pages->currentWidget())), QStringLiteral("Many"));
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(showsTheWindowPaintedAfresh());
}

// The same cellar opened again shows what is shown: the grid's cells and headings, the colour buttons and
// the picture button are not painted again, and the screen holds what the window painted afresh shows.
TEST_F(MainOpenPaintTest, TheShownCellarOpenedAgainRepaintsNeitherItsRowsNorItsButtons)
{
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    form->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<QTabWidget>(QStringLiteral("WinePages"))->setCurrentIndex(kPageCellar);
    openFromMenu(QStringLiteral("Again.clr"), 300);
    runTicks();
    ASSERT_EQ(grid()->Buffer().RowCount() - 1, 300);

    TPaintsByWidget counter;
    qApp->installEventFilter(&counter);
    openFromMenu(QStringLiteral("Again.clr"), 300);
    runTicks();
    qApp->removeEventFilter(&counter);

    ASSERT_EQ(grid()->Buffer().RowCount() - 1, 300);
    EXPECT_EQ(counter.paints[grid()->viewport()], 0);
    EXPECT_EQ(counter.paints[grid()->horizontalHeader()->viewport()], 0);
    for (const char *button : {"ButtonCellarRed", "ButtonCellarWhite", "ButtonCellarSparkling", "ButtonCellarOther",
                               "ButtonCellarBlush", "MainPictureButton"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(counter.paints[child<QToolButton>(QString::fromLatin1(button))], 0);
    }
    EXPECT_TRUE(showsTheWindowPaintedAfresh());

    // Other wines in the same rows and columns are painted.
    counter.paints.clear();
    qApp->installEventFilter(&counter);
    openFromMenu(QStringLiteral("Again.clr"), 300, 7);
    runTicks();
    qApp->removeEventFilter(&counter);
    EXPECT_GT(counter.paints[grid()->viewport()], 0);
    EXPECT_TRUE(showsTheWindowPaintedAfresh());
}

// The colour buttons whose pressed state changes are repainted, the others not.
TEST_F(MainOpenPaintTest, AColourButtonIsRepaintedOnlyWhenItsStateChanges)
{
    form->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<QTabWidget>(QStringLiteral("WinePages"))->setCurrentIndex(kPageCellar);
    MainCellarSetColourButtons(1);
    runTicks();
    TPaintsByWidget counter;
    qApp->installEventFilter(&counter);
    MainCellarSetColourButtons(2);
    QApplication::processEvents();
    qApp->removeEventFilter(&counter);
    EXPECT_GT(counter.paints[child<QToolButton>(QStringLiteral("ButtonCellarRed"))], 0);
    EXPECT_GT(counter.paints[child<QToolButton>(QStringLiteral("ButtonCellarWhite"))], 0);
    EXPECT_EQ(counter.paints[child<QToolButton>(QStringLiteral("ButtonCellarBlush"))], 0);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("ButtonCellarWhite"))->isChecked());
    EXPECT_TRUE(showsTheWindowPaintedAfresh());
}

} // namespace
