/*
 * Turns the grid's selected rows into stored records by their IDs and hands them, each marked with
 * an asterisk, to the tag print dialog; a row whose record cannot be read is skipped.
 */
#include "mainwindow/MainPrintCommands.h"

#include "mainwindow/MainGrid.h"
#include "reports/DoPrint.h"
#include "store/IOCellar.h"
#include "store/TListCellar.h"

void MainPrintSelectedTags()
{
    const TMultiSelect &selection = MainMultiSelect();
    TListCellar wines;
    for (const QString &row : selection.SelectedRows()) {
        TCellar record = BlankCellarRecord();
        if (!IOCellarReadRecord(QString(), record, selection.SelectedRowToID(row))) continue;
        TListRecord wine;
        wine.FromOldRecord(record);
        wines.Add(wine, record.wID, QStringLiteral("*"));
    }
    DoPrintDialogSelectedTags(wines);
}
