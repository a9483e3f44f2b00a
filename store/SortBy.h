#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

#include <array>

// Sort lists and the dialog that edits them. A sort list is a string list: item 0 the apply
// mode (empty for "Now", "Always" or "On startup or opening a cellar"), then for each of six keys its field
// name (empty: no key) and its direction ("Up" or "Down"). The cellar's own is the setting "Sort By"; the
// re-sort list "ReSort By" keeps one sort list per item as its comma text.

inline constexpr int kSortDialogKeys = 6;
inline constexpr int kReSortListMaxToAdd = 8;

// What the sort dialog shows and the user leaves in it.
struct TSortDialogModel {
    QString caption = QStringLiteral("Sort By Multiple Fields");
    QString firstKeyCaption = QStringLiteral("Sort Cellar by");
    bool helpVisible = true;
    bool alwaysSortVisible = false;
    bool applySortVisible = true;
    QStringList applyItems{QStringLiteral("Always"), QStringLiteral("Now"),
                           QStringLiteral("On startup or opening a cellar")};
    QString applyMode;
    QStringList fieldItems; // decorated names, an empty first item
    std::array<QString, kSortDialogKeys> keyFields;
    std::array<bool, kSortDialogKeys> ascending{true, true, true, true, true, true};
    bool reSortEnabled = true;
    bool reSortChecked = false;

    bool operator==(const TSortDialogModel &) const = default;
};
inline constexpr platform::TFormId<TSortDialogModel> kSortDialogForm{"TSortDialog"};

// Item n of a sort list, empty when missing; "Up" reads as empty, so empty means ascending.
QString SortSpecItem(const QStringList &list, int n);

// Sorts the open cellar by the keys of a sort list; nothing for an empty mode or a read-only cellar.
void Sort(const QString &mode, const QStringList &list);

// The caption of re-sort entry n: "Winery (Up), Vintage (Down)".
QString SortByDescription(int n);

// The dialog as it opens for a title (empty: the cellar's sort) and a sort list.
TSortDialogModel SortByDialogModel(const QString &title, const QStringList &list);
// The sort list the dialog's state gives: always 13 items.
QStringList SortBySpecOfModel(const TSortDialogModel &model);
// Empties the keys and sets every direction to ascending.
void SortByClear(TSortDialogModel &model);

// Shows the dialog for the list; true on OK (the list is then rewritten). With an empty title OK also
// sorts the cellar by "Sort By" and clears the Cellar page.
bool SortByDialog(const QString &title, QStringList &list);
// SortByDialog while holding the menu commands' busy counter; nothing when it is already held.
bool SortByRunDialog(const QString &title, QStringList &list);

// A sort of the cellar left for later, with its sort list (apply mode first); the main window
// runs it when the Cellar page is blanked.
struct TSortPendingState {
    bool pending = false;
    QStringList list;
};
TSortPendingState &SortPendingState();
