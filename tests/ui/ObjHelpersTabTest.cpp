#include "foundation/widgets/ObjHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

// Counts the paint events that reach a widget.
class TPaintCount : public QObject
{
public:
    explicit TPaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

void runPending()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct TShownTabs {
    TShownTabs()
    {
        tabs.addTab(new QLabel(QStringLiteral("first page")), QStringLiteral("First"));
        tabs.addTab(new QLabel(QStringLiteral("second page")), QStringLiteral("Second"));
        tabs.addTab(new QLabel(QStringLiteral("third page")), QStringLiteral("Third"));
        tabs.setTabVisible(2, false);
        tabs.resize(400, 200);
        tabs.show();
        for (int i = 0; i < 100 && !(tabs.windowHandle() && tabs.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        runPending();
    }
    QTabWidget tabs;
};

} // namespace

// A tab widget lays out and repaints all of itself on every change of a tab, even one to what it already shows.
TEST(ObjHelpersTabTest, ATabSetToWhatItShowsIsNotPaintedAgain)
{
    TShownTabs shown;
    QTabWidget &tabs = shown.tabs;
    ASSERT_TRUE(tabs.windowHandle() != nullptr && tabs.windowHandle()->isExposed());
    TPaintCount painted(&tabs);

    TabSetText(&tabs, 0, QStringLiteral("First"));
    TabShow(&tabs, 1, true);
    TabShow(&tabs, 2, false);
    TabSetVisible(tabs.widget(0), true);
    TabSetVisible(tabs.widget(2), false);
    TabShow(&tabs, -1, true);
    TabSetText(&tabs, 7, QStringLiteral("none"));
    runPending();
    EXPECT_EQ(painted.count, 0);

    // The same call straight to the tab widget paints it again: what the helpers spare.
    tabs.setTabText(0, QStringLiteral("First"));
    runPending();
    EXPECT_GT(painted.count, 0);
}

TEST(ObjHelpersTabTest, ARealChangeOfATabIsMade)
{
    TShownTabs shown;
    QTabWidget &tabs = shown.tabs;
    TabSetText(&tabs, 1, QStringLiteral("Renamed"));
    TabShow(&tabs, 2, true);
    TabSetVisible(tabs.widget(0), false);
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Renamed"));
    EXPECT_TRUE(tabs.isTabVisible(2));
    EXPECT_FALSE(tabs.isTabVisible(0));
    EXPECT_TRUE(TabIsVisible(tabs.widget(2)));
}
