/*
 * Keeps the selection as two parallel string lists, row numbers and record ids, in which equal
 * positions belong together. Select() changes both lists in step, and SelectedRowToID() finds a
 * row in the first and reads the same position in the second. Clear() leaves the anchor row as it
 * is; the next Select() on an empty list sets it.
 */
#include "mainwindow/TMultiSelect.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "store/IOCellarDisplay.h"

void TMultiSelect::Clear()
{
    This_sSelectedRows.clear();
    This_sSelectedIDs.clear();
}

bool TMultiSelect::IsSelected(int iRow) const
{
    return This_sSelectedRows.contains(QString::number(iRow));
}

void TMultiSelect::append(int row)
{
    This_sSelectedRows.append(QString::number(row));
    This_sSelectedIDs.append(QString::number(IOCellarRowRecord(row)));
}

void TMultiSelect::Select(int iRow, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    if (This_sSelectedRows.isEmpty()) This_FirstSelectedRow = iRow;
    qsizetype idx = This_sSelectedRows.indexOf(QString::number(iRow));
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        // The anchor stays put: with anchor 5, Shift on row 3 gives 3 to 5, and Shift on 8 then
        // gives 5 to 8.
        Clear();
        int lo = std::min(This_FirstSelectedRow, iRow);
        int hi = std::max(This_FirstSelectedRow, iRow);
        if (This_FirstSelectedRow < 0) lo = hi = iRow;
        for (int row = lo; row <= hi; ++row)
            append(row);
        return;
    }
    if (buttons.testFlag(Qt::RightButton) && !This_sSelectedRows.isEmpty()) return;
    if (!modifiers.testFlag(Qt::ControlModifier)) {
        Clear();
        // The index found above is stale once the lists are empty; -1 makes the row be appended.
        idx = -1;
        This_FirstSelectedRow = iRow;
    }
    if (idx < 0) {
        append(iRow);
    } else {
        This_sSelectedRows.removeAt(idx);
        This_sSelectedIDs.removeAt(idx);
    }
}

int TMultiSelect::SelectedRowToID(const QString &sRow) const
{
    const qsizetype idx = This_sSelectedRows.indexOf(sRow);
    return idx < 0 ? -1 : StrToIntSafe(This_sSelectedIDs.at(idx));
}

QString TMultiSelect::ToCsv() const
{
    return StrListToCSV(This_sSelectedRows);
}
