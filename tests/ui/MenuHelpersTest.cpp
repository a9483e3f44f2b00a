/*
 * Checks how two captions compare, which item a search returns, and what showing, hiding or
 * reading an item does and returns. Each test gets a new menu bar with two menus. The bar is never
 * shown; visibility is read from the actions' own flag, which does not need it on screen.
 */
#include "foundation/widgets/MenuHelpers.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace
{

// A main menu with the same caption under two menus, the later one first in no way.
class MenuHelpersTest : public ::testing::Test
{
protected:
    MenuHelpersTest()
    {
        // MenuItemSetState acts only on a bar with this object name; otherBar in the last test
        // goes without it.
        bar.setObjectName(QLatin1String(kMainMenuName));
        QMenu *cellar = bar.addMenu(QStringLiteral("&Cellar"));
        cellarPrint = cellar->addAction(QStringLiteral("&Print a Report"));
        cellar->addSeparator();
        QMenu *tools = bar.addMenu(QStringLiteral("&Tools"));
        toolsPrint = tools->addAction(QStringLiteral("Print a Report"));
        options = tools->addAction(QStringLiteral("&Options"));
        plain = tools->addAction(QStringLiteral("Options Plain"));
    }

    QMenuBar bar;
    QAction *cellarPrint;
    QAction *toolsPrint;
    QAction *options;
    QAction *plain;
};

TEST_F(MenuHelpersTest, CaptionsMatchWithoutTheItemsAmpersandsAndIgnoringCase)
{
    // Every "&" is dropped from the item, even the pair in "Sort &&Print" that Qt would show as
    // one "&". The whole caption has to match, so "Option" and "Options" differ both ways.
    struct Case {
        const char *item;
        const char *searched;
        bool matches;
    } cases[] = {
        {"&Options", "Options", true},
        {"&Options", "OPTIONS", true},
        {"Options", "&Options", false}, // the searched caption keeps its "&"
        {"Wi&ne Merit", "wine merit", true},
        {"Options", "Option", false},
        {"Option", "Options", false},
        {"Sort &&Print", "sort print", true},
        {"Réserve", "RÉSERVE", false}, // case is folded from a to z alone
        {"&", "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuCaptionMatches(QString::fromUtf8(c.item), QString::fromUtf8(c.searched)), c.matches)
            << c.item << " / " << c.searched;
}

TEST_F(MenuHelpersTest, TheFirstMatchUnderAnyMenuIsFoundWhateverParentIsNamed)
{
    // Tools is named, yet the item under Cellar comes back, as that menu stands first in the bar.
    EXPECT_EQ(MenuFindItem(&bar, QStringLiteral("Tools"), QStringLiteral("Print a Report")), cellarPrint);
    EXPECT_EQ(MenuFindItem(&bar, QStringLiteral("Cellar"), QStringLiteral("Options")), options);
    EXPECT_EQ(MenuFindItem(&bar, QStringLiteral("Tools"), QStringLiteral("Missing")), nullptr);
    // An action's parent is the menu that added it, here Tools, so this search starts below
    // Cellar's item of the same caption.
    EXPECT_EQ(MenuFindChildItem(qobject_cast<QMenu *>(options->parent()), QStringLiteral("print a report")),
              toolsPrint);
}

TEST_F(MenuHelpersTest, SetStateShowsHidesAndReadsOnlyOnTheMainMenu)
{
    // The result is the visibility before the call: Hide gives true for the shown item, and Show
    // gives false for the hidden one it brings back. False also stands for an item not found, so
    // each call is followed by a look at the item itself.
    EXPECT_TRUE(MenuItemSetState(&bar, QStringLiteral("Tools"), QStringLiteral("Options"), TMenuItemMode::Hide));
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(MenuItemSetState(&bar, QStringLiteral("Tools"), QStringLiteral("Options"), TMenuItemMode::Read));
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(MenuItemSetState(&bar, QStringLiteral("Tools"), QStringLiteral("Options"), TMenuItemMode::Show));
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(MenuItemSetState(&bar, QStringLiteral("Tools"), QStringLiteral("&Options Plain"), TMenuItemMode::Hide))
        << "a searched caption with \"&\" does not find an item without it";
    EXPECT_TRUE(plain->isVisible());

    QMenuBar otherBar;
    QAction *item = otherBar.addMenu(QStringLiteral("&Tools"))->addAction(QStringLiteral("Options"));
    EXPECT_FALSE(MenuItemSetState(&otherBar, QStringLiteral("Tools"), QStringLiteral("Options"), TMenuItemMode::Hide));
    EXPECT_TRUE(item->isVisible());
}

} // namespace
