/*
 * Keeps the cellar grid's row selection in step with what the grid shows, edits a grid's columns,
 * and checks pictures dropped on a wine before they are uploaded. A mouse press goes from a point
 * to a row to the one shared selection, whose rows are then sent back to the grid. Column edits
 * work with captions from canonicalCaption, so a user's caption and its field name lead to the
 * same heading. A drop must pass the page and file checks before addPicture hands it to the
 * service.
 */
#include "mainwindow/MainGrid.h"

#include "foundation/Confirm.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "platform/ModuleState.h"
#include "platform/widgets/StringGrid.h"
#include "store/Undo.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace
{

struct TMainGridState {
    TMultiSelect multiSelect;
};

TMainGridState &MainGridState()
{
    static platform::TModuleState<TMainGridState> state("MainGrid");
    return state.get();
}

// A heading's display caption, with user captions first taken back to their field names.
QString canonicalCaption(const QString &heading)
{
    // Both conversions edit the list in place, so the heading travels as a list of one.
    QStringList one{heading};
    InitListPlainFieldNames(one);
    InitListFieldCaptions(one);
    return one.value(0);
}

// An item the reply lacks comes back as an empty string. An empty or short reply therefore never
// equals "0" in addPicture and is reported as a refusal.
QString replyItem(const QString &reply, int item)
{
    QStringList items;
    StrListFromCSV(reply, items);
    return items.value(item);
}

// Uploads and copies the picture; a refusal of the service is shown with its message.
void addPicture(const QString &path, bool cellarPage)
{
    const auto &neighbours = MainPictureNeighbours();
    if (!neighbours.AddPicture) return;
    const QString reply = neighbours.AddPicture(path, cellarPage);
    if (replyItem(reply, 0) != QLatin1String("0"))
        ConfirmMsgText(QStringLiteral("Unable to upload ") + path + QStringLiteral("\n\n") + replyItem(reply, 5));
}

// Extensions are given in lower case with their dot. Just the part after the last dot counts, so
// "label.front.JPG" is tested as ".jpg"; a name without a suffix gives "." and matches none of the
// lists used here.
bool hasExtension(const QString &path, std::initializer_list<const char *> extensions)
{
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    for (const char *extension : extensions)
        if (suffix == QLatin1String(extension)) return true;
    return false;
}

} // namespace

TMultiSelect &MainMultiSelect()
{
    return MainGridState().multiSelect;
}

void MainCellarGridMouseDown(platform::TStringGrid &grid, int x, int y, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButtons buttons)
{
    int column = -1;
    int row = -1;
    grid.CellAt(x, y, column, row);
    MainCellarGridSelectRow(grid, row, modifiers, buttons);
}

void MainCellarGridSelectRow(platform::TStringGrid &grid, int row, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButtons buttons)
{
    // Row 0 is the heading and -1 means no cell was hit; neither may enter the selection.
    if (row < 1) return;
    TMultiSelect &selection = MainMultiSelect();
    selection.Select(row, modifiers, buttons);
    QList<int> rows;
    for (const QString &text : selection.SelectedRows())
        rows.append(text.toInt());
    grid.ShowSelectedRows(rows);
}

void MainCellarGridClearSelection(platform::TStringGrid *grid)
{
    MainMultiSelect().Clear();
    if (grid != nullptr) grid->ShowSelectedRows({});
}

int MainInsertGridColumn(int index, TGrid *grid, const QString &text)
{
    if (grid == nullptr) return -1;
    const int count = grid->ColumnCount();
    if (count >= kMainGridMaxColumns) {
        ConfirmMsgText(QStringLiteral("Sorry, you cannot display any more columns"));
        return -1;
    }
    // An index outside 0 to count means append, so c may equal count, one past the last existing
    // column.
    const int c = index < 0 || index > count ? count : index;
    const QString field = FldSelectPickField(grid->Cell(c, 1), text, QStringLiteral("Select Field For This Column"));
    const QString caption = canonicalCaption(field);
    if (!caption.isEmpty()) {
        // The new caption is compared with the headings as they stand, before anything is
        // inserted, so a refusal leaves the grid unchanged.
        for (int column = 0; column < count; ++column) {
            if (grid->Cell(column, 0) == caption) {
                ConfirmMsgText(QStringLiteral("Sorry, this field is already displayed as a column"));
                return -1;
            }
        }
    }
    if (field.isEmpty()) return -1;
    const int lastWidth = count > 0 ? grid->ColWidth(count - 1) : grid->DefaultColumnWidth();
    // The widths are copied before the insertion because the loop below needs them by their old
    // column numbers. With widths 50, 60, 70 and c = 1 the result is 50, 60, 60, 70: the new
    // column starts with the width of the one it pushed right.
    std::vector<int> widths;
    for (int column = 0; column < count; ++column)
        widths.push_back(grid->ColWidth(column));
    grid->BeginUpdate();
    grid->InsertColumn(c);
    // Column k takes the width column k - 1 had; the new last column keeps the old last width.
    for (int k = count; k >= c + 1; --k)
        grid->SetColWidth(k, k - 1 < count ? widths[size_t(k - 1)] : lastWidth);
    if (c < count) grid->SetColWidth(c, widths[size_t(c)]);
    grid->SetColWidth(count, lastWidth);
    grid->SetCell(c, 0, caption);
    grid->EndUpdate();
    return c;
}

int MainDeleteGridColumn(int index, TGrid *grid)
{
    if (grid == nullptr) return index;
    if (grid->ColumnCount() == 1) {
        ConfirmMsgText(QStringLiteral("Sorry, you cannot delete any more columns"));
        return index;
    }
    if (index < 0) return index;
    return MainRemoveGridColumnField(grid->Cell(index, 0), index, grid);
}

// Walks from right to left so that a deletion does not move columns still to be visited, and stops
// while one column is left. Each deletion left of index lowers it: with index 3 and matches at 3
// and 1, column 3 goes first, then column 1, and 2 is returned. When the column at index itself
// goes, the result points at its right-hand neighbour, which may be one past the end.
int MainRemoveGridColumnField(const QString &heading, int index, TGrid *grid)
{
    if (grid == nullptr) return index;
    const QString caption = canonicalCaption(heading);
    grid->BeginUpdate();
    for (int column = grid->ColumnCount() - 1; column >= 0 && grid->ColumnCount() > 1; --column) {
        if (canonicalCaption(grid->Cell(column, 0)) != caption) continue;
        grid->DeleteColumn(column);
        if (column < index) --index;
    }
    grid->EndUpdate();
    return index;
}

void MainCellarLabelImageDragDrop(const QString &path)
{
    const auto &neighbours = MainPictureNeighbours();
    if (!MainIsCellarWineShown()) {
        ConfirmMsgText(QStringLiteral("Please select a wine before you drop the image"));
        return;
    }
    if (!hasExtension(path, {".jpg", ".jpeg", ".png", ".gif", ".bmp"})) {
        ConfirmMsgText(QStringLiteral("You can drop GIF, JPEG or PNG image files"));
        return;
    }
    // The undo store is cleared before the size check, so a picture refused for its size has
    // cleared it too.
    UndoClear();
    if (QFileInfo(path).size() > kMainPictureMaxBytes) {
        ConfirmMsgText(QStringLiteral("Please select a smaller file (less than 4Mb"));
        return;
    }
    addPicture(path, true);
    if (neighbours.RunLinkedToLabelRules) neighbours.RunLinkedToLabelRules();
}

void MainAddWineLabelImageDragDrop(const QString &path)
{
    const auto &neighbours = MainPictureNeighbours();
    const int state = MainState().MainAddWinePageState;
    if (state != 1 && state != 2) {
        ConfirmMsgText(QStringLiteral("Please select a wine before you drop the image"));
        return;
    }
    ConfirmMsgText(path);
    if (!hasExtension(path, {".jpg", ".jpeg", ".png", ".gif"})) {
        ConfirmMsgText(QStringLiteral("You can only drop JPEG, PNG or GIF image files"));
        return;
    }
    // The picture is added when the wine is found in the open cellar; the undo store is cleared in
    // either case.
    if (neighbours.FindAddWineInCellar && neighbours.FindAddWineInCellar()) {
        addPicture(path, false);
        DoMainUpdateMenus();
    }
    UndoClear();
}

int MainPopupMenuIndexOf(const QMenu *menu, const QString &caption)
{
    if (menu == nullptr) return -1;
    const QList<QAction *> items = menu->actions();
    // The search runs backwards, so of two items with the same caption the later one wins.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (QString(items.at(i)->text()).remove(QLatin1Char('&')) == caption) return int(i);
    return -1;
}
