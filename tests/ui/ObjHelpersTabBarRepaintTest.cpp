#include "foundation/widgets/ObjHelpers.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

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
