/*
 * Queues tag take-outs as comma text lines and runs them one at a time, first against the open
 * cellar, then against up to four further cellar files. A line is parsed back into a record, the
 * wine with that tag is looked up, the main window takes the bottle out, and the result goes to
 * the log. Tag sets kept per cellar file tell whether a cellar's records need searching at all.
 * Queue position, log and progress are shared through ScanState.
 */
#include "racks/ScanModel.h"

#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/ScanSwitch.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTransfer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <cmath>

namespace
{

// The fields a queue line carries, in the order it writes them.
constexpr std::array<TFieldNumber, 9> kQueueFields{23_fn,  182_fn, 169_fn, 180_fn, 195_fn,
                                                   170_fn, 171_fn, 172_fn, 173_fn};
constexpr TFieldNumber kStockField = 180_fn;
constexpr TFieldNumber kBottleTagField = 215_fn;
constexpr TFieldNumber kDateZurodozField = 268_fn;
const QString kActionBrosk = QStringLiteral("Brosk");

TScanFormModel &form()
{
    return ScanForm();
}

void showCellarPageRecord()
{
    if (ScanMainHooks().DisplayCellarPageRecord) ScanMainHooks().DisplayCellarPageRecord();
}

// What a cellar file looked like when its tag list was made: a later save makes the list old.
struct TFileStamp {
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const TFileStamp &) const = default;
};

TFileStamp stampOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    return {info.lastModified(), info.exists() ? info.size() : -1};
}

// The tags of a cellar without their leading zeros, as the scan looks them up.
struct TTagSet {
    TFileStamp stamp;
    QSet<QString> tags;
};

struct TScanTagListState {
    QHash<QString, TTagSet> sets; // by cellar file
};

QHash<QString, TTagSet> &TagSets()
{
    static platform::TModuleState<TScanTagListState> state("ScanTagLists");
    return state.get().sets;
}

QSet<QString> bareTagsOfFile(const QString &fileName)
{
    QSet<QString> tags;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return tags;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString text = platform::Trim(QString::fromLatin1(raw));
        if (!text.isEmpty()) tags.insert(StrTrimLeadingZeros(text));
    }
    return tags;
}

// The open cellar's wine carrying the tag; 0 when none.
int findInOpenCellar(const TWineFilter &filter, TCellar &found)
{
    TWineFilter query = filter;
    return IOCellarFindWineByTag(found, query, 0, kFindCellar);
}

void progressStep()
{
    form().ProgressValue += 1;
}

QStringList multiCellarItems()
{
    QStringList items;
    for (int i = 0; i < kScanMultiCellars; ++i)
        items << platform::Trim(StrCSVItem(i, IniProgram().MultiCellars));
    return items;
}

bool multiCellarSearchOn()
{
    if (IniProgram().MultiCellarEnabled != QLatin1String("Y")) return false;
    for (const QString &item : multiCellarItems())
        if (!item.isEmpty()) return true;
    return false;
}

} // namespace

QString ScanQueueLine(const QString &cellarName, const TCellar &record, const QString &action)
{
    QString line = QStringLiteral("Action=") + action;
    if (!cellarName.isEmpty())
        line += QLatin1Char(',') + StrCSVQuote(QLatin1Char(','), QStringLiteral("Cellar=") + cellarName);
    TCellar r = record;
    const TIOCellarExactMoney exact;
    for (const TFieldNumber field : kQueueFields) {
        if (field == kStockField && r.CellarData.nwQty <= 0) continue;
        const QString text = IOCellarGetFieldText(QString(), r, field, 0);
        if (text.isEmpty()) continue;
        // The undecorated name reads back as the same field ("Qty" would be another one).
        line += QLatin1Char(',') + StrCSVQuote(QLatin1Char(','), InitFieldNameOfIndex(field) + QLatin1Char('=') + text);
    }
    return line;
}

// Starts from a blank record, so a field the line lacks keeps its blank value. Items whose key is
// no field name are passed over.
void ScanQueueParseLine(const QString &line, QString &action, TCellar &record)
{
    action.clear();
    record = BlankCellarRecord();
    QStringList items;
    StrListFromCSV(line, items);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char('='));
        const QString key = parts.value(0);
        const QString value = parts.value(1);
        if (key.toUpper() == QLatin1String("ACTION")) {
            action = value;
            continue;
        }
        const TFieldNumber field = InitFieldIndexOfName(key);
        if (FieldNumberValue(field) < 0) continue;
        IOCellarSetFieldText(QString(), record, field, 0, value);
    }
}

void ScanQueueAdd(const QString &cellarName, const TCellar &record, const QString &action)
{
    const QString line = ScanQueueLine(cellarName, record, action);
    ScanState().ScanQueue.append(line);
    LogTrace(QStringLiteral("Tag Add Q:") + line);
    // Ten units per line: from the reset value 1, two queued lines make 21, which keeps the
    // rounded value 20 after the second line below the maximum.
    form().ProgressMax += 10;
}

// Finished lines stay in the queue until the position reaches its end. List and position are reset
// together, since a position left at 3 would skip the next three lines added.
void ScanQueueResetIfDone()
{
    TScanState &s = ScanState();
    if (s.ScanQueueNext != s.ScanQueue.size()) return;
    s.ScanQueue.clear();
    s.ScanQueueNext = 0;
    form().ProgressValue = 0;
    form().ProgressMin = 0;
    form().ProgressMax = 1;
    form().ProgressVisible = true;
}

void ScanQueueRunNext()
{
    TScanState &s = ScanState();
    if (s.ScanQueueNext >= s.ScanQueue.size()) return;
    const TScanCellarReturn back;
    // The position moves on before the work, so a line is run once whatever its outcome, and a
    // line with another action is used up without effect.
    const QString line = s.ScanQueue.at(s.ScanQueueNext++);
    LogTrace(QStringLiteral("Tag Read Q:") + line);
    QString action;
    TCellar record;
    ScanQueueParseLine(line, action, record);
    if (action.toUpper() == kActionBrosk.toUpper()) ScanBroskByTagRecord(QString(), record, false);
}

bool ScanTaglistHasTag(const QString &cellarName, const TCellar &record, const QString &tag)
{
    bool openFailed = false;
    return ScanTaglistHasTagOpening(cellarName, record, tag, openFailed);
}

// Answers from the set in memory while its stamp fits the cellar file. Otherwise the set is made
// from the list file, if none was in memory and that file exists, or else from the records. The
// last way opens a further cellar and leaves it open, so the caller cannot tell from the answer
// which cellar is open now.
bool ScanTaglistHasTagOpening(const QString &cellarName, const TCellar &record, const QString &tag, bool &openFailed)
{
    openFailed = false;
    const QString file = cellarName.isEmpty() ? IOCellarFileName() : cellarName;
    if (file.isEmpty()) return false;
    const QString listFile = IOCellarTaglistFileName(file);
    QHash<QString, TTagSet> &sets = TagSets();
    auto known = sets.find(file);
    // A list made before the cellar file last changed is made again; the file on disk may be as old.
    const bool current = known != sets.end() && known->stamp == stampOf(file);
    if (!current) {
        TTagSet made;
        // Taken before the tags are read: a cellar file changed in the meantime no longer fits the
        // stamp, and the next lookup makes the set again.
        made.stamp = stampOf(file);
        if (known == sets.end() && QFile::exists(listFile)) {
            made.tags = bareTagsOfFile(listFile);
        } else {
            if (!cellarName.isEmpty() && !ScanSwitchToCellar(cellarName)) {
                openFailed = true;
                return false;
            }
            TagBuildCellarTagList(QString(), record);
            for (const QString &line : TagCellarTagList())
                if (!line.isEmpty()) made.tags.insert(StrTrimLeadingZeros(platform::Trim(line)));
        }
        // Inserting can invalidate the earlier iterator, so the returned one is used from here.
        known = sets.insert(file, made);
    }
    // Both sides are compared without leading zeros: a scanned "00123" matches a list line "0123",
    // as each becomes "123".
    return known->tags.contains(StrTrimLeadingZeros(platform::Trim(tag)));
}

// Gives the set the stamp of the file just saved, so the scan's own save does not force a rebuild.
// The tag taken out stays in the set, which costs at most a search without a result, since the
// record search decides what is found.
void ScanNoteSavedByScan(const QString &fileName)
{
    auto known = TagSets().find(fileName);
    if (known != TagSets().end()) known->stamp = stampOf(fileName);
}

// Both copies have to go: a set left in memory could go on answering, and a list file left on disk
// would be read into the next set.
void ScanDeleteTaglistFiles()
{
    TagSets().clear();
    if (!IOCellarFileName().isEmpty()) FileDeleteIfExists(IOCellarTaglistFileName(IOCellarFileName()));
    for (const QString &item : multiCellarItems())
        if (!item.isEmpty()) FileDeleteIfExists(IOCellarTaglistFileName(item));
}

void ScanBroskByTagRecord(const QString &cellarName, const TCellar &record, bool showDialogs)
{
    TScanState &s = ScanState();
    // Whatever happens below, the cellar open now is the one open afterwards.
    const TScanCellarReturn back;
    const QString startFile = IOCellarFileName();
    s.ScanRecord = record;
    const QString tag = IOCellarGetFieldText(QString(), s.ScanRecord, kBottleTagField, 0);
    s.ScanRecord.CellarData.sTag = tag;
    const TWineFilter filter = IOCellarWineFilterOfBottle(QString(), s.ScanRecord);

    TCellar found = BlankCellarRecord();
    int row = 0;
    if (ScanTaglistHasTag(cellarName, s.ScanRecord, tag)) row = findInOpenCellar(filter, found);
    progressStep();

    if (row == 0 && multiCellarSearchOn()) {
        const QStringList items = multiCellarItems();
        for (const QString &item : items) {
            progressStep();
            // Once a row is found, the remaining items only advance the progress; opening another
            // cellar then would part the row from the cellar it belongs to. The cellar open at the
            // start is not searched twice.
            if (row != 0 || item.isEmpty() || ScanIsCurrentCellar(item) || IOCellarSameCellarFile(item, startFile))
                continue;
            bool openFailed = false;
            const bool listed = ScanTaglistHasTagOpening(item, s.ScanRecord, tag, openFailed);
            if (openFailed) {
                ScanLogInsert(QStringLiteral("Cellar ") + item + QStringLiteral(" could not be opened"));
                continue;
            }
            if (!listed) continue;
            // The tag may have been found in a set from memory or disk, with this cellar not
            // opened yet.
            if (!ScanSwitchToCellar(item)) {
                ScanLogInsert(QStringLiteral("Cellar ") + item + QStringLiteral(" could not be opened"));
                continue;
            }
            // The row stays 0 here, so the search goes on and a later cellar with the same tag can
            // still supply the bottle.
            if (IOCellarIsReadOnly()) {
                ScanLogInsert(QStringLiteral("Cellar ") + item +
                              QStringLiteral(" is read-only - nothing zurodoz there"));
                continue;
            }
            row = findInOpenCellar(filter, found);
        }
    }

    if (row == 0) {
        ScanLogInsert(QStringLiteral("Tag ") + tag + QStringLiteral(" not found"));
    } else {
        TMainState &m = MainState();
        m.MainCellarPageRecord = found;
        showCellarPageRecord();
        ScanShowWine(found);
        const int stock = found.CellarData.nwQty;
        const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
        s.ScanShowDialogs = showDialogs;
        const QString name = IOCellarWineName(found);
        if (s.ScanTestOnly || form().TestScanOnly) {
            ScanLogInsert(QStringLiteral("Tag ") + tag + QStringLiteral(" - ") + name);
        } else {
            // The date filled in stays in the form and so holds for later scans too, until the
            // field changes.
            if (form().DateZurodoz.isEmpty()) form().DateZurodoz = StrDate(platform::Today());
            IOCellarSetFieldText(QString(), m.MainCellarPageRecord, kDateZurodozField, 0, form().DateZurodoz);
            if (ScanMainHooks().BroskABottle)
                ScanMainHooks().BroskABottle(QString(), m.MainCellarPageRecord, row, -1, true);
            // A bottle taken out of another cellar is saved before the line says so: that cellar is left soon.
            if (!IOCellarSameCellarFile(startFile, IOCellarFileName())) {
                // The stamp is noted last: taken before the save it would be old at once, and the
                // next lookup would rebuild the set.
                IOCellarFlushPendingRecord();
                IOCellarSaveIfDirty(false);
                ScanNoteSavedByScan(IOCellarFileName());
            }
            const QString done = QStringLiteral("Tag ") + tag + QStringLiteral(" Zurodoz - ") + name;
            QStringList &log = form().Log;
            if (!log.isEmpty() && log.first() == QStringLiteral("Tag ") + tag)
                log.first() = done;
            else
                ScanLogInsert(done);
            TCellar after;
            const bool read = IOCellarReadRecord(QString(), after, row);
            // The record count is compared too, because a take-out that removes the whole record
            // can move another wine into this row. If that wine happened to have the same stock,
            // the quantity alone would raise a false warning.
            if (IOCellarRecordCount(QString(), BlankCellarRecord()) == count && read &&
                after.CellarData.nwQty == stock) {
                ScanLogInsert(QStringLiteral("Warning - Number of bottles not changed"));
                ScanLogInsert(QString());
            }
        }
        s.ScanRecord = found;
        m.MainCellarPageRecord = found;
        showCellarPageRecord();
    }

    TScanFormModel &f = form();
    // Rounds to the end of this line's ten units, however many cellars were stepped through: one
    // step gives (1 + 12) / 10 * 10 = 10, five steps (5 + 12) / 10 * 10 = 10, and a line starting
    // at 10 ends at 20.
    const int v = ((int(std::nearbyint(double(f.ProgressValue))) + 12) / 10) * 10;
    if (v >= f.ProgressMax)
        f.ProgressVisible = false;
    else
        f.ProgressValue = v;
    // After the last queued line the value is still below the maximum, as with 20 of 21, so the
    // bar is hidden here.
    if (s.ScanQueueNext >= s.ScanQueue.size()) f.ProgressVisible = false;
}
