/*
 * Looks up menu items by caption, one level below the menu bar, and reads or switches their
 * visibility; submenus are not entered, and a missing menu or item gives null or false.
 */
#include "foundation/widgets/MenuHelpers.h"

#include "platform/RtlText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

bool MenuCaptionMatches(const QString &itemCaption, const QString &caption)
{
    // Compared in place, every "&" passed over: each open looks several items up among all of the menus.
    qsizetype at = 0;
    for (const QChar c : itemCaption) {
        if (c == QLatin1Char('&')) continue;
        // The end of the caption is tested first, so at() is not asked for a character past it.
        if (at == caption.size() || platform::UpCaseAscii(c) != platform::UpCaseAscii(caption.at(at))) return false;
        ++at;
    }
    // Text left over means no match: item "&Save" matches "save" but not "Save as".
    return at == caption.size();
}

QAction *MenuFindChildItem(QMenu *menu, const QString &caption)
{
    if (menu == nullptr) return nullptr;
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && MenuCaptionMatches(item->text(), caption)) return item;
    return nullptr;
}

QAction *MenuFindItem(QMenuBar *mainMenu, const QString &, const QString &caption)
{
    if (mainMenu == nullptr) return nullptr;
    // A top-level item without a menu gives null, which MenuFindChildItem accepts.
    for (QAction *top : mainMenu->actions())
        if (QAction *found = MenuFindChildItem(top->menu(), caption)) return found;
    return nullptr;
}

bool MenuItemSetState(QMenuBar *menu, const QString &parentCaption, const QString &caption, TMenuItemMode mode)
{
    if (menu == nullptr || menu->objectName() != QLatin1String(kMainMenuName)) return false;
    QAction *item = MenuFindItem(menu, parentCaption, caption);
    if (item == nullptr) return false;
    // Read before the change, so Show on a hidden item returns false.
    const bool wasVisible = item->isVisible();
    if (mode == TMenuItemMode::Show)
        item->setVisible(true);
    else if (mode == TMenuItemMode::Hide)
        item->setVisible(false);
    return wasVisible;
}
