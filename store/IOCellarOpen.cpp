#include "store/IOCellarOpen.h"
#include "store/IOCellarInternal.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/RackView.h"
#include "reference/RefLookups.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/SortBy.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"
#include "web/WebCellar.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringMatcher>
#include <QVarLengthArray>

#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace
{
constexpr int kProgressOpen = 11;
constexpr int kProgressPass = 2;
constexpr int kStepEvery = 10;
// Files of this build or older kept their rack lines in another layout: made again from the racks.
constexpr int kLastOldRackBuild = 201110239;
constexpr qint64 kFirstLineBytes = 4096;

struct TOpenState {
    bool opening = false;
    bool rebuildRequested = false;
    // The lock file this program wrote for the open cellar; empty when it wrote none.
    QString heldLock;
    // What the user typed in this run for a cellar's read-only password.
    QString typedCellarPassword;
    std::array<QStringList, int(TDropdownList::Count)> lists;
    // While the lists are rebuilt, values are appended and each list sorted once at the end; a value met
    // before in its stored form is passed over at once.
    bool collecting = false;
    std::array<QSet<QString>, int(TDropdownList::Count)> collected;
    // The open asked for the lists: they are built from the records when first read or changed.
    bool listsPending = false;
    // The consistency pass is running: its repairs touch no value of the lists.
    bool passing = false;
    // The lines of a closed cellar whose lists are still to be built, with its name.
    std::optional<TCellarLines> retiredLines;
    QString retiredFileName;
};

TOpenState &OpenState()
{
    static platform::TModuleState<TOpenState> state("IOCellarOpen");
    return state.get();
}

const TIOCellarOpenNeighbours &neighbours()
{
    return IOCellarOpenNeighbours();
}

bool closing()
{
    return neighbours().IsClosing && neighbours().IsClosing();
}

// The open cellar is the one the next start reopens ("Cellar", with "Active Cellar" for the settings
// read): an open that leaves no cellar open leaves none to reopen.
void forgetActiveCellarUnlessOpen()
{
    if (closing() || IOCellarIsOpen()) return;
    IniProgram().ActiveCellar.clear();
    IniCellar().Cellar.clear();
}

void progressStart(int id, int min, int max, const QString &caption, const QString &hint)
{
    if (neighbours().ProgressStart) neighbours().ProgressStart(id, min, max, caption, hint);
}

void progressStep(int id, int position)
{
    if (neighbours().ProgressStep) neighbours().ProgressStep(id, position);
}

void progressEnd(int id)
{
    if (neighbours().ProgressEnd) neighbours().ProgressEnd(id);
}

template <typename F, typename... Args> void run(const F &hook, Args &&...args)
{
    if (hook) hook(std::forward<Args>(args)...);
}

// A name without folder lives in the default cellar folder.
QString fullCellarPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return name;
    return UtilFolders().DataDir + name;
}

QString withoutFolderAndClr(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".clr"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

// Sorted insert, a to z without case; each value once.
void addSorted(QStringList &list, const QString &text)
{
    const qsizetype at =
        std::lower_bound(list.cbegin(), list.cend(), text,
                         [](const QString &a, const QString &b) { return platform::CompareTextAscii(a, b) < 0; }) -
        list.cbegin();
    if (at < list.size() && platform::CompareTextAscii(list.at(at), text) == 0) return;
    list.insert(at, text);
}

void addDecoded(TDropdownList which, const QString &stored)
{
    if (OpenState().collecting) {
        QSet<QString> &met = OpenState().collected[int(which)];
        if (met.contains(stored)) return;
        met.insert(stored);
    }
    const QString text = platform::Trim(StrDecodeIfAny(stored));
    if (text.isEmpty()) return;
    QStringList &list = OpenState().lists[int(which)];
    if (OpenState().collecting)
        list.append(text);
    else
        addSorted(list, text);
}

// The same lists as one sorted insert after the other: a stable sort keeps the first of equal values.
// The a-to-z folded text is each value's key, so that a comparison is a plain one.
void sortCollectedLists()
{
    for (QStringList &list : OpenState().lists) {
        std::vector<std::pair<QString, qsizetype>> keys;
        keys.reserve(size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            keys.emplace_back(platform::UpperAscii(list.at(i)), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList sorted;
        sorted.reserve(list.size());
        const QString *previous = nullptr;
        for (const auto &[key, at] : keys) {
            if (previous && *previous == key) continue;
            sorted.append(list.at(at));
            previous = &key;
        }
        list = std::move(sorted);
    }
    for (QSet<QString> &met : OpenState().collected)
        met = QSet<QString>();
    OpenState().collecting = false;
}

// Asks for a read-only password until the entry is blank (read-only mode) or matches the stored one;
// returns the accepted entry.
QString askReadOnlyPassword(const QString &firstLine, const QString &stored)
{
    const QString prompt = firstLine + kCrLf + kCrLf +
                           QStringLiteral("Please enter the password to allow cellar modifications, or leave the "
                                          "password blank to open the cellar in read-only mode");
    LogTrace(QStringLiteral("  Password Entry: ") + firstLine);
    for (;;) {
        const QString entry = StrAlphaNumOnly(ConfirmPassword(QStringLiteral("Password Entry"), prompt, QString()));
        if (entry.isEmpty() || IniPasswordMatches(stored, entry)) return entry;
        ConfirmMsgText(QStringLiteral("Sorry - password entered does not match the current password."));
    }
}

bool accessPasswordGiven(const QString &fileName, const QString &passwords)
{
    if (neighbours().AskCellarPassword) return neighbours().AskCellarPassword(fileName, passwords);
    // Without the main window nobody can be asked: a protected cellar stays closed.
    return passwords != QLatin1String(kPasswordError) && StrCSVItem(1, passwords).isEmpty();
}

// A missing cellar is restored from the newest complete copy a save left behind: the work files of the
// copy beside it, then the previous text kept in Temp.
void recoverMissingFile(const QString &fileName)
{
    if (QFile::exists(fileName)) return;
    const QFileInfo info(fileName);
    const QString folder = info.path() + QLatin1Char('/');
    const QStringList candidates{folder + QStringLiteral("Pre write ") + info.fileName(),
                                 folder + QStringLiteral("Prewrite ") + info.fileName(),
                                 UtilFolders().TempDir + QStringLiteral("Previous ") + info.fileName()};
    for (QString work : candidates) {
        work.replace(QLatin1String("//"), QLatin1String("/"));
        if (!QFile::exists(work)) continue;
        IOCellarCopyFile(work, fileName, true);
        LogTrace(QStringLiteral("Recovered ") + fileName + QStringLiteral(" from ") + work);
        return;
    }
}

enum class TLockResult { Written, NotNeeded, Refused, Failed };

// The lock beside the cellar: the user's own is replaced silently, another user's only after OK.
TLockResult takeLock(const QString &fileName)
{
    if (IOCellarIsReadOnly()) return TLockResult::NotNeeded;
    const QString lock = IOCellarLockFileName(fileName);
    const QString user = UtilUserName();
    if (QFile::exists(lock) && platform::Trim(FileLoadText(lock)) == platform::Trim(user)) QFile::remove(lock);
    if (QFile::exists(lock)) {
        const QString holder = platform::Trim(FileLoadText(lock));
        const QString text = fileName + QStringLiteral(" is currently opened by ") + holder + kCrLf +
                             QStringLiteral("Do you want to open it again?") + kCrLf + kCrLf +
                             QStringLiteral("Caution:") + kCrLf +
                             QStringLiteral("Data in your cellar may be lost if the") + kCrLf +
                             QStringLiteral("cellar is currently open and you press OK") + kCrLf + kCrLf +
                             QStringLiteral("If you are certain that no one else has this cellar open, press OK");
        if (!ConfirmOK(0, text)) return TLockResult::Refused;
    }
    // A lock is no data: a crash that loses it costs nothing, so it is written without syncs.
    if (!FileSaveText(lock, user, false)) return TLockResult::Failed;
    OpenState().heldLock = lock;
    return TLockResult::Written;
}

void releaseHeldLock()
{
    if (OpenState().heldLock.isEmpty()) return;
    QFile::remove(OpenState().heldLock);
    OpenState().heldLock.clear();
}

void forgetOpenCellar()
{
    IOCellarSetFileName(QString());
    IOCellarSetOpen(false);
    IniProgram().ActiveCellar.clear();
    releaseHeldLock();
}

// The first line must start like a cellar header; false after the message.
bool firstLineIsCellar(const QString &fileName)
{
    LogTrace(QStringLiteral("> IO 2: IOCellarOpen ") + fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        IOResultOK(kErrorCannotFind, QStringLiteral("Cannot open ") + fileName);
        return false;
    }
    QByteArray first = file.read(kFirstLineBytes);
    for (const char lineEnd : {'\r', '\n'})
        if (first.indexOf(lineEnd) >= 0) first.truncate(first.indexOf(lineEnd));
    if (first.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Sorry, ") + fileName + QStringLiteral(" is an empty file.") + kCrLf + kCrLf +
                       QStringLiteral("Please restore your cellar from a backup CSV file"));
        return false;
    }
    if (first.at(0) != kCellarFileMarker[0] && first.at(0) != '"') {
        ConfirmMsg(83, QString());
        return false;
    }
    return true;
}

// The rows the consistency pass found wanting, for the report at its end.
struct TPassFindings {
    int removed = 0;
    int firstRemoved = 0;
    int badIds = 0;
    int firstBadId = 0;
    int nameless = 0;
    int firstNameless = 0;
};

void note(int &count, int &first, int row)
{
    if (count++ == 0) first = row;
}

QString findingText(int count, int first, const QString &fileName, const QString &what)
{
    const QString others =
        count >= 2 ? QStringLiteral(" (and ") + QString::number(count - 1) + QStringLiteral(" others)") : QString();
    return QStringLiteral("Record ") + QString::number(first) + others + QStringLiteral(" of ") + fileName + kCrLf +
           what;
}

// Removed records and kept records without a name are told apart: only the first lose data.
void reportFindings(const TPassFindings &f, const QString &fileName)
{
    QStringList parts;
    if (f.removed)
        parts << findingText(f.removed, f.firstRemoved, fileName,
                             QStringLiteral(" had a blank wine name and has been removed."));
    if (f.badIds)
        parts << findingText(f.badIds, f.firstBadId, fileName,
                             QStringLiteral(" had an incorrect record number and has been renumbered."));
    if (f.nameless)
        parts << findingText(f.nameless, f.firstNameless, fileName,
                             QStringLiteral(" has a blank wine name and has been kept."));
    if (parts.isEmpty()) return;
    QString text = parts.join(kCrLf + kCrLf);
    if (f.removed || f.badIds) {
        // The file as it was read is kept before the repaired cellar is first written; without that copy
        // the cellar is not written at all.
        const QDateTime now = platform::Now();
        const QString kept = IOCellarCopyFile(
            fileName,
            IOCellarBackupFileName(fileName,
                                   QStringLiteral("Damaged ") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")),
                                   QLatin1String(kBackupJoiner)),
            false);
        text += kCrLf + kCrLf + fileName + QStringLiteral(" may be corrupted!") + kCrLf + kCrLf;
        if (!kept.isEmpty()) {
            text += QStringLiteral("The file as it was read is kept in ") + kept + kCrLf + kCrLf;
        } else {
            IOCellarSetForcedReadOnly(true);
            text += QStringLiteral("It could not be kept in a backup, so it has been opened in Read-Only Mode.") +
                    kCrLf + kCrLf;
        }
        text += QStringLiteral("We recomend you restore your cellar from a recent backup") + kCrLf +
                QStringLiteral("via the menu command \"Cellar, Restore Cellar from Backup CSV\".");
    }
    ConfirmMsgText(text);
}

const QLatin1String kOldLogMarker("--------");

void rewriteWineLog(QString &log)
{
    if (!log.contains(kOldLogMarker)) return;
    log.replace(QLatin1String("--------&#013;&#010;"), QLatin1String(" - "));
    log.remove(QLatin1String("--------"));
    log.replace(QLatin1String("Record Modified.&#013;&#010;"), QLatin1String("Record Changed - "));
    log.replace(QLatin1String("Zurodoz&#013;&#010;"), QLatin1String("Zurodoz - "));
}

// Repairs one record in memory; true when it has to be written back.
bool repairRecord(const QString &cellarName, TCellar &record)
{
    bool changed = false;
    const struct {
        TFieldNumber target;
        TFieldNumber estimate;
    } dates[] = {{200_fn, 86_fn}, {201_fn, 87_fn}, {202_fn, 88_fn}};
    for (const auto &d : dates) {
        if (!IOCellarGetFieldText(cellarName, record, d.target, 0).isEmpty()) continue;
        const QString estimate = IOCellarGetFieldText(cellarName, record, d.estimate, 0);
        if (estimate.isEmpty()) continue;
        IOCellarSetFieldText(cellarName, record, d.target, 0, estimate);
        changed = true;
    }
    QString &image = record.CellarData.sImageFilename;
    while (image.contains(QLatin1String("\\\\\\"))) {
        image.replace(QLatin1String("\\\\\\"), QLatin1String("\\\\"));
        changed = true;
    }
    const QString log = record.CellarData.sWineLog;
    rewriteWineLog(record.CellarData.sWineLog);
    return changed || log != record.CellarData.sWineLog;
}

void trimNames(TWineStrings &t)
{
    t.sWinery = platform::Trim(t.sWinery);
    t.sLabel = platform::Trim(t.sLabel);
    t.sVariety = platform::Trim(t.sVariety);
    t.sRegion = platform::Trim(t.sRegion);
}

// Rack lines other than the last whose row list is empty or a bare line break are dropped.
void cleanRackLines(QStringList &racks)
{
    for (qsizetype i = 0; i + 1 < racks.size();) {
        const QString rows = StrCSVItem(1, racks.at(i));
        if (rows.isEmpty() || rows == kCrLf)
            racks.removeAt(i);
        else
            ++i;
    }
}

// An item that holds a character other than blanks for certain, read from its stored bytes: a letter or
// a sign that no reference or quote makes.
bool surelyNotBlank(QByteArrayView item)
{
    for (char c : item) {
        const uchar u = uchar(c);
        if (u > 32 && u < 127 && c != '&' && c != '#' && c != ';' && c != '"' && !(c >= '0' && c <= '9')) return true;
    }
    return false;
}

bool holdsOldLogMarker(QByteArrayView line)
{
    return memmem(line.data(), size_t(line.size()), "--------", 8) != nullptr;
}

// Whether the pass can leave row i as it is, judged from its bytes alone: a name is there and, for a row
// an id can number, its id is the row, the three drinking dates are filled, and nothing a repair looks at
// (a backslash, an old log marker) is in it. False means the record has to be read.
bool needsNoRepair(QByteArrayView line, int row)
{
    constexpr int kColumns = 31;
    constexpr int kWinery = 3;
    constexpr int kTasteNext = 28;
    if (line.contains('\0')) return false;
    const bool repairable = row <= kMaxCellarRecordId;
    if (repairable && (line.contains('\\') || holdsOldLogMarker(line))) return false;
    qsizetype starts[kColumns];
    qsizetype ends[kColumns];
    const int found = CellarItemSpans(line, repairable ? kColumns : kWinery + 3, starts, ends);
    if (found < (repairable ? kColumns : kWinery + 3)) return false;
    const auto item = [&](int c) { return line.sliced(starts[c], ends[c] - starts[c]); };
    if (!surelyNotBlank(item(kWinery)) && !surelyNotBlank(item(kWinery + 1)) && !surelyNotBlank(item(kWinery + 2)))
        return false;
    // Beyond the ids nothing is renumbered or repaired.
    if (!repairable) return true;
    char digits[12];
    char *first = std::end(digits);
    for (int n = row; first == std::end(digits) || n > 0; n /= 10)
        *--first = char('0' + n % 10);
    if (item(0) != QByteArrayView(first, std::end(digits))) return false;
    for (int c = kTasteNext; c < kTasteNext + 3; ++c)
        if (item(c).isEmpty() || item(c) == QByteArrayView("\"\"")) return false;
    return true;
}

// Visits every record once: drops records without any name, renumbers ids, fills estimated dates,
// repairs picture references and old wine logs; then marks the bottles in the racks. Repairs stay in
// memory; a read-only cellar is never written.
void consistencyPass(const QString &fileName, bool rebuild, int buildStamp)
{
    MainWaitCursorOn();
    IOCellarSetRead(true);
    TCellarLines &lines = IOCellarCellarLines();
    const int n = IOCellarRecordCount(fileName, BlankCellarRecord());
    LogTrace(QStringLiteral("> IO 5: Check consistency of ") + QString::number(n) + QStringLiteral(" records"));
    MainUpdateStatus(QStringLiteral("Please wait... Checking cellar consistency"));
    if (rebuild) {
        IOCellarResetDropdownLists();
        OpenState().listsPending = true;
    }

    TCellarSections &sections = IOCellarSections();
    const QStringList loadedRacks = sections.Racks;

    LogTrace(QStringLiteral("  IO 5.1"));
    progressStart(kProgressPass, 1, n, QStringLiteral("Opening Cellar"), QStringLiteral("Opening ") + fileName);
    TPassFindings findings;
    OpenState().passing = true;
    const QStringMatcher oldLogMarker(kOldLogMarker);
    for (int i = 1; i < lines.size() && !closing();) {
        if (i % kStepEvery == 0) {
            progressStep(kProgressPass, i);
            if (!neighbours().EventsDue || neighbours().EventsDue()) {
                MainUpdateStatus(QStringLiteral("Please wait... Checking cellar consistency ") + QString::number(i));
                run(neighbours().ProcessEvents);
            }
        }
        if (!lines.isWide(i) && needsNoRepair(lines.bytes(i), i)) {
            ++i;
            continue;
        }
        // The quick columns hold everything the pass reads; a line whose skipped columns might need a
        // repair (a backslash, an old log marker) is read whole.
        const QString &stored = lines.at(i);
        bool whole = stored.contains(QLatin1Char('\\')) || oldLogMarker.indexIn(stored) >= 0;
        TCellar record;
        IOCellarParseLine(fileName, record, i, whole);
        TWineStrings &names = record.WineData.Text;
        if (platform::Trim(names.sWinery + names.sLabel + names.sVariety + names.sRegion).isEmpty()) {
            note(findings.removed, findings.firstRemoved, i);
            lines.removeAt(i);
            IOCellarSetDirty();
            continue;
        }
        if (i > kMaxCellarRecordId) {
            // No id can name this row: nothing is renumbered or repaired.
            ++i;
            continue;
        }
        if (!whole) {
            // A record about to be written back is read whole first, so that no skipped column is lost.
            TCellar probe = record;
            if (probe.wID != i || repairRecord(fileName, probe)) IOCellarParseLine(fileName, record, i, true);
        }
        bool changed = false;
        if (record.wID != i) {
            const QString firstField = lines.at(i).section(QLatin1Char(','), 0, 0);
            if (record.wID == 0 && firstField != QLatin1String("0")) note(findings.badIds, findings.firstBadId, i);
            record.wID = qint16(i);
            changed = true;
        }
        changed = repairRecord(fileName, record) || changed;
        trimNames(names);
        const bool nameless = names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty();
        if (nameless) note(findings.nameless, findings.firstNameless, i);
        if (changed && nameless) {
            // The record writer refuses a record without names; its line is renumbered in place.
            lines[i] = StrEscapeIfNeeded(IOCellarRecordToCsvLine(fileName, record, IOCellarCellarFileColumns()));
            IOCellarSetDirty();
        } else if (changed) {
            IOCellarWriteRecord(fileName, record, i, false, false);
        }
        ++i;
    }
    IOCellarFlushPendingRecord();
    OpenState().passing = false;
    // From the records as the pass left them, so that a save finding them unchanged reads none again.
    const QStringList markedRacks = RackMarkOpenedCellar(loadedRacks);

    LogTrace(QStringLiteral("  IO 5.2 Cleanup racks"));
    cleanRackLines(sections.Racks);
    if (buildStamp <= kLastOldRackBuild) sections.Racks = markedRacks;
    if (sections.Racks != loadedRacks) IOCellarSetDirty();

    LogTrace(QStringLiteral("  IO 5.3 Cleanup logfile"));
    LogConvertOldLogfile(fileName);
    LogOpenLogfile(fileName);
    progressEnd(kProgressPass);
    MainUpdateStatus(QString());
    LogTrace(QStringLiteral("> IO 5: Checking complete"));
    reportFindings(findings, fileName);
    MainWaitCursorOff();
}

QString heldPair()
{
    return IniJoinPair(IOCellarReadOnlyPassword(), IOCellarAccessPassword());
}

// Ends the opening flag on every way out of the user-level open.
struct TOpeningScope {
    TOpeningScope() { OpenState().opening = true; }
    ~TOpeningScope() { OpenState().opening = false; }
};

} // namespace

QStringList &IOCellarDropdownList(TDropdownList list)
{
    IOCellarSettleDropdownLists();
    return OpenState().lists[int(list)];
}

namespace
{

// The fields the drop-down lists are made of, each with its list and where a record keeps it.
struct TDropdownField {
    TFieldNumber field;
    TDropdownList list;
    const QString &(*stored)(const TCellar &);
    // The field's setter keeps the item as it is: a plain item is its stored form.
    bool keepsItem;
};

template <QString TWineStrings::*Name> const QString &nameOf(const TCellar &r)
{
    return r.WineData.Text.*Name;
}
template <QString TCellarData::*Text> const QString &textOf(const TCellar &r)
{
    return r.CellarData.*Text;
}

const TDropdownField kDropdownFields[] = {
    {182_fn, TDropdownList::Barcode, textOf<&TCellarData::sBarcode>, true},
    {174_fn, TDropdownList::Country, textOf<&TCellarData::sCountry>, false},
    {170_fn, TDropdownList::Winery, nameOf<&TWineStrings::sWinery>, true},
    {171_fn, TDropdownList::Label, nameOf<&TWineStrings::sLabel>, true},
    {172_fn, TDropdownList::Variety, nameOf<&TWineStrings::sVariety>, true},
    {173_fn, TDropdownList::Region, nameOf<&TWineStrings::sRegion>, true},
    {183_fn, TDropdownList::Location, textOf<&TCellarData::sLocation>, true},
    {184_fn, TDropdownList::BottleSize, textOf<&TCellarData::sBottleSize>, true},
    {185_fn, TDropdownList::UserField3, textOf<&TCellarData::sUserField3>, true},
    {186_fn, TDropdownList::UserField4, textOf<&TCellarData::sUserField4>, true},
    {187_fn, TDropdownList::UserField5, textOf<&TCellarData::sUserField5>, true},
    {188_fn, TDropdownList::UserField6, textOf<&TCellarData::sUserField6>, true},
    {189_fn, TDropdownList::UserField7, textOf<&TCellarData::sUserField7>, true},
    {190_fn, TDropdownList::UserField8, textOf<&TCellarData::sUserField8>, true},
    {191_fn, TDropdownList::UserField9, textOf<&TCellarData::sUserField9>, true},
    {192_fn, TDropdownList::UserField10, textOf<&TCellarData::sUserField10>, true},
    {204_fn, TDropdownList::RackName, textOf<&TCellarData::sRackNameCSV>, false},
};
constexpr size_t kDropdownFieldCount = std::size(kDropdownFields);

// One field's stored value into its list.
void addStoredValue(const TDropdownField &f, const QString &stored)
{
    switch (f.list) {
    case TDropdownList::Barcode:
        addDecoded(f.list, StrTrimLeadingZeros(stored));
        break;
    case TDropdownList::Variety:
    case TDropdownList::RackName:
        for (const QString &item : stored.split(QLatin1Char(',')))
            addDecoded(f.list, item);
        break;
    case TDropdownList::Region:
        if (!stored.isEmpty()) addDecoded(f.list, RefLookup().RefRegionName(stored));
        break;
    default:
        addDecoded(f.list, stored);
        break;
    }
}

void addRecordFields(const TCellar &record)
{
    for (const TDropdownField &f : kDropdownFields)
        addStoredValue(f, f.stored(record));
}

// The record lines' values, each line's fields read from its bytes: an item met before in the same column
// adds nothing new and is passed over, a plain item of a field kept as it is is taken as it lies, and only
// the other new items are read through the record.
void collectFromLines(const TCellarLines &lines, const QString &fileName)
{
    static const auto columns = [] {
        std::array<int, kDropdownFieldCount> c{};
        for (size_t k = 0; k < kDropdownFieldCount; ++k)
            c[k] = RecordFieldIndexValue(IOCellarColumnOfField(kDropdownFields[k].field));
        return c;
    }();
    static const int last = *std::max_element(columns.begin(), columns.end());
    std::array<QSet<QByteArray>, kDropdownFieldCount> met;
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    for (qsizetype row = 1; row < lines.size(); ++row) {
        const QByteArrayView line = lines.bytes(row);
        if (lines.isWide(row) || line.contains('\\') || line.contains('\0')) {
            TCellar record;
            std::array<TFieldNumber, kDropdownFieldCount> all;
            for (size_t k = 0; k < kDropdownFieldCount; ++k)
                all[k] = kDropdownFields[k].field;
            IOCellarParseLinesColumns(fileName, record, lines, int(row), IOCellarColumnsOfFields(all));
            addRecordFields(record);
            continue;
        }
        const int found = CellarItemSpans(line, last + 1, starts, ends);
        QVarLengthArray<TFieldNumber, kDropdownFieldCount> unread;
        QVarLengthArray<size_t, kDropdownFieldCount> unreadAt;
        for (size_t k = 0; k < kDropdownFieldCount; ++k) {
            const int c = columns[k];
            const QByteArrayView raw = c < found ? line.sliced(starts[c], ends[c] - starts[c]) : QByteArrayView();
            // The lines stay as they are while the lists are made: their bytes need no copy.
            const QByteArray key = QByteArray::fromRawData(raw.data(), raw.size());
            if (met[k].contains(key)) continue;
            met[k].insert(key);
            if (kDropdownFields[k].keepsItem && !raw.contains('"') && CellarBytesArePlain(raw)) {
                addStoredValue(kDropdownFields[k], QString::fromLatin1(raw));
            } else {
                unread.push_back(kDropdownFields[k].field);
                unreadAt.push_back(k);
            }
        }
        if (unread.isEmpty()) continue;
        TCellar record;
        IOCellarParseLinesColumns(
            fileName, record, lines, int(row),
            IOCellarColumnsOfFields(std::span<const TFieldNumber>(unread.data(), size_t(unread.size()))));
        for (size_t k : unreadAt)
            addStoredValue(kDropdownFields[k], kDropdownFields[k].stored(record));
    }
}

} // namespace

void IOCellarSettleDropdownLists()
{
    TOpenState &s = OpenState();
    if (!s.listsPending || s.passing) return;
    s.listsPending = false;
    s.collecting = true;
    // Every change of the lines waits for this build, so they are still the lines the open left.
    if (s.retiredLines) {
        const TCellarLines lines = std::move(*s.retiredLines);
        s.retiredLines.reset();
        collectFromLines(lines, s.retiredFileName);
    } else {
        collectFromLines(IOCellarRecordLines(), IOCellarFileName());
    }
    sortCollectedLists();
}

void IOCellarRetireDropdownLists()
{
    TOpenState &s = OpenState();
    if (!s.listsPending || s.passing || s.retiredLines) return;
    s.retiredLines = IOCellarRecordLines();
    s.retiredFileName = IOCellarFileName();
}

void IOCellarResetDropdownLists()
{
    OpenState().listsPending = false;
    OpenState().retiredLines.reset();
    for (int i = 0; i < int(TDropdownList::Count); ++i) {
        QStringList &list = OpenState().lists[i];
        list.clear();
        if (TDropdownList(i) != TDropdownList::Barcode) list.append(QString());
    }
    if (IniCellar().UserFieldCaptions.value(1) == QLatin1String("Bottle Size"))
        for (const char *size : {"200 ml", "375 ml", "500 ml", "750 ml", "1.0 l", "1.5 l", "2.25 l", "3.0 l", "4.5 l",
                                 "6.0 l", "9.0 l", "12.0 l", "18.0 l"})
            addSorted(OpenState().lists[int(TDropdownList::BottleSize)], QString::fromLatin1(size));
}

void IOCellarAddRecordToDropdownLists(const QString &, const TCellar &record)
{
    IOCellarSettleDropdownLists();
    addRecordFields(record);
}

namespace
{

QString cellarPasswordsOfHeader(const TCellarFileHeader &header)
{
    if (platform::UpperAscii(header.marker) != QLatin1String("BROSKCELLAR")) return QString();
    return IniJoinPair(header.readOnlyPassword, header.accessPassword);
}

} // namespace

QString CellarPasswords(const QString &fileName)
{
    const QString file = fileName.isEmpty() ? IniProgram().ActiveCellar : fileName;
    if (file.isEmpty() || !QFile::exists(file)) return QString();
    TCellarFileHeader header;
    if (!IOCellarReadCellarHeader(file, header)) {
        ConfirmMsgText(QStringLiteral("Cannot read ") + file + kCrLf +
                       QStringLiteral("Check that you do not have the file already open in another application"));
        return QString::fromLatin1(kPasswordError);
    }
    return cellarPasswordsOfHeader(header);
}

bool CellarUserOpenCellar(const QString &fileName)
{
    if (fileName.isEmpty()) return false;
    const QString file = fullCellarPath(fileName);
    LogTrace(QStringLiteral(">  CellarUserOpenCellar ") + file);
    progressStart(kProgressOpen, 1, 6, QStringLiteral("Opening ") + withoutFolderAndClr(file),
                  QStringLiteral("Opening ") + file);
    const auto finish = [&](bool opened) {
        progressEnd(kProgressOpen);
        LogTrace(QStringLiteral("<  CellarUserOpenCellar ") + file);
        return opened;
    };
    progressStep(kProgressOpen, 2);
    // A folder, a file that cannot be read and a header cut off are told as what they are, before any
    // password question: a cut password item would ask for a password nobody knows.
    const QFileInfo info(file);
    QFile reader(file);
    QString unusable = info.isDir() ? QStringLiteral("It is a folder, not a cellar file.")
                       : info.exists() && !reader.open(QIODevice::ReadOnly) ? reader.errorString()
                                                                            : QString();
    reader.close();
    TCellarFileHeader header;
    const bool headerRead = unusable.isEmpty() && info.exists() && IOCellarReadCellarHeader(file, header);
    if (headerRead && header.damaged)
        unusable = QStringLiteral("It is damaged: its first line is cut off.") + kCrLf + kCrLf +
                   QStringLiteral("We recomend you restore your cellar from a recent backup") + kCrLf +
                   QStringLiteral("via the menu command \"Cellar, Restore Cellar from Backup CSV\".");
    if (!unusable.isEmpty()) {
        LogTrace(QStringLiteral("  CellarUserOpenCellar unusable: ") + unusable);
        ConfirmMsgText(QStringLiteral("Cannot open ") + file + kCrLf + kCrLf + unusable);
        forgetActiveCellarUnlessOpen();
        return finish(false);
    }
    // A file cut off opens read-only whatever is typed (the open tells why): no read-only question.
    const bool cut = info.exists() && !IOCellarFileEndsWhole(file);
    // The header just read holds the passwords: read again only to tell a header that could not be read.
    const QString passwords = headerRead ? cellarPasswordsOfHeader(header) : CellarPasswords(file);
    progressStep(kProgressOpen, 3);
    if (!accessPasswordGiven(file, passwords)) {
        forgetActiveCellarUnlessOpen();
        return finish(false);
    }

    TOpeningScope opening;
    const bool web = WebIsWebCellar(file);
    if (web) DoWebShowUpload();
    QString reply = WebImmediateCellarLock(file);
    if (WebReplyCode(reply) == QLatin1String(kWebReplyOtherSession)) {
        if (!ConfirmOK(0, QStringLiteral("You are already logged in via another session.") + kCrLf + kCrLf +
                              QStringLiteral("Do you want to logout the other session?"))) {
            if (web) DoWebHideUpload();
            return finish(false);
        }
        WebImmediateForceLogout();
        reply = WebImmediateCellarLock(file);
    } else if (WebReplyCode(reply) == QLatin1String(kWebReplyNotOnService) && QFile::exists(file)) {
        if (WebReplyCode(WebImmediateUpload(file)) == QLatin1String(kWebReplyDone)) {
            const QString log = LogFilename(file);
            if (QFile::exists(log)) WebImmediateUpload(log);
            reply = WebImmediateCellarLock(file);
        }
    }
    if (closing()) return finish(false);

    const QString code = WebReplyCode(reply);
    const QString who = WebReplyMessage(reply);
    IOCellarSetForcedReadOnly(code != QLatin1String(kWebReplyDone));
    QString notice;
    if (code != QLatin1String(kWebReplyDone)) {
        FileDeleteIfExists(IOCellarLockFileName(file));
        if (code == QLatin1String(kWebReplyUnreachable)) {
            notice = QStringLiteral("Sorry, the Raz Idiriz Server is currently unavailable") + kCrLf + kCrLf +
                     QStringLiteral("You can still view the local copy of ") + file +
                     QStringLiteral(" in Read-Only Mode");
        } else if (code != QLatin1String(kWebReplyLockedByOther)) {
            const bool loggedIn =
                !IniProgram().RazIdirizAccountName.isEmpty() && !IniProgram().RazIdirizAccountPassword.isEmpty();
            notice = QStringLiteral("Sorry, the Raz Idiriz is currently unavailable") + kCrLf + kCrLf +
                     QStringLiteral("You can still view the local copy of ") + file +
                     QStringLiteral(" in Read-Only Mode") + kCrLf + kCrLf +
                     (loggedIn ? who
                               : QStringLiteral("Please log in to your Raz Idiriz Account via the menu command "
                                                "\"Cellar, Raz Idiriz\")"));
        }
    }
    if (code != QLatin1String(kWebReplyLockedByOther)) {
        IniState().IniEnteredPassword.clear();
        if (!IniProgram().Password.isEmpty() && !cut)
            IniState().IniEnteredPassword =
                askReadOnlyPassword(QStringLiteral("Global read-only mode"), IniProgram().Password);
        const QString readOnly = StrCSVItem(0, passwords);
        if (!readOnly.isEmpty() && !cut && !IniPasswordMatches(readOnly, OpenState().typedCellarPassword)) {
            OpenState().typedCellarPassword =
                askReadOnlyPassword(IOCellarCellarFileName(file) + QStringLiteral(" is read-only"), readOnly);
            IOCellarSetEnteredCellarPassword(OpenState().typedCellarPassword);
        }
    } else {
        notice = QStringLiteral("This Raz Idiriz is locked by ") + who + kCrLf + kCrLf +
                 QStringLiteral("You can still view the cellar in Read-Only Mode, but cannot make changes until ") +
                 kCrLf + who + QStringLiteral(" has closed the cellar");
    }
    if (web) DoWebHideUpload();
    LogTrace(QStringLiteral(" CellarUserOpenCellar OK to Open ") + reply);
    progressStep(kProgressOpen, 4);

    OpenState().rebuildRequested = true;
    IOCellarAccessOpen(file, BlankCellarRecord(), true);
    OpenState().rebuildRequested = false;
    const bool opened = IOCellarIsOpen() && IOCellarIsRead() && IOCellarFileName() == file;

    MainState().MainCellarPageState = 0;
    RackNameChoices().clear();
    FileDeleteIfExists(IOCellarTaglistFileName(file));
    if (opened) {
        IniProgram().ActiveCellar = file;
        IniCellar().Cellar = file;
        run(neighbours().ResetCellarPage);
        IOCellarCaptionText();
        const QString folder = QFileInfo(file).path();
        if (file.contains(QLatin1Char('/'))) {
            TProgramFolders &folders = UtilFoldersForUpdate();
            folders.DataDir = folder + QLatin1Char('/');
            folders.WineryDir = folders.DataDir + QStringLiteral("Wineries/");
            UtilForceFolder(folders.WineryDir);
        }
        LogTrimLogfile(file);
        // A cut file was told as damaged and read-only: the advice about passwords would mislead.
        if (IOCellarIsReadOnly() && !(cut && notice.isEmpty())) ConfirmMsg(55, notice);
    } else {
        // A cellar that could not be closed for this one stays open and active.
        forgetActiveCellarUnlessOpen();
        IOCellarCaptionText();
    }

    if (opened) {
        run(neighbours().ClearRowArrays);
        const QString sortSpec = StrListItem(0, IniProgram().SortBy);
        if (!sortSpec.isEmpty() && sortSpec != QLatin1String("Now")) {
            progressStep(kProgressOpen, 5);
            MainUpdateStatus(QStringLiteral("Please wait... Sorting the cellar"));
            // The sort takes the save-or-sort guard itself: here it is only seen to be free.
            bool free = false;
            {
                const TIOCellarSaveOrSortGuard probe(3035, TIOCellarSaveOrSortGuard::Try);
                free = probe.held();
            }
            if (free)
                Sort(sortSpec, IniProgram().SortBy);
            else
                ConfirmMsg(86, QString());
            MainUpdateStatus(QStringLiteral("Please wait... Cellar sorted"));
        }
    }
    if (closing()) return finish(false);
    MainUpdateMenus();
    IOCellarMergeWineriesCsv();
    run(neighbours().CreateDropdownLists);
    return finish(opened);
}

void CellarUserOpenWebCellar(const QString &fileName)
{
    const QString file = fullCellarPath(fileName);
    LogTrace(QStringLiteral("> CellarUserOpenWebCellar ") + file);
    if (QFile::exists(file)) {
        CellarUserOpenCellar(file);
    } else {
        const QString reply = WebImmediateCellarLock(file);
        const QString code = WebReplyCode(reply);
        if (code == QLatin1String(kWebReplyNotOnService)) {
            ConfirmMsgText(QStringLiteral("Sorry, we could not retrieve ") + QFileInfo(file).fileName() + kCrLf +
                           kCrLf + QStringLiteral("The server returned the message... ") + kCrLf +
                           WebReplyMessage(reply));
        } else if (code != QLatin1String(kWebReplyDone)) {
            ConfirmMsgText(QStringLiteral("Sorry, the web server cannot be reached - please try again later"));
        } else if (WebIsWebCellar(file)) {
            // The lock's comparison already fetches a newer service copy with its log; only what it did
            // not bring comes down here.
            const bool fetched = QFile::exists(file);
            const QString download = fetched ? reply : WebImmediateDownloadFile(file);
            if (WebReplyCode(download) == QLatin1String(kWebReplyDone)) {
                const QString log = LogFilename(file);
                if ((!fetched || !QFile::exists(log)) &&
                    WebReplyCode(WebImmediateDownloadFile(log)) == QLatin1String(kWebReplyNotOnService)) {
                    LogCreateLogfile(file);
                    WebImmediateUpload(log);
                }
                CellarUserOpenCellar(file);
            } else {
                ConfirmMsgText(QStringLiteral("Sorry, we could not retrieve ") + QFileInfo(file).fileName() + kCrLf +
                               kCrLf + QStringLiteral("The server returned the message... ") + kCrLf +
                               WebReplyMessage(download));
            }
        }
    }
    LogTrace(QStringLiteral("< CellarUserOpenWebCellar ") + file);
}

QString IOCellarOpenTheCellar(const TIOCellarOpenRequest &request)
{
    QString result = heldPair();
    const QString file = fullCellarPath(request.fileName.isEmpty() ? IniProgram().ActiveCellar : request.fileName);
    if (closing() || file.isEmpty()) return result;
    if (IOCellarIsOpen() && file == IOCellarFileName()) return result;
    TIOCellarBracket bracket(3057);
    bracket.setLeaveText(QStringLiteral("IOCellarOpenTheCellar ") + file);
    LogTrace(QStringLiteral("> IOCellarOpenTheCellar ") + file);

    recoverMissingFile(file);
    UndoClear();
    IOCellarFlushPendingRecord();
    // The open cellar stays when it cannot be closed (a save or sort still holds it).
    if (!IOCellarClose()) return result;
    IOCellarSetRead(false);
    IOCellarClearDirty();
    if (closing()) return result;

    TCellarFileHeader header;
    if (QFile::exists(file)) {
        RackClearCellarRacks();
        // The read-only decision for the lock is made with the new cellar's own passwords.
        IOCellarReadCellarHeader(file, header);
        IOCellarSetCellarPasswords(header.readOnlyPassword, header.accessPassword);
        switch (takeLock(file)) {
        case TLockResult::Refused:
            IniProgram().ActiveCellar.clear();
            IOCellarSetCellarPasswords(QString(), QString());
            return QString();
        case TLockResult::Failed: // shown already; the cellar opens without a lock
        case TLockResult::Written:
        case TLockResult::NotNeeded:
            break;
        }
    }
    if (!QFile::exists(file) || closing()) {
        ConfirmMsgText(QStringLiteral("Cannot open ") + file);
        forgetOpenCellar();
        return QString();
    }

    if (!firstLineIsCellar(file)) {
        forgetOpenCellar();
        return QString();
    }
    LogTrace(QStringLiteral("  IO 2.2"));
    IOCellarCellarLines().clear();
    bool reachedEnd = true;
    const TCellarFileStatus status = IOCellarLoadCellarFile(file, header, &reachedEnd);
    LogTrace(QStringLiteral("  IO 2.3"));
    if (status != TCellarFileStatus::Ok) {
        IOResultOK(kErrorCannotFind, QStringLiteral("Cannot open ") + file);
        forgetOpenCellar();
        return QString();
    }
    if (header.marker != QLatin1String(kCellarFileMarker)) {
        ConfirmMsg(83, QString());
        forgetOpenCellar();
        return QString();
    }
    IOCellarSetFileName(file);
    IOCellarSetOpen(true);
    IOCellarSetCellarPasswords(header.readOnlyPassword, header.accessPassword);
    result = heldPair();
    const qsizetype records = IOCellarRecordLines().size() - 1;
    if (!reachedEnd) {
        // Lines were cut off: a save would make their loss permanent.
        LogTrace(QStringLiteral("  IO 2.4 Cellar file ends early: ") + file);
        IOCellarSetForcedReadOnly(true);
        ConfirmMsgText(file +
                       QStringLiteral(" is damaged: it ends before its last section, so some of its wines "
                                      "may be missing.") +
                       kCrLf + kCrLf +
                       QStringLiteral("It has been opened in Read-Only Mode, so that no save can make the loss "
                                      "permanent.") +
                       kCrLf + kCrLf + QStringLiteral("We recomend you restore your cellar from a recent backup") +
                       kCrLf + QStringLiteral("via the menu command \"Cellar, Restore Cellar from Backup CSV\"."));
    }
    IOCellarSetBeyondRecordIds(records > kMaxCellarRecordId);
    if (records > kMaxCellarRecordId) {
        LogTrace(QStringLiteral("  IO 2.4 Too many records for their ids: ") + QString::number(records));
        ConfirmMsgText(file + QStringLiteral(" holds ") + QString::number(records) +
                       QStringLiteral(" records, more than the ") + QString::number(kMaxCellarRecordId) +
                       QStringLiteral(" a cellar can number.") + kCrLf + kCrLf +
                       QStringLiteral("It has been opened in Read-Only Mode and cannot be changed."));
    }

    LogTrace(QStringLiteral("  IO 4"));
    if (closing()) return result;
    // The bracket's leave writes "< IOCellarOpenTheCellar", once on every way out.
    consistencyPass(file, request.rebuild, StrToIntSafe(header.buildStamp));
    return result;
}

void CellarResetIDs(const QString &cellarName)
{
    const int n = IOCellarRecordCount(cellarName, BlankCellarRecord());
    LogTrace(QStringLiteral("> CellarResetIDs of ") + QString::number(n) + QStringLiteral(" records"));
    for (int i = 1; i <= n; ++i) {
        if (i % kStepEvery == 0) run(neighbours().ProcessEvents);
        TCellar record;
        IOCellarReadRecord(cellarName, record, i);
        if (record.wID == i) continue;
        record.wID = qint16(i);
        IOCellarWriteRecord(cellarName, record, i, false, false);
    }
    LogTrace(QStringLiteral("< CellarResetIDs"));
}

QString IOCellarLockFileName(const QString &fileName)
{
    QString lock = fileName;
    if (lock.endsWith(QLatin1String(".clr"), Qt::CaseInsensitive)) lock.chop(4);
    return lock + QStringLiteral(".lok");
}

void IOCellarDeleteLock(const QString &fileName)
{
    LogTrace(QStringLiteral("> Delete Lock"));
    TOpenState &s = OpenState();
    const QString lock = IOCellarLockFileName(fileName.isEmpty() ? IOCellarFileName() : fileName);
    if (s.heldLock.isEmpty() || s.heldLock != lock) {
        LogTrace(IOCellarIsReadOnly() ? QStringLiteral("  Cellar was R/O") : QStringLiteral("  No lockfile"));
        return;
    }
    const bool existed = QFile::exists(lock);
    releaseHeldLock();
    LogTrace(existed ? QStringLiteral("  Lockfile deleted") : QStringLiteral("  No lockfile"));
}

bool IOCellarHoldsLock()
{
    return !OpenState().heldLock.isEmpty();
}

bool IOCellarIsOpening()
{
    return OpenState().opening;
}

bool IOCellarOpenForAccess(const QString &cellarName, QStringList &passwords)
{
    // The open cellar needs no open: it is available as it is, also while it is still being read.
    const QString file = fullCellarPath(cellarName.isEmpty() ? IniProgram().ActiveCellar : cellarName);
    if (!file.isEmpty() && !closing() && IOCellarIsOpen() && file == IOCellarFileName()) {
        StrListFromCSV(heldPair(), passwords);
        return true;
    }
    // The rebuild is what CellarUserOpenCellar asked for.
    const QString pair = IOCellarOpenTheCellar({cellarName, OpenState().rebuildRequested});
    StrListFromCSV(pair, passwords);
    return IOCellarIsRead() && IOCellarIsOpen();
}
