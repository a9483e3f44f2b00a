#pragma once

#include <QRect>
#include <QString>
#include <Qt>

struct TRack;

// The pointer over the wizard's rack views: what a cell holds, told in a pop-up beside it (once per wine)
// and in a line at the bottom of the window, the Column+Row label, dragging the record's unplaced bottles
// onto empty places, and choosing a cell of another wine. The form shows what TagHints() holds.

struct TTagHints {
    QString columnRow; // LabelRackColumnRow
    QString popupText; // MemoWineDescription, two lines when it carries a bracketed value
    bool popupShown = false;
    int popupX = 0; // the pointer position the pop-up was placed from, in grid pixels
    int popupY = 0;
    const TRack *popupView = nullptr; // the view whose grid the pointer was over
    QString bottomText;               // MemoWineDescriptionAtBottom
    bool bottomShown = false;
    bool handCursor = false; // over a place of either rack grid
    // The pop-up waiting for its delayed call, and the name it showed last.
    const TRack *pendingView = nullptr;
    int pendingX = 0;
    int pendingY = 0;
    QString pendingName;
    QString lastPopupName;
    bool popupRunning = false;
};
TTagHints &TagHints();

// A press on a rack grid: with the left button an empty or unavailable place starts a drag that places the
// unplaced bottles, a bottle of the record is taken up to be moved, and the cell is chosen
// (TagSelectCellWine); with the right button the cell's hint is shown.
void RackGridMouseDown(TRack &view, Qt::MouseButtons buttons, int x, int y);
void TagRackMouseMove(TRack &view, Qt::MouseButtons buttons, int x, int y);
// The button released over a rack grid: a bottle taken up moves to the place under the pointer (in the other
// view when the pointer crossed into it), and the drag ends.
void TagRackMouseUp(TRack &view);
void TagSelectCellWine(TRack &view);
// The wine in the cell under a point (with the bottle's tag), shown at the bottom and, unless "Rack Show
// Wine Names" is "N", in the pop-up; empty over the label row and column.
QString TagCellHintText(TRack &view, int x, int y);
void TagPopupWineNameLater(const TRack &view, int x, int y, const QString &name);
void RackDelayedPopupWineName();
void TagShowWineNameAtBottom(const TRack &view, int x, int y, const QString &name);
void TagHidePopups();
// Where the pop-up goes in the rack panel: below the pointer near the panel's top, else above it, and
// shifted left by the share of the panel the pointer has crossed.
QRect TagPopupPlace(int x, int y, int rowHeight, int textWidth, int textHeight, int panelLeft, int gridLeft,
                    int panelWidth);
