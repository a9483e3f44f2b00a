#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// What the two record pages do while the user edits them: the spin buttons beside the number boxes,
// leaving and changing the stock, year, identity, tag, barcode and note fields, the option fields with
// their date pickers, and the delayed re-layout of the details panels.

// Adds the field editing operations to the main window's table.
void MainFieldEditingOperations(TMainOperationTable &table);

// The limits of one spin button: its box, bounds (a maximum of 0: none) and the default an empty box
// takes, for the given current year. The handler is the form's, without its "Click".
struct TSpinLimits {
    QString edit; // the box stepped
    double min = 0;
    double max = 0;
    double def = 0;
    double step = 0;
    bool year = false; // the box is a year: written with four digits before the step
};
// False for a handler that is not a plain spin button of the pages.
bool MainSpinLimits(const QString &handler, int currentYear, TSpinLimits &limits);

// The Cellar page's vintage one year up or down (1875 to 2125); a peak year follows it.
void MainCellarStepVintage(int direction);
// The Cellar page's peak one year up or down (1950 to 2050); stepped down it never falls before the vintage.
void MainCellarStepBestAt(int direction);

// A change of a Cellar page field (sender: its control, or none): the page is read into its record unless
// the field is an option field showing the price; the page counts as edited when the call is for an edit.
void DoMainCellarDetailsChanged(QObject *sender, bool edited = true);

// A change of an Add-Wine page field (sender: its control, or none): unless code is filling the page, the page
// is read into its record, the page's state and the colour buttons follow it, and the reference grid is shown
// again soon for what was typed.
void MainAddWineDetailsChanged(QObject *sender);
