#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// The rows of the cellar grid the user selected with the mouse, each with the record id of the wine it
// showed when it was selected, so that context-menu commands act on several records at once.
class TMultiSelect
{
public:
    void Clear();
    int Count() const { return int(This_sSelectedRows.size()); }
    bool IsSelected(int iRow) const;
    // A click on a data row: Shift selects the range from the anchor, Ctrl toggles the row, a
    // right-click keeps a selection, a plain click selects the row alone.
    void Select(int iRow, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    // The record id kept for a row (decimal text), -1 when the row is not selected.
    int SelectedRowToID(const QString &sRow) const;
    // The selected rows in selection order.
    const QStringList &SelectedRows() const { return This_sSelectedRows; }
    QString ToCsv() const;
    int FirstSelectedRow() const { return This_FirstSelectedRow; }

private:
    void append(int row);

    QStringList This_sSelectedRows;
    QStringList This_sSelectedIDs;
    int This_FirstSelectedRow = -1;
};
