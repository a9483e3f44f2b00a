#include "store/IOCellar.h"

#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/RtlText.h"

#include <array>

namespace
{

constexpr int kProcedureStackSize = 20;
constexpr int kSaveOrSortHolderSize = 18;

struct TStoreState {
    QStringList cellarLines;
    QStringList clipboardLines;
    TCellarSections sections;
    QString fileName;
    bool open = false;
    bool read = false;
    bool clipboardSelected = false;
    bool clipboardChanged = false;
    bool dirty = false;
    bool dirtySuspended = false;
    TCellar pendingRecord;
    int pendingRow = 0;
    QString pendingCellarName;
    QString readOnlyPassword;
    QString accessPassword;
    QString enteredCellarPassword;
    bool forcedReadOnly = false;
    int depth = 0;
    std::array<int, kProcedureStackSize + 1> procedures{};
    int saveOrSortCounter = 0;
    std::array<int, kSaveOrSortHolderSize> holders{};
    int holderCount = 0;
    bool saveRunning = false;
    bool accessOpenRunning = false;
};

TStoreState &state()
{
    static TStoreState s;
    return s;
}

TIOCellarHooks &hooks()
{
    static TIOCellarHooks h;
    return h;
}

} // namespace

QStringList &IOCellarCellarLines() { return state().cellarLines; }
QStringList &IOCellarClipboardLines() { return state().clipboardLines; }
TCellarSections &IOCellarSections() { return state().sections; }
QString IOCellarFileName() { return state().fileName; }
void IOCellarSetFileName(const QString &fileName) { state().fileName = fileName; }
bool IOCellarIsOpen() { return state().open; }
void IOCellarSetOpen(bool open) { state().open = open; }
bool IOCellarIsRead() { return state().read; }
void IOCellarSetRead(bool read) { state().read = read; }
bool IOCellarClipboardSelected() { return state().clipboardSelected; }
void IOCellarUseWineClipboard(bool use) { state().clipboardSelected = use; }
bool IOCellarClipboardChanged() { return state().clipboardChanged; }
void IOCellarSetClipboardChanged(bool changed) { state().clipboardChanged = changed; }

bool IOCellarIsDirty() { return state().dirty; }
void IOCellarSetDirty()
{
    if (!state().dirtySuspended) state().dirty = true;
}
void IOCellarClearDirty() { state().dirty = false; }
void IOCellarSuspendDirtyMarking(bool suspend) { state().dirtySuspended = suspend; }
bool IOCellarDirtyMarkingSuspended() { return state().dirtySuspended; }

void IOCellarSetCellarPasswords(const QString &readOnly, const QString &access)
{
    state().readOnlyPassword = readOnly;
    state().accessPassword = access;
}
QString IOCellarReadOnlyPassword() { return state().readOnlyPassword; }
QString IOCellarAccessPassword() { return state().accessPassword; }
void IOCellarSetEnteredCellarPassword(const QString &typed) { state().enteredCellarPassword = typed; }
void IOCellarSetForcedReadOnly(bool readOnly) { state().forcedReadOnly = readOnly; }
bool IOCellarForcedReadOnly() { return state().forcedReadOnly; }

bool IOCellarIsGlobalReadOnly() { return false; }
bool IOCellarIsPasswordReadOnly() { return false; }
bool IOCellarIsReadOnly() { return state().forcedReadOnly; }

void IOCellarEnter(int procedureNumber)
{
    TStoreState &s = state();
    if (!UtilAppTerminating() && s.depth >= 0 && s.depth < kProcedureStackSize &&
        s.procedures[s.depth] != procedureNumber) {
        s.procedures[s.depth + 1] = procedureNumber;
        if (s.depth + 2 <= kProcedureStackSize) s.procedures[s.depth + 2] = 0;
    }
    ++s.depth;
}

void IOCellarLeave(const QString &traceText)
{
    if (!traceText.isEmpty()) LogTrace(QStringLiteral("< ") + traceText);
    if (state().depth > 0) --state().depth;
}

int IOCellarNestingDepth() { return state().depth; }

bool IOCellarSaveOrSortEnter(int procedureNumber)
{
    TStoreState &s = state();
    const bool wasFree = s.saveOrSortCounter++ == 0;
    if (s.holderCount < kSaveOrSortHolderSize) s.holders[s.holderCount++] = procedureNumber;
    return wasFree;
}

void IOCellarSaveOrSortLeave(int)
{
    TStoreState &s = state();
    if (s.saveOrSortCounter > 0) --s.saveOrSortCounter;
    if (s.holderCount > 0) --s.holderCount;
}

bool IOCellarTrySaveOrSortEnter(int procedureNumber)
{
    if (IOCellarSaveOrSortEnter(procedureNumber)) return true;
    IOCellarSaveOrSortLeave(procedureNumber);
    return false;
}

bool IOCellarIsSavingOrSorting() { return state().saveOrSortCounter > 0; }
bool IOCellarSaveRunning() { return state().saveRunning; }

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

TIOCellarHooks &IOCellarHooks() { return hooks(); }

bool IOCellarAccessOpen(const QString &, const TCellar &, bool) { return state().open; }
int IOCellarRecordCount(const QString &, const TCellar &)
{
    const QStringList &lines = state().clipboardSelected ? state().clipboardLines : state().cellarLines;
    return lines.isEmpty() ? 0 : int(lines.size()) - 1;
}
bool IOCellarReadRecord(const QString &, TCellar &record, int)
{
    record = BlankCellarRecord;
    return state().open;
}
void IOCellarWriteRecord(const QString &, const TCellar &, int, bool, bool) {}
void IOCellarModifyRecordIfUnchanged(const QString &, const TCellar &, int, const TCellar &) {}
void IOCellarModifyRecordSameWine(const QString &, const TCellar &, int) {}

int IOCellarPendingRow() { return state().pendingRow; }
const TCellar &IOCellarPendingRecord() { return state().pendingRecord; }
QString IOCellarPendingCellarName() { return state().pendingCellarName; }
void IOCellarFlushPendingRecord() {}
void IOCellarDropPendingRecord() { state().pendingRow = 0; }
void IOCellarSaveIfDirty(bool) {}

QString IOCellarWineName(const TCellar &record)
{
    return record.WineData.Text.sWinery;
}
void IOCellarStampModified(TCellar &) {}
quint8 IOCellarColourBitOfLetter(QChar letter) { return IOCellarWineColourBit(QString(letter)); }

void IOCellarResetState() { state() = TStoreState(); }
