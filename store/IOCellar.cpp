#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/RackView.h"
#include "reference/RefIds.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarPlaces.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TransactionLog.h"

#include <array>

namespace
{

constexpr int kProcedureStackSize = 20;
constexpr int kSaveOrSortHolderSize = 18;
// A record's rValue other than 0 must lie between these two bounds; IOCellarReadRecord sets one
// outside them to 0.
constexpr float kLeastValue = 0.1f;
constexpr float kGreatestValue = 9999999.0f;

// Password checks hash the typed text; the answer is kept until either text changes.
struct TPasswordCheck {
    QString stored;
    QString typed;
    bool differs = false;
    bool valid = false;
};

struct TStoreState {
    TCellarLines cellarLines;
    TCellarLines clipboardLines;
    TCellarSections sections;
    QString fileName;
    bool open = false;
    bool read = false;
    bool clipboardSelected = false;
    bool clipboardChanged = false;
    bool dirty = false;
    // While set, IOCellarSetDirty does nothing; a dirty flag that is already up stays up.
    bool dirtySuspended = false;
    TCellar pendingRecord;
    // The row that pendingRecord waits to be written to. At 0 nothing is pending, and whatever
    // pendingRecord still holds is stale.
    int pendingRow = 0;
    QString pendingCellarName;
    QString readOnlyPassword;
    QString accessPassword;
    QString enteredCellarPassword;
    bool forcedReadOnly = false;
    bool beyondRecordIds = false;
    int depth = 0;
    // Two slots more than the limit, because IOCellarEnter writes ahead of the depth: entering at
    // depth 19 fills slots 20 and 21.
    std::array<int, kProcedureStackSize + 2> procedures{};
    int saveOrSortCounter = 0;
    std::array<int, kSaveOrSortHolderSize> holders{};
    int holderCount = 0;
    bool saveRunning = false;
    bool accessOpenRunning = false;
    // Two separate caches, since one read-only test may ask about both passwords; with a shared
    // one, each question would push out the other's answer and hash again.
    TPasswordCheck globalCheck;
    TPasswordCheck cellarCheck;
};

TStoreState &StoreState()
{
    static platform::TModuleState<TStoreState> state("IOCellar");
    return state.get();
}

// A stored password (hashed, or plain from an older file) against the typed text, letters and digits
// compared without regard to case.
bool passwordDiffers(TPasswordCheck &check, const QString &stored, const QString &typed)
{
    // Without a stored password there is nothing to match, so any typed text passes.
    if (stored.isEmpty()) return false;
    if (!check.valid || check.stored != stored || check.typed != typed) {
        check.stored = stored;
        check.typed = typed;
        check.differs = IniPasswordIsStoredForm(stored) ? !IniPasswordMatches(stored, typed)
                                                        : platform::UpperAscii(stored) != platform::UpperAscii(typed);
        check.valid = true;
    }
    return check.differs;
}

// Exact comparison, case included, unlike namesChanged, which ignores case and names that were
// empty.
bool sameWineNames(const TCellar &a, const TCellar &b)
{
    const TWineStrings &x = a.WineData.Text;
    const TWineStrings &y = b.WineData.Text;
    return x.sWinery == y.sWinery && x.sLabel == y.sLabel && x.sVariety == y.sVariety;
}

// A stored name that is not empty and differs from the new one without regard to case.
bool storedNameDiffers(const QString &stored, const QString &changed)
{
    return !stored.isEmpty() && !StrSameText(stored, changed);
}

// Filling in a name that was empty is no change of wine: a stored empty label that becomes
// "Reserve" passes, while "Merlot" becoming "Syrah" counts.
bool namesChanged(const TCellar &stored, const TCellar &record)
{
    const TWineStrings &s = stored.WineData.Text;
    const TWineStrings &r = record.WineData.Text;
    return storedNameDiffers(s.sWinery, r.sWinery) || storedNameDiffers(s.sLabel, r.sLabel) ||
           storedNameDiffers(s.sVariety, r.sVariety);
}

void refuse(const QString &trace, const QString &message)
{
    LogTrace(trace);
    ConfirmMsg(0, message);
}

void writeClipboardRecord(const TCellar &record)
{
    TIOCellarBracket bracket(3024);
    TCellarLines &lines = StoreState().clipboardLines;
    if (lines.isEmpty()) IOCellarSetTitleLine(QString());
    TCellar work = record;
    // The target row comes from the record's id, not from the row given to IOCellarWriteRecord. An
    // id at or past the end becomes the next new row: with three lines in the list, id 9 turns
    // into 3 and a line is added for it.
    if (work.wID >= lines.size()) {
        work.wID = qint16(lines.size());
        lines.append(QString());
    }
    const int row = std::max<int>(work.wID, 0);
    lines[row] = StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), work, IOCellarCellarFileColumns()));
    StoreState().clipboardChanged = true;
}

// The stored record of a row as its line holds it (the pending record flushed already).
TCellar storedRecord(const QString &cellarName, int row)
{
    TCellar stored;
    IOCellarParseLine(cellarName, stored, row, false);
    return stored;
}

} // namespace

TCellarLines &IOCellarCellarLines()
{
    // Lines taken for change may come back with other places: the racks are rebuilt at the next save.
    IOCellarPlacesChanged();
    return StoreState().cellarLines;
}
TCellarLines &IOCellarClipboardLines()
{
    return StoreState().clipboardLines;
}
TCellarSections &IOCellarSections()
{
    return StoreState().sections;
}
// Unlike IOCellarCellarLines this does not report changed places, so code that just reads lines
// should come here and spare the racks a rebuild. A pending record is not in these lines until it
// is flushed.
const TCellarLines &IOCellarRecordLines()
{
    return StoreState().cellarLines;
}
const TCellarLines &IOCellarClipboardRecordLines()
{
    return StoreState().clipboardLines;
}
const TCellarSections &IOCellarSectionLists()
{
    return StoreState().sections;
}
QString IOCellarFileName()
{
    return StoreState().fileName;
}
void IOCellarSetFileName(const QString &fileName)
{
    StoreState().fileName = fileName;
}
bool IOCellarIsOpen()
{
    return StoreState().open;
}
void IOCellarSetOpen(bool open)
{
    StoreState().open = open;
}
bool IOCellarIsRead()
{
    return StoreState().read;
}
void IOCellarSetRead(bool read)
{
    StoreState().read = read;
}
bool IOCellarClipboardSelected()
{
    return StoreState().clipboardSelected;
}
void IOCellarUseWineClipboard()
{
    StoreState().clipboardSelected = true;
}
void IOCellarLeaveWineClipboard()
{
    StoreState().clipboardSelected = false;
}
bool IOCellarClipboardChanged()
{
    return StoreState().clipboardChanged;
}
void IOCellarSetClipboardChanged(bool changed)
{
    StoreState().clipboardChanged = changed;
}

bool IOCellarIsDirty()
{
    return StoreState().dirty;
}

// The way to mark a change: it honours the suspension, which setting the flag directly would
// bypass.
void IOCellarSetDirty()
{
    TIOCellarBracket bracket(3017);
    if (!StoreState().dirtySuspended) StoreState().dirty = true;
}

void IOCellarClearDirty()
{
    StoreState().dirty = false;
}
void IOCellarDropUnsavedChanges()
{
    LogTraceAndFlush(QStringLiteral("IOCellarDropUnsavedChanges: the unsaved changes of ") + IOCellarFileName() +
                     QStringLiteral(" are dropped"));
    // The flush can set the dirty flag itself, so the flag is cleared after it. The pending record
    // still reaches the lines in memory; what goes is the mark that they need saving.
    IOCellarFlushPendingRecord();
    LogDropPending();
    StoreState().dirty = false;
}
void IOCellarSuspendDirtyMarking(bool suspend)
{
    StoreState().dirtySuspended = suspend;
}
bool IOCellarDirtyMarkingSuspended()
{
    return StoreState().dirtySuspended;
}

// Sets the passwords without marking the cellar dirty, as when they were just read from its file;
// IOCellarChangeReadOnlyPassword is the one for a change that must be saved.
void IOCellarSetCellarPasswords(const QString &readOnly, const QString &access)
{
    StoreState().readOnlyPassword = readOnly;
    StoreState().accessPassword = access;
}

QString IOCellarReadOnlyPassword()
{
    return StoreState().readOnlyPassword;
}
QString IOCellarAccessPassword()
{
    return StoreState().accessPassword;
}
void IOCellarChangeReadOnlyPassword(const QString &stored, const QString &typed)
{
    StoreState().readOnlyPassword = stored;
    // The typed text changes together with the stored one. If the old typed text stayed, the next
    // check would compare it with the new password and could turn the cellar read-only right after
    // the change.
    StoreState().enteredCellarPassword = typed;
    IOCellarSetDirty();
}
void IOCellarSetEnteredCellarPassword(const QString &typed)
{
    StoreState().enteredCellarPassword = typed;
}
void IOCellarSetForcedReadOnly(bool readOnly)
{
    StoreState().forcedReadOnly = readOnly;
}
bool IOCellarForcedReadOnly()
{
    return StoreState().forcedReadOnly;
}
void IOCellarSetBeyondRecordIds(bool beyond)
{
    StoreState().beyondRecordIds = beyond;
}
bool IOCellarIsBeyondRecordIds()
{
    return StoreState().beyondRecordIds;
}

bool IOCellarIsGlobalReadOnly()
{
    return passwordDiffers(StoreState().globalCheck, IniProgram().Password, IniState().IniEnteredPassword);
}

// Counts the two passwords alone; a cellar that is forced read-only or beyond the record ids is
// not reported here, though IOCellarIsReadOnly reports it.
bool IOCellarIsPasswordReadOnly()
{
    TStoreState &s = StoreState();
    return IOCellarIsGlobalReadOnly() || passwordDiffers(s.cellarCheck, s.readOnlyPassword, s.enteredCellarPassword);
}

// Any one of four grounds is enough: the program password, the forced flag, the record id flag or
// the cellar's own password. IOCellarSaveIfDirty relies on this answer to leave the file alone.
bool IOCellarIsReadOnly()
{
    TStoreState &s = StoreState();
    return IOCellarIsGlobalReadOnly() || s.forcedReadOnly || s.beyondRecordIds ||
           passwordDiffers(s.cellarCheck, s.readOnlyPassword, s.enteredCellarPassword);
}

// Notes the procedure one slot above the current depth and puts a 0 after it to end the list. A
// procedure entered directly from itself is not noted twice, and levels past the limit are not
// noted at all. The depth is counted in each of these cases, so every call needs its
// IOCellarLeave.
void IOCellarEnter(int procedureNumber)
{
    TStoreState &s = StoreState();
    if (!UtilAppTerminating() && s.depth >= 0 && s.depth < kProcedureStackSize &&
        s.procedures[s.depth] != procedureNumber) {
        s.procedures[s.depth + 1] = procedureNumber;
        s.procedures[s.depth + 2] = 0;
    }
    MainBusyEnter(s.depth);
}

void IOCellarLeave(const QString &traceText)
{
    if (!traceText.isEmpty()) LogTrace(QStringLiteral("< ") + traceText);
    MainBusyLeave(StoreState().depth);
}

int IOCellarNestingDepth()
{
    return StoreState().depth;
}

// A level outside the array gives 0, the same as a level where nothing is noted.
int IOCellarProcedureAt(int level)
{
    const auto &procedures = StoreState().procedures;
    return level >= 0 && level < int(procedures.size()) ? procedures[std::size_t(level)] : 0;
}

// Counts the caller in even when a save or sort is already running; the result just tells whether
// it was free. So a false result still calls for IOCellarSaveOrSortLeave, unlike one from
// IOCellarTrySaveOrSortEnter.
bool IOCellarSaveOrSortEnter(int procedureNumber)
{
    TStoreState &s = StoreState();
    const bool wasFree = MainBusyEnter(s.saveOrSortCounter);
    if (s.holderCount < kSaveOrSortHolderSize) s.holders[s.holderCount++] = procedureNumber;
    return wasFree;
}

void IOCellarSaveOrSortLeave(int)
{
    TStoreState &s = StoreState();
    MainBusyLeave(s.saveOrSortCounter);
    if (s.holderCount > 0) --s.holderCount;
}

bool IOCellarTrySaveOrSortEnter(int procedureNumber)
{
    if (IOCellarSaveOrSortEnter(procedureNumber)) return true;
    // Takes back the count that the failed attempt added, so after false the caller holds nothing
    // and must not leave.
    IOCellarSaveOrSortLeave(procedureNumber);
    return false;
}

bool IOCellarIsSavingOrSorting()
{
    return StoreState().saveOrSortCounter > 0;
}
int IOCellarSaveOrSortCount()
{
    return StoreState().saveOrSortCounter;
}
bool IOCellarSaveRunning()
{
    return StoreState().saveRunning;
}

// In Try mode a failed attempt has already been taken back, so the destructor must not leave
// again. In the other mode the entry counts either way and is left either way, while held_ still
// tells whether it was free.
TIOCellarSaveOrSortGuard::TIOCellarSaveOrSortGuard(int procedureNumber, Mode mode) : number_(procedureNumber)
{
    if (mode == Try) {
        held_ = IOCellarTrySaveOrSortEnter(procedureNumber);
        mustLeave_ = held_;
    } else {
        held_ = IOCellarSaveOrSortEnter(procedureNumber);
        mustLeave_ = true;
    }
}

TIOCellarSaveOrSortGuard::~TIOCellarSaveOrSortGuard()
{
    if (mustLeave_) IOCellarSaveOrSortLeave(number_);
}

bool IOCellarAccessOpen(const QString &cellarName, const TCellar &, bool)
{
    TIOCellarBracket bracket(3056);
    TStoreState &s = StoreState();
    // A call that arrives while the opening is under way reports success at once instead of
    // starting a second opening inside the first.
    if (s.accessOpenRunning) return true;
    s.accessOpenRunning = true;
    QStringList passwords;
    const bool opened = IOCellarOpenForAccess(cellarName, passwords);
    s.accessOpenRunning = false;
    if (!opened) {
        // Passwords of the cellar used before must not go on deciding whether this one is
        // read-only.
        IOCellarSetCellarPasswords(QString(), QString());
        return false;
    }
    IOCellarSetCellarPasswords(StrListItem(0, passwords), StrListItem(1, passwords));
    return true;
}

int IOCellarRecordCount(const QString &cellarName, const TCellar &record)
{
    TStoreState &s = StoreState();
    if (s.clipboardSelected) return std::max<int>(int(s.clipboardLines.size()) - 1, 0);
    IOCellarAccessOpen(cellarName, record, false);
    return std::max<int>(int(s.cellarLines.size()) - 1, 0);
}

namespace
{

// A record read for display shows one vintage and carries its id in ilText as well.
void ioCellarMirrorDisplayId(TCellar &record)
{
    TWine &wine = record.WineData.Wine;
    wine.nbVintages = 1;
    // The id in wID wins when both are set: wID 7 with ilText 3 makes ilText 7. When wID is 0,
    // ilText 3 is copied the other way and wID becomes 3.
    if (wine.ilText == 0 || (record.wID != 0 && record.wID != wine.ilText))
        wine.ilText = record.wID;
    else if (record.wID == 0)
        record.wID = qint16(wine.ilText);
}

} // namespace

bool IOCellarReadDisplayRecord(const QString &cellarName, TCellar &record, int row, bool withNotes)
{
    TStoreState &s = StoreState();
    // The line of a pending row still holds the old text, so the waiting record is returned in its
    // place.
    if (s.pendingRow != 0 && row == s.pendingRow) {
        record = s.pendingRecord;
    } else {
        IOCellarParseLine(cellarName, record, row, withNotes);
    }
    TCellarData &c = record.CellarData;
    if (withNotes) {
        c.sUserNotes1 = IOCellarNotesDisplayText(c.sUserNotes1);
        c.sUserNotes2 = IOCellarNotesDisplayText(c.sUserNotes2);
    }
    ioCellarMirrorDisplayId(record);
    return true;
}

// For the pending row the whole record comes back, whatever the table asks for; other rows are
// decoded for the columns of the table.
bool IOCellarReadDisplayRecordColumns(const QString &cellarName, TCellar &record, int row,
                                      std::span<const TFieldNumber> table)
{
    TStoreState &s = StoreState();
    if (s.pendingRow != 0 && row == s.pendingRow)
        record = s.pendingRecord;
    else
        IOCellarParseCellarLineColumns(cellarName, record, row, table);
    ioCellarMirrorDisplayId(record);
    return true;
}

// Returns false just when the cellar cannot be opened, and the record is then blank. Reading can
// also change the store, since a value out of range is corrected and written back.
bool IOCellarReadRecord(const QString &cellarName, TCellar &record, int row)
{
    TStoreState &s = StoreState();
    if (s.clipboardSelected) {
        TIOCellarBracket bracket(3058);
        // Row 0, and row 1 of a list with no lines yet, read as a blank record and count as
        // success.
        if (row == 0 || (row == 1 && s.clipboardLines.isEmpty())) {
            record = BlankCellarRecord();
            return true;
        }
        IOCellarParseLine(cellarName, record, row, true);
        // In the clipboard a record's id is its row, whatever id its line carries.
        record.wID = qint16(row);
        return true;
    }

    TIOCellarBracket bracket(3059);
    if (!IOCellarAccessOpen(cellarName, record, false)) {
        record = BlankCellarRecord();
        return false;
    }
    if (row == 0 || (row == 1 && s.cellarLines.isEmpty())) {
        record = BlankCellarRecord();
        return true;
    }
    IOCellarReadDisplayRecord(cellarName, record, row, true);
    CellarScaleMerit(record);
    float &value = record.WineData.Wine.rValue;
    // 0 is let through as it is. A value such as 0.05 is cleared in the caller's record and the
    // record goes through IOCellarWriteRecord, so the correction becomes pending and marks the
    // cellar dirty.
    if (value != 0.0f && (value < kLeastValue || value > kGreatestValue)) {
        value = 0.0f;
        IOCellarWriteRecord(cellarName, record, row, true, true);
    }
    return true;
}

// The columns whose setters give the wine's and vintage's numbers, colour and stock (the Brosk id reads
// the country).
constexpr std::array<TFieldNumber, 13> kFigureFields{167_fn, 168_fn, 169_fn, 174_fn, 175_fn, 176_fn, 177_fn,
                                                     178_fn, 179_fn, 180_fn, 208_fn, 245_fn, 273_fn};

std::span<const TFieldNumber> IOCellarFigureFields()
{
    return kFigureFields;
}

bool IOCellarReadRecordFigures(const QString &cellarName, TCellar &record, int row)
{
    // The column table is worked out at the first call and kept for later ones.
    static const auto kFigureColumns = IOCellarColumnsOfFields(kFigureFields);
    return IOCellarReadRecordColumns(cellarName, record, row, kFigureColumns);
}

bool IOCellarReadRecordColumns(const QString &cellarName, TCellar &record, int row, TColumnTable columns)
{
    TStoreState &s = StoreState();
    // Clipboard rows and the pending row take the full read, which knows where each of them is
    // kept.
    if (s.clipboardSelected || (s.pendingRow != 0 && row == s.pendingRow))
        return IOCellarReadRecord(cellarName, record, row);
    {
        // The inner scope closes this bracket before the full read at the end opens its own, so
        // the two do not nest.
        TIOCellarBracket bracket(3059);
        if (!IOCellarAccessOpen(cellarName, record, false)) {
            record = BlankCellarRecord();
            return false;
        }
        if (row == 0 || (row == 1 && s.cellarLines.isEmpty())) {
            record = BlankCellarRecord();
            return true;
        }
        IOCellarParseCellarLineColumns(cellarName, record, row, columns);
        ioCellarMirrorDisplayId(record);
        CellarScaleMerit(record);
        const float value = record.WineData.Wine.rValue;
        // The record is filled in part here; writing it back from this point would lose the
        // columns that were not read.
        if (value == 0.0f || (value >= kLeastValue && value <= kGreatestValue)) return true;
    }
    // A value out of range is cleared in the stored record, which takes the whole record.
    return IOCellarReadRecord(cellarName, record, row);
}

// Checks the record and leaves it pending; no line changes until the flush. There is no result:
// each refusal is logged, some also show a message, and the caller cannot tell from the call
// whether the record was taken.
void IOCellarWriteRecord(const QString &cellarName, const TCellar &record, int row, bool clearLinksIfChanged,
                         bool refuseOverwrite)
{
    const TWineStrings &names = record.WineData.Text;
    // A record with none of its three names counts as blank and is ignored, so it cannot wipe out
    // a stored wine.
    if (names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty()) {
        LogTrace(QStringLiteral("Attempt to write blank cellar record ") + QString::number(row));
        return;
    }
    TStoreState &s = StoreState();
    if (s.clipboardSelected) {
        writeClipboardRecord(record);
        return;
    }

    TIOCellarBracket bracket(3025);
    const QString wineName = IOCellarWineName(record);
    LogTrace(QStringLiteral("IOCellarWriteRecord ") + QString::number(record.wID) + QLatin1Char(' ') + wineName);
    if (!IOCellarAccessOpen(cellarName, record, false)) return;
    // There is room for one pending record. The earlier one has to reach its line before it is
    // replaced, and before the count and the stored record are looked at below.
    IOCellarFlushPendingRecord();

    const int count = IOCellarRecordCount(cellarName, record);
    // The row becomes the record's qint16 id further down, so a row beyond the greatest id is
    // turned away before that cast.
    if (row > kMaxCellarRecordId) {
        LogTrace(QStringLiteral("IOCellarWriteRecord refused: row ") + QString::number(row) +
                 QStringLiteral(" has no record id"));
        return;
    }
    // A full cellar refuses new rows, while its existing rows can still be rewritten.
    if (row > count && count >= kMaxCellarRecords) {
        LogTrace(QStringLiteral("IOCellarWriteRecord refused: the cellar is full"));
        ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, a cellar can hold at most ") +
                                               QString::number(kMaxCellarRecords) + QStringLiteral(" records.") +
                                               QStringLiteral("\r\n") + wineName + QStringLiteral(" was not added."));
        return;
    }
    // Once the cellar is marked as read, a row past the end is taken for a mistake: with four
    // records, row 5 is refused. Before that it passes, and the flush adds the lines that are
    // missing.
    if (row > count && s.read) {
        refuse(QStringLiteral("IOCellarWriteRecord Error ********"),
               QStringLiteral("Attempt to write record ") + QString::number(row) + QStringLiteral(" to file ") +
                   s.fileName + QStringLiteral(" which has only ") + QString::number(count) +
                   QStringLiteral(" records"));
        return;
    }
    // The record's id must be 0 or the row itself: id 7 sent to row 5 is refused, and so is row 0.
    if (refuseOverwrite && ((record.wID != 0 && record.wID != row) || row == 0)) {
        refuse(QStringLiteral("IOCellarWriteRecord ******** Overwriting Record ") + QString::number(row) +
                   QStringLiteral(" with ") + wineName,
               QStringLiteral("Attempt to overwrite record ") + QString::number(row) + QStringLiteral(" with ") +
                   wineName);
        return;
    }

    const TCellar stored = storedRecord(cellarName, row);
    // A differing id is logged as a changed wine but does not stop the write, nor does it clear
    // the links below; that takes a changed name.
    const bool idChanged = refuseOverwrite && stored.wID != 0 && stored.wID != record.wID;
    const bool wineChanged = namesChanged(stored, record);
    if (idChanged || wineChanged) {
        LogTrace(QStringLiteral("IOCellarWriteRecord CHANGED WINE ********"));
        LogTrace(QString::number(row) + QStringLiteral(" [") + QString::number(stored.wID) + QStringLiteral("] FROM ") +
                 IOCellarWineName(stored) + QStringLiteral(" -TO- ") + wineName);
        // The one changed wine that is refused: row 1 about to receive the wine that row 2 holds.
        // Other changes are logged and go on.
        if (row == 1 && wineName == IOCellarWineName(storedRecord(cellarName, 2))) {
            refuse(QStringLiteral("IOCellarWriteRecord ******** Overwriting Record 1 with record 2"),
                   QStringLiteral("Attempt to overwrite record 1 with Record 2"));
            return;
        }
    }

    s.pendingRecord = record;
    if (clearLinksIfChanged && wineChanged) {
        // These ids were linked to the wine under its former names. They are cleared in the
        // pending copy; the caller's record keeps them.
        TWine &wine = s.pendingRecord.WineData.Wine;
        RefWineSetBroskID(wine, 0);
        RefWineSetConsensusID(wine, 0);
        wine.iVRLWineID = 0;
    }
    IOCellarSetDirty();
    // Row 0 gets this far when refuseOverwrite is off, and goes to row 1, since a pending row of 0
    // would mean that nothing is pending.
    s.pendingRow = row == 0 ? 1 : row;
    s.pendingRecord.wID = qint16(s.pendingRow);
    // The active cellar's name is settled now, so a switch to another cellar before the flush does
    // not alter it.
    s.pendingCellarName = cellarName.isEmpty() ? IniProgram().ActiveCellar : cellarName;
    RackTrimBottleLists(s.pendingCellarName, s.pendingRecord);
}

// Writes an edit that was based on previous, provided the row still holds that wine by names and
// id; otherwise the edit is logged and dropped. An id of 0 in previous skips the id test. Changes
// to other fields since then, the stock for example, do not stop the write.
void IOCellarModifyRecordIfUnchanged(const QString &cellarName, const TCellar &record, int row, const TCellar &previous)
{
    TCellar stored;
    IOCellarReadRecord(cellarName, stored, row);
    if (sameWineNames(stored, previous) && (previous.wID == 0 || stored.wID == previous.wID)) {
        IOCellarWriteRecord(cellarName, record, row, true, true);
        return;
    }
    LogTrace(QStringLiteral("Attempt to modify cellar record ") + QString::number(row) + QStringLiteral(" [") +
             QString::number(previous.wID) + QStringLiteral("] FROM ") + IOCellarWineName(previous) +
             QStringLiteral(" -TO- ") + IOCellarWineName(stored));
}

// Like IOCellarModifyRecordIfUnchanged, but the new record itself must match the stored names and
// id, so this cannot rename a wine. An id of 0 gets no exception here.
void IOCellarModifyRecordSameWine(const QString &cellarName, const TCellar &record, int row)
{
    TCellar stored;
    IOCellarReadRecord(cellarName, stored, row);
    if (sameWineNames(stored, record) && stored.wID == record.wID) {
        IOCellarWriteRecord(cellarName, record, row, true, true);
        return;
    }
    LogTrace(QStringLiteral("Attempt to modify cellar record ") + QString::number(row) + QStringLiteral(" [") +
             QString::number(stored.wID) + QStringLiteral("] FROM ") + IOCellarWineName(stored) +
             QStringLiteral(" -TO- ") + IOCellarWineName(record));
}

int IOCellarPendingRow()
{
    return StoreState().pendingRow;
}
const TCellar &IOCellarPendingRecord()
{
    return StoreState().pendingRecord;
}
QString IOCellarPendingCellarName()
{
    return StoreState().pendingCellarName;
}

// Encodes the pending record into its line. Code that reads or replaces lines directly has to call
// this first, or it sees the old text. When the cellar is not open, the record stays pending.
void IOCellarFlushPendingRecord()
{
    TStoreState &s = StoreState();
    if (!s.open || s.pendingRow == 0) return;
    TIOCellarBracket bracket(3018);
    // The lists hold what the lines held before this change.
    IOCellarSettleDropdownLists();
    const QString line =
        StrEscapeIfNeeded(IOCellarRecordToCsvLine(s.pendingCellarName, s.pendingRecord, IOCellarCellarFileColumns()));
    // Rebuilding the racks is asked for when the place columns differ or the row is new; a changed
    // note, for instance, leaves them as they are.
    if (s.pendingRow >= s.cellarLines.size() || IOCellarLineItems(s.cellarLines.at(s.pendingRow), kCellarPlaceFields) !=
                                                    IOCellarLineItems(line, kCellarPlaceFields))
        IOCellarPlacesChanged();
    // Fills up to the pending row: with three lines and row 5 pending, rows 3, 4 and 5 are added
    // empty, and row 5 is then set.
    while (s.cellarLines.size() <= s.pendingRow)
        s.cellarLines.append(QString());
    s.cellarLines[s.pendingRow] = line;
    s.pendingRow = 0;
    IOCellarSetDirty();
}

// Forgets the waiting record, and its row reads as stored again. The dirty flag that the write
// raised stays up.
void IOCellarDropPendingRecord()
{
    StoreState().pendingRow = 0;
}

// Flushes first, so the line includes the latest change. An empty string means there is no such
// row, the cellar is closed or the clipboard is selected; IOCellarRestoreRecordLine refuses an
// empty line, so that answer cannot be put back by mistake.
QString IOCellarStoredRecordLine(int row)
{
    TStoreState &s = StoreState();
    if (!s.open || s.clipboardSelected) return QString();
    IOCellarFlushPendingRecord();
    return row >= 1 && row < s.cellarLines.size() ? s.cellarLines.at(row) : QString();
}

bool IOCellarRestoreRecordLine(int row, const QString &line)
{
    TStoreState &s = StoreState();
    if (!s.open || s.clipboardSelected || line.isEmpty()) return false;
    // A record still pending for this row would otherwise be flushed later and overwrite the
    // restored line.
    IOCellarFlushPendingRecord();
    if (row < 1 || row >= s.cellarLines.size()) return false;
    TIOCellarBracket bracket(3060);
    IOCellarSettleDropdownLists();
    if (IOCellarLineItems(s.cellarLines.at(row), kCellarPlaceFields) != IOCellarLineItems(line, kCellarPlaceFields))
        IOCellarPlacesChanged();
    // The line goes in as given, without the name and id checks of IOCellarWriteRecord.
    s.cellarLines[row] = line;
    IOCellarSetDirty();
    return true;
}

// Saves when there is something to save and it is allowed; otherwise the changes stay in memory.
// After a failed log or a failed export the dirty flag is still up, so the next call tries again.
void IOCellarSaveIfDirty(bool flag)
{
    TStoreState &s = StoreState();
    // Showing a message or writing the file may lead back here; a call during a running save does
    // nothing.
    if (s.saveRunning) return;
    TIOCellarBracket bracket(3023);
    s.saveRunning = true;
    {
        TIOCellarSaveOrSortGuard guard(3023, TIOCellarSaveOrSortGuard::Try);
        // While a sort or other holder has the counter, this save is skipped, not queued; the
        // dirty flag keeps the work for a later call.
        if (guard.held()) {
            IOCellarBackupWineries();
            if (s.open) {
                IOCellarFlushPendingRecord();
                // A read-only cellar keeps its changes in memory only; the dirty flag falls only once the
                // file was written.
                bool logWritten = true;
                if (s.dirty && !IOCellarIsReadOnly()) {
                    // The log goes first: a cellar on disk never holds a change its log lacks, so a log
                    // that cannot be written stops the save and the change stays held.
                    LogWritePendingLines();
                    // The result decides about the export below: without a written log the cellar
                    // file is not touched.
                    logWritten = LogFlushDirtyLogfile();
                    if (!logWritten) {
                        const QString log = LogFilename(IOCellarFileName());
                        ErrorShowMessage(kErrorCannotCreate,
                                         QStringLiteral("Unable to write the transaction log ") + log +
                                             QStringLiteral("\r\n") + FileLastSaveError() + QStringLiteral("\r\n\r\n") +
                                             IOCellarFileName() +
                                             QStringLiteral(" was not saved; your changes are kept."));
                    }
                }
                if (s.dirty && logWritten && !IOCellarIsReadOnly() && Export(IOCellarFileName(), flag)) {
                    s.dirty = false;
                    FileDeleteIfExists(IOCellarTaglistFileName(QString()));
                }
            }
        }
    }
    s.saveRunning = false;
}

QString IOCellarWineName(const TCellar &record)
{
    const TWineStrings &t = record.WineData.Text;
    QString name = IOCellarYearText(record.WineData.Vintage.iVintage) + QLatin1Char(' ') + t.sWinery +
                   QLatin1Char(' ') + t.sLabel + QLatin1Char(' ') + StrTidyCommas(t.sVariety);
    name = platform::Trim(name);
    // An empty label leaves winery and variety two spaces apart, and this makes it one.
    name.replace(QLatin1String("  "), QLatin1String(" "));
    // Entities are decoded last, so spaces they may stand for are not trimmed or merged.
    // IOCellarWriteRecord compares these names as well as showing them, so a change here also
    // affects its test of rows 1 and 2.
    StrDecodeEntities(name);
    return name;
}

void IOCellarStampModified(TCellar &record)
{
    // The date text prepared at start is preferred; the clock is asked when there is none.
    record.CellarData.sModified = InitState().TodayText.isEmpty() ? StrDate(platform::Today()) : InitState().TodayText;
}

quint8 IOCellarColourBitOfLetter(QChar letter)
{
    return IOCellarWineColourBit(QString(letter));
}

void IOCellarInstallStoreQueries()
{
    // Static because its address is handed over and must stay valid after this function returns.
    // The lambdas work out the answer at each call, so later password changes show.
    static const TMainStoreQueries queries{[] { return IOCellarIsGlobalReadOnly(); },
                                           [] { return IOCellarIsReadOnly(); }};
    TMainStoreSeam::Install(&queries);
}
