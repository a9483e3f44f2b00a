#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

struct TRack;

// The tag and rack wizard's dialog as its logic sees it: what its controls show besides the grids (the
// form shows this after every handler), and the bodies of the form's handlers that are not rack editing:
// activation, OK, Cancel, the tick boxes and tag buttons, one and two views, the winery search and the
// bottle grid typed by hand.

inline constexpr int kTagTickBoxes = 36;
inline constexpr const char *kTagHighlightCaption = "&Highlight Empty Locations";
inline constexpr const char *kTagHighlightCaption2 = "Highlight Empty Locations";
inline constexpr const char *kTagRemoveHighlightCaption = "Remove &Highlight";
inline constexpr const char *kTagRemoveHighlightCaption2 = "Remove Highlight";

struct TTagDialogControls {
    QStringList pickerItems; // both rack-name pickers
    QString leftPicker;      // the text each picker shows
    QString rightPicker;
    QString highlightCaption = QString::fromLatin1(kTagHighlightCaption);
    QString highlightCaption2 = QString::fromLatin1(kTagHighlightCaption2);
    bool twoViews = false;
    bool lockRacksize = true;
    // The column and grid row counts kept with the size arrows (the left view's).
    int columnsCount = 0;
    int rowsCount = 0;
    QString depthText = QStringLiteral("1");
    bool allTicked = false;
    bool firstActivated = false;
    bool messageShown = false; // the opening message, shown once per run
    bool printing = false;
    bool reminderTicked = false; // "Do Not Show This Reminder Again" when the dialog closed
    int bottleGridTop = 1;       // the bottle grid's first row in sight
    int bottleGridRow = -1;      // the bottle grid's row last pressed
};
TTagDialogControls &TagDialogControls();
// Back to a new run's controls.
void TagResetDialogControls();

// What the dialog reaches beyond the racks: the report driver, the print dialog, the preferences and the
// help pages. Filled by the form module; an empty slot is skipped.
struct TTagDialogNeighbours {
    std::function<void(const QStringList &lines)> PrintRackSummary;
    std::function<void(const TCellar &bottles)> PrintSelectedTags;
    std::function<bool()> ShowTagPreferences;
    std::function<void(const QString &topic)> ShowHelp;
};
using TTagDialogNeighboursSeam = platform::TSeam<const TTagDialogNeighbours>;
inline const TTagDialogNeighbours &TagDialogNeighbours()
{
    return TTagDialogNeighboursSeam::Get();
}

// The print button's caption: "&Print Selected Tags" with a ticked bottle, else "&Print Tags".
QString TagPrintCaption();
// Whether the tag buttons and the changing buttons may act (tags enabled; the open cellar writable).
bool TagTagsEnabled();
bool TagCellarWritable();

void DoTagDialogFormActivate();
void TagDialogOK();
// Cancel, the title bar's close and Esc alike: nothing of the run is written back.
void TagDialogCancel();
void TagToggleTick(int box);
void TagToggleAllTicks();
bool TagBottleChosen(int bottle);
void TagClearTickedTags();
void TagClearTickedLocations();
void TagPrintTickedTags();
void TagShowSplitView(bool oneView);
void TagShowTwoRacks();
void TagShowOneRack();
void DoTagDialogButtonSearchClick();
// After a key in the bottle grid or a finished edit: the typed tags, columns and rows become the bottles'.
void TagAndRackGridKeyUp(int key);
void TagSetBottleRackFromGrid(int bottle, const QString &text);
void TagSetupTagsAndRacks();

// The window's re-layout. The form installs its re-layout while it exists; a request waits for the main
// timer, so a burst of resizes lays the racks out once, and waits again while a run is still starting.
void TagSetResizeRacks(std::function<void()> resizeRacks);
void TagRequestResize();
void TagTimerCheckResize();
void TagTimerResizeRacks();
// The window's geometry after a resize: at least 570 high and 800 wide, or the whole screen's width from
// its left edge when the screen is narrower.
QRect DoTagDialogFormResize(const QRect &window, int screenWidth);
// The bottle grid's height: a row per bottle and one for the headings, as many as fit in the room left
// for it, at most 37.
int TagFitBottleGridHeight(int stock, int rowHeight, int room);
// Where tick box k (0 based) stands beside the bottle grid whose top and bottom are given: its top, or -1
// when it would reach past the grid's bottom.
int TagTickBoxTop(int box, int gridTop, int gridBottom, int rowHeight, int boxHeight);
