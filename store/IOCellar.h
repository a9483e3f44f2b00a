#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "platform/Seam.h"
#include "store/CellarLines.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// The one open cellar, held as record lines, handed out and back one record at a time by row.
// Rows count from 1; row 0 is the column-title line. An empty cellar name means the open cellar.

inline constexpr int kMaxCellarRecords = 4000;
// Record ids are 16 bits: a cellar with more rows than this opens read-only, its ids never wrapped.
inline constexpr int kMaxCellarRecordId = 32767;

// Lines, sections and flags change only through the store (store/IOCellarInternal.h), so every change
// of a record goes through the record API below with its dirty flag, log and undo.

// The open cellar as its file holds it. Line 0 is the column-title line, line n record n in its
// stored form (escaped, 51 columns).
const TCellarLines &IOCellarRecordLines();
// The wine clipboard: the same form, its own titles in line 0.
const TCellarLines &IOCellarClipboardRecordLines();

// The cellar's other sections, each one list of lines as the file holds them.
struct TCellarSections {
    QStringList CellarLog;          // "Cellar Log"
    QStringList ExtraWineryDetails; // "Extra Winery Details"
    QStringList Racks;              // "Racks"
    QStringList Rules;              // "Rules"
    QStringList ReportTemplates;    // "Report Templates"
    QStringList Backups;            // "Backups"
    QStringList Config;             // "Config": the configuration copy, one line
    QString HeaderCarriedItem;      // header item 4, written back unchanged
};
const TCellarSections &IOCellarSectionLists();

// The open cellar's file, and whether it is open and has been read completely.
QString IOCellarFileName();
bool IOCellarIsOpen();
bool IOCellarIsRead();

// The wine clipboard takes the place of the open cellar for count, read and write while selected.
bool IOCellarClipboardSelected();
void IOCellarUseWineClipboard();
void IOCellarLeaveWineClipboard();
bool IOCellarClipboardChanged();

// Unsaved changes. Marking is suspended while lines are parsed (a repair made by reading is no change).
bool IOCellarIsDirty();
void IOCellarSetDirty();
// The user chose to lose changes that could not be saved: nothing tries to write them again.
void IOCellarDropUnsavedChanges();
bool IOCellarDirtyMarkingSuspended();

// Passwords of the open cellar: the read-only and the access password as the open returned them
// (stored form, or empty).
QString IOCellarReadOnlyPassword();
QString IOCellarAccessPassword();
// A new read-only password (stored form) for the open cellar, set by the user: typed is taken as the one
// given for this cellar, so the running program stays writable, and the cellar is marked to be written.
void IOCellarChangeReadOnlyPassword(const QString &stored, const QString &typed);
bool IOCellarForcedReadOnly();
// The open cellar holds more records than ids can number: it stays read-only.
bool IOCellarIsBeyondRecordIds();

bool IOCellarIsGlobalReadOnly();
bool IOCellarIsPasswordReadOnly();
bool IOCellarIsReadOnly();

// Nesting bracket: every store procedure enters with its number and leaves once on every way out.
void IOCellarEnter(int procedureNumber);
void IOCellarLeave(const QString &traceText = QString());
int IOCellarNestingDepth();
// The procedure number entered last at a nesting level (1 the outermost); 0 when none. Diagnosis only.
int IOCellarProcedureAt(int level);

// Enters the nesting bracket for a scope; leaves it (with the trace text, when one was set) on every way out.
class TIOCellarBracket
{
public:
    explicit TIOCellarBracket(int procedureNumber) { IOCellarEnter(procedureNumber); }
    ~TIOCellarBracket() { IOCellarLeave(leaveText_); }
    TIOCellarBracket(const TIOCellarBracket &) = delete;
    TIOCellarBracket &operator=(const TIOCellarBracket &) = delete;
    void setLeaveText(const QString &text) { leaveText_ = text; }

private:
    QString leaveText_;
};

// Save-or-sort guard: a save never runs inside a sort or another save.
bool IOCellarSaveOrSortEnter(int procedureNumber);
void IOCellarSaveOrSortLeave(int procedureNumber);
bool IOCellarTrySaveOrSortEnter(int procedureNumber);
bool IOCellarIsSavingOrSorting();
// How many times the guard is held (0 when free).
int IOCellarSaveOrSortCount();
// True while IOCellarSaveIfDirty runs (the close query reads it).
bool IOCellarSaveRunning();

// Holds the save-or-sort guard for a scope when it was free (try form) or always (plain form).
class TIOCellarSaveOrSortGuard
{
public:
    enum Mode { Try, Plain };
    TIOCellarSaveOrSortGuard(int procedureNumber, Mode mode);
    ~TIOCellarSaveOrSortGuard();
    TIOCellarSaveOrSortGuard(const TIOCellarSaveOrSortGuard &) = delete;
    TIOCellarSaveOrSortGuard &operator=(const TIOCellarSaveOrSortGuard &) = delete;
    // Try form: whether the guard is held; plain form: whether it was free.
    bool held() const { return held_; }

private:
    int number_;
    bool held_;
    bool mustLeave_;
};

// What the store needs of modules not built yet; each fills its slot when it starts, and while a slot
// is empty its step is skipped.
struct TIOCellarHooks {
    // The main window: shows the cellar caption on the cellar page's tab.
    std::function<void(const QString &caption)> ShowCellarCaption;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TIOCellarHooksSeam = platform::TSeam<const TIOCellarHooks>;
inline const TIOCellarHooks &IOCellarHooks()
{
    return TIOCellarHooksSeam::Get();
}

// Record access.
bool IOCellarAccessOpen(const QString &cellarName, const TCellar &record, bool flag);
int IOCellarRecordCount(const QString &cellarName, const TCellar &record);
bool IOCellarReadRecord(const QString &cellarName, TCellar &record, int row);
// The same record's wine and vintage numbers, colour and stock as IOCellarReadRecord gives them, for passes
// that count and value wines; its names, texts and the rest of its cellar data stay blank.
bool IOCellarReadRecordFigures(const QString &cellarName, TCellar &record, int row);
void IOCellarWriteRecord(const QString &cellarName, const TCellar &record, int row, bool clearLinksIfChanged,
                         bool refuseOverwrite);
void IOCellarModifyRecordIfUnchanged(const QString &cellarName, const TCellar &record, int row,
                                     const TCellar &previous);
void IOCellarModifyRecordSameWine(const QString &cellarName, const TCellar &record, int row);

// The pending record: the last write waits here until the next flush turns it into its line.
int IOCellarPendingRow();
const TCellar &IOCellarPendingRecord();
QString IOCellarPendingCellarName();
void IOCellarFlushPendingRecord();

void IOCellarSaveIfDirty(bool flag);

// Row n for display: the pending record for the pending row, else the line parsed (with the notes:
// every column, notes in display form). The record id is mirrored into ilText.
bool IOCellarReadDisplayRecord(const QString &cellarName, TCellar &record, int row, bool withNotes);
// The same read of the open cellar's row n with only the columns of `table` (laid out as the quick columns of
// IOCellarLineCodec); the record's other fields stay blank.
bool IOCellarReadDisplayRecordColumns(const QString &cellarName, TCellar &record, int row,
                                      std::span<const TFieldNumber> table);

QString IOCellarWineName(const TCellar &record);
void IOCellarStampModified(TCellar &record);
quint8 IOCellarColourBitOfLetter(QChar letter);

// Gives the foundation the store's read-only answers; called at the store's start.
void IOCellarInstallStoreQueries();
