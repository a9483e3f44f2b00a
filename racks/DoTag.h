#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TRack;

// Bottle tags and places: the four per-bottle lists of a record (tags, rack names, columns, rows; item k
// belongs to bottle k), the cellar-wide tag list used to keep tags unique, and the automatic allocation
// of tags and places inside the tag and rack wizard. A cellar name of "" means the open cellar.

void TagNormaliseBottleLists(TCellar &record);
void TagSortBottles(TCellar &record);

void TagBuildCellarTagList(const QString &cellarName, const TCellar &record);
void TagListFirstTags(const QString &cellarName, const TCellar &record);
void TagListAddTagsOfText(const QString &tagText);
const QStringList &TagCellarTagList();
// The cellar tag list no longer stands for the open cellar (another cellar was opened): the next check builds it.
void TagForgetCellarTagList();

// True when the tag (or every tag of the list) is free; otherwise shows "Tag " + tag + messageTail
// unless the tail is empty.
bool TagIsUnique(const QString &cellarName, const TCellar &record, int bottle, const QStringList *tags,
                 const QString &tag, const QString &messageTail);
QString TagUsedMessage(const QString &kind);
bool TagSetBottleTag(const QString &cellarName, TCellar &record, int bottle, const QString &newTag,
                     const QString &messageTail);
bool TagReplaceTag(const QString &cellarName, TCellar &record, const QString &oldTag, const QString &newTag,
                   const QString &messageTail);
QString TagFirstMatchingTag(const TCellar &record, const QString &search);
void TagRecordTagsToList(const TCellar &record, QStringList &list);
void TagListToRecordTags(const QStringList &list, TCellar &record);
QString TagRecordTagsText(const TCellar &record);

// What the wizard is asked to do with a record.
enum TTagWizardMode {
    kTagModeTakeOut = 0,     // the user picks the bottle or bottles to take out
    kTagModeTagsOnly = 1,    // tags and racks of a record not stored
    kTagModeAddOrModify = 2, // tags and places for the bottles of a new or grown record
    kTagModeCellarPage = 3,  // the Cellar page's wine
};

// What one wizard run works on: a copy of the record and of the tag settings, written back only on OK.
struct TTagRun {
    bool running = false;  // one run at a time: a call during a run is refused
    bool starting = false; // from the start of a run until its dialog shows
    bool cancelled = false;
    int recordId = 0;
    int mode = kTagModeAddOrModify;
    int message = 0;  // the message the dialog opens with; 2 is none
    int reminder = 0; // the reminder whose box the dialog offers; 0 none
    TCellar record;
    // The caller's record as it came, its bottle lists tidied, to tell whether the run changed it.
    TCellar entry;
    QString tagNext;
    // "Tag Next" as the wizard found it when it last opened; empty while it has not opened.
    QString tagNextAtOpen;
    QString tagLast;
    QString tagPerBottle;
    QString tagEnable;
    QString rackAllocation;
    QString rackAllocationName;
    QStringList ticks;     // "Y" per ticked bottle
    QStringList entryTags; // the record's tags when the run began: free for this record
    int bottlesAdded = 0;
    int lastColumn = -1;
    int lastRow = -1;

    // What the rack views act with and where the pointer is.
    quint32 brush = 0xFFA2A2A2u; // the colour double-clicks place with: this wine's grey at the start of a run
    int movingBottle = -1;       // the record's bottle being moved to another place; -1 none
    int dragState = -1;          // 0 while a left-button drag over empty places places the unplaced bottles
    int pointerX = 0;            // the last pointer position over a rack grid, in that grid's pixels
    int pointerY = 0;
    bool pointerCrossedViews = false; // the last position was carried over into the other view
    bool duplicatesHighlighted = false;
    bool makeUnavailable = false; // a press makes an empty place unavailable
    bool makeEmpty = false;       // a press makes an unavailable place empty
    bool emptyHighlighted = false;
    bool showDialog = true; // false when scanning asked for no dialog
    bool relayoutRequested = false;
    bool relayoutRunning = false;
    QString lastRack;   // the rack last used for allocation
    int dialogBusy = 0; // held while the wizard fills its own controls, so their events do nothing
};
TTagRun &TagRun();
// Puts the rack display and pointer values back as a new run starts them.
void TagResetRunPointer();

// A "Tag Next" text in the form tags are handed out in: the digits of its last four characters as four
// digits behind the characters before them, trimmed and proper-cased; empty gives the first tag.
QString TagNormaliseNextTag(const QString &next);
// Tags from the working "Tag Next" for the ticked untagged bottles (every untagged one when none is
// ticked).
void TagAutoAllocateTags(bool report);
// Places the bottles without a place in the free cells of the view, in the order of the fill letters
// (T top rows first, B bottom rows first, L left columns first, R right columns first).
void TagAutoAllocatePlaces(TRack &view, const QString &fill, const QString &rackName);
// The one action on a rack cell: places the next unplaced bottle of the run's record in a free cell (adding
// a bottle when every one has a place and adding is allowed), takes the record's bottle out of its cell, or
// changes a cell between empty and unavailable. True when a bottle was placed or added.
enum class TTagBrush { ThisWine, Unavailable, Empty, Other };
bool TagCellAction(TRack &view, int column, int row, TTagBrush brush, bool guard, bool messages, bool allowAdd,
                   bool sound);
// The brush a colour stands for: this wine's grey, the empty grey, the unavailable colour, else none of them.
TTagBrush TagBrushOfColour(quint32 colour);
// The cell action on the cell under a point of the view's grid, adding allowed and with sound; with refresh
// the bottle grid is filled again.
void TagCellActionAtPoint(TRack &view, int x, int y, quint32 brush, bool guard, bool messages, bool refresh);
void TagSetBottleLocation(const QString &rackName, int bottle, const QString &column, const QString &row);
bool TagBottleRowFree(const QString &rackName, int gridRow);
int TagFirstFreeBottleRow(const QString &rackName);
int TagCountTicked(const QStringList &ticks);

// The wizard's working settings: "Tag Enable", "Rack Allocation", "Rack Allocation Name", "Tag Per Bottle",
// "Tag Next" and "Tag Last" copied into the run.
void TagLoadWizardSettings();
// The rack the wizard shows first: the first bottle's rack, else the allocation rack while the sample cellar
// is made, else "Rack"; the left rack instead when two racks are shown side by side.
QString TagStartRackName(const TCellar &record);

// One call of the wizard as its dialog sees it.
struct TTagWizardCall {
    QString cellarName;
    int recordId = 0;
    int reminder = 0;
    int message = 0;
    int mode = kTagModeAddOrModify;
    int bottlesAdded = 0;
    QString caption;
};
// The wizard's dialog, filled by its form module: shown over TagRun() once the automatic steps are done, it
// edits the run and answers true on OK. While the slot is empty the wizard decides without a dialog.
struct TTagWizardDialog {
    std::function<bool(const TTagWizardCall &call)> ShowDialog;
    // On the Cellar page's wine: the page takes the wizard's record and, with save, writes it as its own
    // save does. Filled by the main window with the dialog.
    std::function<void(const TCellar &record, bool save)> ShowCellarPageRecord;
};
using TTagWizardDialogSeam = platform::TSeam<const TTagWizardDialog>;
inline const TTagWizardDialog &TagWizardDialog()
{
    return TTagWizardDialogSeam::Get();
}

// The tag and rack wizard: on a copy of the record, tags from "Tag Next" when "Tag Enable" makes them
// automatic, and places in the rack "Rack Allocation Name" when "Rack Allocation" starts with "Y" (only in
// the add-or-modify mode, at most 150 bottles), then the dialog. On OK the record, the racks and "Tag Next"
// take the result; a stored row is not written here: the caller writes the record it gets back. False on
// Cancel and when a run is in progress.
// Without a dialog the automatic result counts as OK in the add-or-modify mode (bottles the settings leave
// without tags or places stay so); a take-out is refused with a message when the bottle to take out would
// have to be picked among several, and the other modes, which only edit by hand, answer as cancelled.
bool TagEditTags(const QString &cellarName, TCellar &record, int id, int reminder, int message, int mode, int added,
                 const QString &caption);
