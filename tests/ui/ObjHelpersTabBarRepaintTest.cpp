#include "foundation/widgets/ObjHelpers.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// Counts the paint events that reach a widget.
class TTabTextPagePaints : public QObject
{
public:
    explicit TTabTextPagePaints(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Gathers what the paint events that reach a widget were asked to paint, in its coordinates.
class TTabTextPaintedRegion : public QObject
{
public:
    explicit TTabTextPaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

void runTabTextEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What the window shows: the screen's copy of it, not a fresh rendering.
QImage tabTextShownOnScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

// Three tabs, the second shown: a change of the first tab's text moves the selected tab.
struct TTabTextWindow {
    TTabTextWindow()
    {
        tabs.addTab(new QLabel(QStringLiteral("first page")), QStringLiteral("Cellar Of Medium Width"));
        tabs.addTab(page = new QLabel(QStringLiteral("second page, shown")), QStringLiteral("Second"));
        tabs.addTab(new QLabel(QStringLiteral("third page")), QStringLiteral("Third"));
        tabs.setCurrentIndex(1);
        tabs.resize(500, 240);
        tabs.show();
        for (int i = 0; i < 100 && !(tabs.windowHandle() && tabs.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        runTabTextEvents();
    }
    QTabWidget tabs;
    QLabel *page = nullptr;
};

} // namespace

// A longer or a shorter text repaints neither the shown page nor anything the bar did not cover, and the
// window then shows just what a whole repaint of it shows (the bar's old place too, where it shrank).
TEST(TabSetTextRepaintingBarTest, ANewTabTextRepaintsTheBarAloneAndShowsWhatAWholeRepaintShows)
{
    TTabTextWindow window;
    QTabWidget &tabs = window.tabs;
    ASSERT_TRUE(tabs.windowHandle() != nullptr && tabs.windowHandle()->isExposed());
    for (const QString &text : {QStringLiteral("A Much Longer Cellar Name Than Before"), QStringLiteral("C"),
                                QString::fromUtf8("Château Côté Nº 7")}) {
        SCOPED_TRACE(text.toStdString());
        TTabTextPagePaints pagePaints(window.page);
        TabSetTextRepaintingBar(&tabs, 0, text);
        runTabTextEvents();
        EXPECT_EQ(tabs.tabText(0), text);
        EXPECT_EQ(pagePaints.count, 0);
        const QImage shown = tabTextShownOnScreen(&tabs);
        tabs.repaint();
        EXPECT_TRUE(shown == tabTextShownOnScreen(&tabs));
    }
}

// Renaming a tab repaints neither the tabs before it nor, in the rows the bar shares with the pane's frame,
// the length of a tab between edges that kept their place: nothing there when the new text is as wide. The
// window still shows what a whole repaint shows.
TEST(TabSetTextRepaintingBarTest, ARenameRepaintsTheFrameRowsOnlyAroundTheMovedTabEdges)
{
    struct TCase {
        const char *name;
        int index;
        QString first;
        QString text;
    };
    const TCase cases[] = {
        {"a longer text of a tab before the shown one", 0, QString(), QStringLiteral("A Much Longer Cellar Name")},
        {"a longer text of the shown tab", 1, QString(), QStringLiteral("Second Page Of The Cellar")},
        {"a shorter text of the shown tab", 1, QString(), QStringLiteral("2")},
        {"a text of the same width on the shown tab", 1, QStringLiteral("Cellar 1234"), QStringLiteral("Cellar 5678")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTabTextWindow window;
        QTabWidget &tabs = window.tabs;
        ASSERT_TRUE(tabs.windowHandle() != nullptr && tabs.windowHandle()->isExposed());
        if (!c.first.isEmpty()) {
            tabs.setTabText(c.index, c.first);
            runTabTextEvents();
        }
        const QPoint bar = tabs.tabBar()->pos();
        const QRect renamedBefore = tabs.tabBar()->tabRect(c.index);
        const QRect tabBefore = c.index > 0 ? tabs.tabBar()->tabRect(c.index - 1).translated(bar) : QRect();
        TTabTextPagePaints pagePaints(window.page);
        TTabTextPaintedRegion painted(&tabs);
        TabSetTextRepaintingBar(&tabs, c.index, c.text);
        runTabTextEvents();
        EXPECT_EQ(tabs.tabText(c.index), c.text);
        EXPECT_EQ(pagePaints.count, 0);
        EXPECT_FALSE(painted.painted.isEmpty());

        const int shift = std::abs(tabs.tabBar()->tabRect(c.index).width() - renamedBefore.width());
        if (!c.first.isEmpty()) {
            ASSERT_EQ(shift, 0) << "the digits should be as wide as each other";
        }
        // The tabs before the renamed one, but for the few pixels its drawing may reach into them.
        if (c.index > 0) {
            EXPECT_TRUE(painted.painted.intersected(tabBefore.adjusted(0, 0, -8, 0)).isEmpty());
        }
        const int frameRows = tabs.style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, &tabs);
        ASSERT_GT(frameRows, 0);
        const QRect barRect = tabs.tabBar()->geometry();
        const QRegion inFrameRows =
            painted.painted.intersected(QRect(0, barRect.bottom() + 1 - frameRows, tabs.width(), frameRows));
        if (shift == 0) {
            EXPECT_TRUE(inFrameRows.isEmpty());
        }
        // The renamed tab keeps its left edge: along the frame rows, its length up to its moved edge is left alone.
        const int keptRight = bar.x() + std::min(renamedBefore.right(), tabs.tabBar()->tabRect(c.index).right());
        const QRect kept(bar.x() + renamedBefore.left() + 8, barRect.bottom() + 1 - frameRows,
                         keptRight - 8 - (bar.x() + renamedBefore.left() + 8), frameRows);
        ASSERT_GT(kept.width(), 0);
        EXPECT_TRUE(inFrameRows.intersected(kept).isEmpty());

        const QImage shown = tabTextShownOnScreen(&tabs);
        tabs.repaint();
        EXPECT_TRUE(shown == tabTextShownOnScreen(&tabs));
    }
}

// A relayout still pending when the text changes, here of a taller tab icon, may move the pages: they are
// repainted too.
TEST(TabSetTextRepaintingBarTest, ARelayoutThatMovesThePagesRepaintsThemToo)
{
    TTabTextWindow window;
    QTabWidget &tabs = window.tabs;
    ASSERT_TRUE(tabs.windowHandle() != nullptr && tabs.windowHandle()->isExposed());
    QPixmap icon(48, 48);
    icon.fill(Qt::darkRed);
    tabs.setTabIcon(1, QIcon(icon));
    runTabTextEvents();
    const QPoint pageBefore = window.page->mapTo(&tabs, QPoint());
    TTabTextPagePaints pagePaints(window.page);
    tabs.tabBar()->setIconSize(QSize(48, 48));
    TabSetTextRepaintingBar(&tabs, 0, QStringLiteral("Renamed"));
    runTabTextEvents();
    ASSERT_NE(window.page->mapTo(&tabs, QPoint()), pageBefore);
    EXPECT_GT(pagePaints.count, 0);
    const QImage shown = tabTextShownOnScreen(&tabs);
    tabs.repaint();
    EXPECT_TRUE(shown == tabTextShownOnScreen(&tabs));
}

// Not shown, the tab widget only takes the text; the same text again changes nothing.
TEST(TabSetTextRepaintingBarTest, AHiddenTabWidgetTakesTheText)
{
    QTabWidget tabs;
    tabs.addTab(new QLabel(QStringLiteral("page")), QStringLiteral("Before"));
    TabSetTextRepaintingBar(&tabs, 0, QStringLiteral("After"));
    TabSetTextRepaintingBar(&tabs, 3, QStringLiteral("none"));
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("After"));
    EXPECT_TRUE(tabs.updatesEnabled());
}
