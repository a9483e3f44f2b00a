#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// Menu items found by caption: captions match when they are equal after every "&" is taken out of
// the item's caption, ignoring the case of a to z; the searched caption is taken as it is.

// The item that shows or hides a menu item by caption works only on the main menu.
inline constexpr const char *kMainMenuName = "MainMenu";

enum class TMenuItemMode { Read = 0, Show = 1, Hide = 2 };

bool MenuCaptionMatches(const QString &itemCaption, const QString &caption);
QAction *MenuFindChildItem(QMenu *menu, const QString &caption);
// The parent caption names the item's menu for the reader; the search takes the first match under
// any top-level menu, in menu order.
QAction *MenuFindItem(QMenuBar *mainMenu, const QString &parentCaption, const QString &caption);
// Whether the item was visible; Show and Hide change it. False for any menu but the main menu, or
// when no item matches.
bool MenuItemSetState(QMenuBar *menu, const QString &parentCaption, const QString &caption, TMenuItemMode mode);
