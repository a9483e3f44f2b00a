#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Opening a cellar: the user-level open (passwords, web lock, read-only prompts, sort, winery details)
// and the store-level open (recovery of a missing file, the lock file beside the cellar, loading, and
// the consistency pass that repairs records in memory).

// What opening needs of the main window and its pages and of the sort; each fills its slots when it
// starts. An empty slot is skipped (AskCellarPassword empty: a cellar with an access password is not
// opened).
struct TIOCellarOpenNeighbours {
    // The main window: asks for the access password of a cellar whose passwords pair is given; false
    // when refused.
    std::function<bool(const QString &fileName, const QString &passwords)> AskCellarPassword;
    // The main form's close request has been made.
    std::function<bool()> IsClosing;
    std::function<void(int id, int min, int max, const QString &caption, const QString &hint)> ProgressStart;
    std::function<void(int id, int position)> ProgressStep;
    std::function<void(int id)> ProgressEnd;
    // Lets pending events run inside the long loops.
    std::function<void()> ProcessEvents;
    // Whether the next ProcessEvents lets events run; empty: every call does. A loop's status text, seen only
    // when events run, is set only then.
    std::function<bool()> EventsDue;
    // The Cellar page shows no record (row 0) and its caption and memos are refreshed.
    std::function<void()> ResetCellarPage;
    // Forgets the grid's and the sort's row arrays of the previous cellar.
    std::function<void()> ClearRowArrays;
    // Fills the page fields' drop-down controls from the lists below.
    std::function<void()> CreateDropdownLists;
    // Shows every wine of the open cellar in the grid (a new cellar).
    std::function<void()> DisplayAllWines;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TIOCellarOpenSeam = platform::TSeam<const TIOCellarOpenNeighbours>;
inline const TIOCellarOpenNeighbours &IOCellarOpenNeighbours()
{
    return TIOCellarOpenSeam::Get();
}

// The drop-down lists of the page fields, sorted without regard to case, each value once.
enum class TDropdownList : int {
    Barcode,
    Country,
    Winery,
    Label,
    Variety,
    Region,
    RackName,
    Location,
    BottleSize,
    UserField3,
    UserField4,
    UserField5,
    UserField6,
    UserField7,
    UserField8,
    UserField9,
    UserField10,
    Count
};
QStringList &IOCellarDropdownList(TDropdownList list);
// Empties every list; all but the barcode list get an empty first item, and the bottle-size list the
// standard sizes when user field 2 is captioned "Bottle Size".
void IOCellarResetDropdownLists();
// Builds the lists an open left to be built from the records, now (before records go).
void IOCellarSettleDropdownLists();
// At a close: lists the open left to be built are built later from the closing cellar's lines, kept
// until then, unless a reset for the next cellar makes them unwanted first.
void IOCellarRetireDropdownLists();
void IOCellarAddRecordToDropdownLists(const QString &cellarName, const TCellar &record);

// The passwords pair of a cellar file: its read-only and access passwords (stored forms) joined by a
// comma; empty for a missing file or one that is not a cellar; "Password Error" when unreadable.
inline constexpr const char *kPasswordError = "Password Error";
QString CellarPasswords(const QString &fileName);

// The user-level open; true when the cellar was opened.
bool CellarUserOpenCellar(const QString &fileName);
// Opens a web cellar, downloading it first when there is no local copy.
void CellarUserOpenWebCellar(const QString &fileName);

struct TIOCellarOpenRequest {
    QString fileName; // empty: the active cellar
    bool rebuild = false;
};
// The store-level open; returns the passwords pair of the opened file (the held pair when nothing was
// opened). IOCellarIsRead tells whether the cellar is now available.
QString IOCellarOpenTheCellar(const TIOCellarOpenRequest &request);

// Renumbers every record so that its id is its row.
void CellarResetIDs(const QString &cellarName);

// The lock file beside a cellar ("x.clr" gives "x.lok"), holding the login name of the user who opened it.
QString IOCellarLockFileName(const QString &fileName);
// Removes the lock file at close, only when this program wrote it (a read-only open never does).
void IOCellarDeleteLock(const QString &fileName);
bool IOCellarHoldsLock();

// Set while CellarUserOpenCellar runs (the main timer's step waits).
bool IOCellarIsOpening();

// The open the record access makes before it reads: the named (empty: open) cellar made available,
// its passwords (item 0 read-only, item 1 access) filled; false when it is not available.
bool IOCellarOpenForAccess(const QString &cellarName, QStringList &passwords);
