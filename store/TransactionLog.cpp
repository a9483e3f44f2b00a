#include "store/TransactionLog.h"

#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarLineCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

const QLatin1String kLogEof("EOF");
const QLatin1String kCellarLog("Cellar Log");
const QLatin1String kNoBottle("=|==|==|=");
const QLatin1String kKeyJoiner("=|=");

constexpr int kColumnCount = 34;
constexpr int kKeyPartLimit = 99;
// Lines of the old layout were broken after this many fields.
constexpr int kOldLayoutFieldLimit = 17;
constexpr int kOldLayoutLastYear = 2005;
// A broken line of the old layout continues on at most this many lines; a longer run is a damaged log
// (and each continuation splits the line again, so the bound keeps the conversion linear).
constexpr int kOldLayoutMaxContinuations = 64;
// Days kept beyond "Months of Transactions": the trim counts months of 31 days plus about three months.
constexpr int kTrimExtraDays = 93;
constexpr int kTrimDaysPerMonth = 31;

// Columns of a transaction line.
enum LogColumn {
    kYear = 0,
    kMonth = 1,
    kDay = 2,
    kType = 3,
    kVintage = 4,
    kWinery = 5,
    kLabel = 6,
    kVariety = 7,
    kOldQty = 8,
    kNewQty = 9,
    kOldValue = 10,
    kNewValue = 11,
    kFirstTotal = 12, // Red$, White$, Blush$, Sparkling$, Other$, Total$
    kTotal = 17,
    kAdjust = 18,
    kTags = 19,   // Tags, Racks, Rack Cols, Rack Rows
    kField1 = 23, // Field 1 to Field 10
    kSku = 33,
};

// The per-bottle fields of a bottle's key and the four bottle-list fields, in the same order.
constexpr std::array<int, 4> kBottleFields{215, 216, 217, 218};
constexpr std::array<int, 4> kBottleListFields{203, 204, 205, 206};

// Colour bits in the order their letters are written, and the total column each one adds to.
struct TypeLetter {
    quint8 bit;
    char letter;
};
constexpr std::array<TypeLetter, 5> kTypeLetters{{{1, 'R'}, {2, 'W'}, {4, 'S'}, {16, 'B'}, {8, 'O'}}};
constexpr std::array<quint8, 5> kTotalColumnBits{1, 2, 16, 4, 8};

struct TLogState {
    QString currentName;
    QStringList lines;
    int linesAtLastWrite = -1;
    int readPosition = -1;
    QString pendingCellar;
    QString pendingDate;
    TCellar before = BlankCellarRecord();
    TCellar after = BlankCellarRecord();
    bool busy = false;
};

TLogState &LogState()
{
    static platform::TModuleState<TLogState> state("TransactionLog");
    return state.get();
}

QString itemAt(const QStringList &fields, int n)
{
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

bool isBlankWine(const TCellar &r)
{
    const TWineStrings &t = r.WineData.Text;
    return t.sWinery.isEmpty() && t.sLabel.isEmpty() && t.sVariety.isEmpty();
}

double valuePerBottle(const TCellar &r)
{
    const TCellarData &c = r.CellarData;
    return r.WineData.Wine.rValue != 0.0f ? r.WineData.Wine.rValue : c.rPrice;
}

QString twoDecimals(double x)
{
    return FloatToStrDec(2, x);
}

// User fields 1 to 10 of a record, in column order.
std::array<QString *, 10> userFields(TCellarData &c)
{
    return {&c.sLocation,   &c.sBottleSize, &c.sUserField3, &c.sUserField4, &c.sUserField5,
            &c.sUserField6, &c.sUserField7, &c.sUserField8, &c.sUserField9, &c.sUserField10};
}

void clearBottleLists(TCellar &r)
{
    TCellarData &c = r.CellarData;
    c.sTagCSV.clear();
    c.sRackNameCSV.clear();
    c.sRackColCSV.clear();
    c.sRackRowCSV.clear();
}

QStringList bottleKeys(const TCellar &record)
{
    TCellar r = record;
    QStringList keys;
    for (int bottle = 0; bottle < r.CellarData.nwQty; ++bottle) {
        QStringList parts;
        for (int field : kBottleFields)
            parts.append(IOCellarGetFieldText(QString(), r, TFieldNumber(field), bottle));
        keys.append(parts.join(kKeyJoiner));
    }
    return keys;
}

void appendMissing(const QStringList &from, const QStringList &other, QStringList &changed)
{
    for (const QString &key : from)
        if (key != kNoBottle && !other.contains(key, Qt::CaseInsensitive)) changed.append(key);
}

// The six totals of the open cellar after the change: value column times stock column of every line.
std::array<double, 6> cellarTotals()
{
    std::array<double, 6> totals{};
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        const quint8 bit = IOCellarWineColourBit(IOCellarGetLineColumn(row, TFieldNumber(175)));
        const double value = StrToFloatSafe(IOCellarGetLineColumn(row, TFieldNumber(177))) *
                             StrToFloatSafe(IOCellarGetLineColumn(row, TFieldNumber(180)));
        for (size_t c = 0; c < kTotalColumnBits.size(); ++c)
            if (kTotalColumnBits[c] == bit) totals[c] += value;
        totals[5] += value;
    }
    return totals;
}

QString typeLetters(quint8 bits)
{
    QString letters;
    for (const TypeLetter &t : kTypeLetters)
        if (bits & t.bit) letters += QLatin1Char(t.letter);
    return letters;
}

quint8 typeBits(const QString &text)
{
    for (const TypeLetter &t : kTypeLetters)
        if (text == QLatin1Char(t.letter)) return t.bit;
    return 0;
}

// A log beyond the size any cellar can reach is not read (and so never rewritten from a partial read).
bool tooLargeToRead(const QString &fileName)
{
    if (FileSizeOf(fileName) <= kMaxCellarFileBytes) return false;
    LogTraceAndFlush(QStringLiteral("Transaction log too large to read: ") + fileName);
    return true;
}

QStringList loadLogFile(const QString &fileName, bool *readFailed = nullptr)
{
    if (tooLargeToRead(fileName)) return {};
    QString first;
    QStringList lines;
    // The loader answers true with no first line only for a file it could not read (or a missing one).
    const bool failed = StrListLoadFromFile(fileName, first, lines) && first.isEmpty() && QFile::exists(fileName);
    if (readFailed) *readFailed = failed;
    IOCellarLinesFromFileForm(lines);
    return lines;
}

bool writeLogFile(const QString &fileName, const QStringList &lines)
{
    const bool written = Str8ListSaveToFile(fileName, QString::fromLatin1(kLogFirstLine), lines);
    if (!written) LogTrace(QStringLiteral("Transaction log not written: ") + fileName);
    return written;
}

// Today, or the calendar date of a line's year, month and day when they make one.
platform::TDateTime lineDate(int year, int month, int day)
{
    if (year == 0 && month == 0 && day == 0) return platform::DateToday();
    platform::TDateTime date = 0;
    if (!platform::TryEncodeDate(year, month == 0 ? 1 : month, day == 0 ? 1 : day, date)) return platform::DateToday();
    return date;
}

// The log "<folder>/<cellar>.log"; when it is missing, a log of the same name in other letter case (older
// builds wrote the name proper-cased) unless it belongs to a cellar of that spelling.
QString logOfOtherCase(const QString &folder, const QString &cellar)
{
    const QString own = folder + QLatin1Char('/') + cellar + QStringLiteral(".log");
    if (QFileInfo::exists(own)) return own;
    // Only names as long as the log's can be it or its cellar: the folder's names are read as they lie and
    // only those are looked at further, in the order of their names.
    std::vector<platform::TFolderEntry> entries = platform::FolderEntriesOfLength(folder, cellar.size() + 4);
    std::sort(entries.begin(), entries.end(),
              [](const platform::TFolderEntry &a, const platform::TFolderEntry &b) { return a.name < b.name; });
    for (const platform::TFolderEntry &entry : entries) {
        if (!entry.name.endsWith(QLatin1String(".log"), Qt::CaseInsensitive) ||
            entry.name.left(cellar.size()).compare(cellar, Qt::CaseInsensitive) != 0 ||
            platform::FolderEntryIsFolder(folder, entry))
            continue;
        const QString base = entry.name.left(cellar.size());
        const bool owned = std::any_of(entries.cbegin(), entries.cend(), [&](const platform::TFolderEntry &other) {
            return other.name.startsWith(base) && other.name.endsWith(QLatin1String(".clr"), Qt::CaseInsensitive) &&
                   !platform::FolderEntryIsFolder(folder, other);
        });
        if (!owned) return folder + QLatin1Char('/') + entry.name;
    }
    return own;
}

} // namespace

QString LogFilename(const QString &cellarName)
{
    QString name = cellarName.isEmpty() ? IOCellarFileName() : cellarName;
    if (name.isEmpty()) name = IniProgram().ActiveCellar;
    if (name.isEmpty()) return QString();
    // The cellar's own spelling: on a file system that honours letter case another one is another file.
    QString file = QFileInfo(name).fileName();
    file.remove(QLatin1String(".clr"), Qt::CaseInsensitive);
    if (file.isEmpty()) return QString();
    QString folder = IOCellarFolderOf(name);
    if (folder.isEmpty()) {
        // Not the active cellar's folder: the default cellar folder.
        folder = UtilFolders().DataDir;
        if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    }
    return logOfOtherCase(folder, file);
}

QString LogColumnHeader()
{
    return QStringLiteral("Year,Month,Day,Type,Vintage,Winery,Label,Variety,OldQty,NewQty,Old$,New$,Red$,White$,"
                          "Blush$,Sparkling$,Other$,Total$,Adjust,Tags,Racks,Rack Cols, Rack Rows,Field 1,Field 2,"
                          "Field 3,Field 4,Field 5,Field 6,Field 7,Field 8,Field 9,Field 10,SKU");
}

void LogSetBeforeRecord(const TCellar &record)
{
    LogWritePendingLines();
    LogState().before = record;
}

void LogSetAfterRecord(const QString &cellarName, const TCellar &record, const QString &dateText)
{
    TLogState &s = LogState();
    s.pendingCellar = cellarName;
    s.pendingDate = dateText;
    s.after = record;
}

void LogDropPending()
{
    LogState().pendingDate.clear();
}

bool LogHasPending()
{
    return !LogState().pendingDate.isEmpty();
}

void LogWritePendingLines()
{
    TLogState &s = LogState();
    if (s.busy) return;
    s.busy = true;
    if (!s.pendingDate.isEmpty()) {
        // Copies: writing a line opens logs, which may commit and so re-enter here.
        const TCellar before = s.before;
        const TCellar after = s.after;
        const QString cellar = s.pendingCellar;
        const QString date = s.pendingDate;
        const TWineStrings &b = before.WineData.Text;
        const TWineStrings &a = after.WineData.Text;
        const bool sameWine = after.WineData.Wine.bRedOrWhite == before.WineData.Wine.bRedOrWhite &&
                              a.sWinery == b.sWinery && a.sLabel == b.sLabel && a.sVariety == b.sVariety &&
                              after.WineData.Vintage.iVintage == before.WineData.Vintage.iVintage;
        if (isBlankWine(before) || sameWine) {
            LogWriteLine(cellar, after, before, date, 0);
        } else {
            // The old wine's bottles all leave and the new wine's all arrive; the adjust says they moved.
            TCellar oldWineGone = before;
            oldWineGone.CellarData.nwQty = 0;
            clearBottleLists(oldWineGone);
            LogWriteLine(cellar, oldWineGone, before, date, -before.CellarData.nwQty);
            TCellar newWineEmpty = after;
            newWineEmpty.CellarData.nwQty = 0;
            LogWriteLine(cellar, after, newWineEmpty, date, after.CellarData.nwQty);
        }
    }
    s.pendingDate.clear();
    s.busy = false;
}

TCellar LogBottleChanges(const TCellar &after, const TCellar &before)
{
    TCellar change = BlankCellarRecord();
    change.WineData = after.WineData;
    change.CellarData = after.CellarData;
    change.CellarData.nwQty = qint16(after.CellarData.nwQty - before.CellarData.nwQty);
    change.CellarData.sTag.clear();
    clearBottleLists(change);

    const QStringList beforeKeys = bottleKeys(before);
    const QStringList afterKeys = bottleKeys(after);
    QStringList changed;
    appendMissing(beforeKeys, afterKeys, changed);
    appendMissing(afterKeys, beforeKeys, changed);
    for (int n = 0; n < changed.size(); ++n) {
        QString rest = changed.at(n);
        for (size_t part = 0; part < kBottleFields.size(); ++part) {
            const qsizetype cut = part + 1 < kBottleFields.size() ? rest.indexOf(kKeyJoiner) : -1;
            const QString text = cut < 0 ? rest : rest.left(cut);
            rest = cut < 0 ? QString() : rest.mid(cut + kKeyJoiner.size()).left(kKeyPartLimit);
            IOCellarSetFieldText(QString(), change, TFieldNumber(kBottleFields[part]), n, text);
        }
    }
    return change;
}

void LogWriteLine(const QString &cellarName, const TCellar &after, const TCellar &before, const QString &dateText,
                  int adjust)
{
    IOCellarFlushPendingRecord();
    const int oldQty = before.CellarData.nwQty;
    const int newQty = after.CellarData.nwQty;
    const double oldValue = valuePerBottle(before);
    const double newValue = valuePerBottle(after);
    if (LogFilename(cellarName).isEmpty()) return;
    LogOpenLogfile(cellarName);

    QStringList fields;
    for (int i = 0; i < kColumnCount; ++i)
        fields.append(QString());
    const platform::TDateTime date = StrToDateTolerant(dateText);
    const QDate day = platform::SerialToDate(date);
    fields[kYear] = QString::number(day.year());
    fields[kMonth] = QString::number(day.month());
    fields[kDay] = QString::number(day.day());
    fields[kType] = typeLetters(after.WineData.Wine.bRedOrWhite);
    fields[kVintage] = IOCellarYearText(after.WineData.Vintage.iVintage);
    fields[kWinery] = StrDecodeIfAny(after.WineData.Text.sWinery);
    fields[kLabel] = StrDecodeIfAny(after.WineData.Text.sLabel);
    fields[kVariety] = StrDecodeIfAny(after.WineData.Text.sVariety);
    fields[kOldQty] = QString::number(oldQty);
    fields[kNewQty] = QString::number(newQty);
    fields[kOldValue] = twoDecimals(oldValue);
    fields[kNewValue] = twoDecimals(newValue);

    std::array<double, 6> totals{};
    if (oldQty + newQty != 0 && oldValue + newValue != 0) {
        totals = cellarTotals();
    } else {
        // Nothing moved: the totals stand as the last line left them.
        QStringList last;
        StrListFromCSV(LogState().lines.isEmpty() ? LogColumnHeader() : LogState().lines.last(), last);
        for (int c = 0; c < 6; ++c)
            totals[c] = StrToFloatSafe(itemAt(last, kFirstTotal + c));
    }
    for (int c = 0; c < 6; ++c)
        fields[kFirstTotal + c] = twoDecimals(totals[c]);
    fields[kAdjust] = QString::number(adjust);

    TCellar change = LogBottleChanges(after, before);
    for (size_t i = 0; i < kBottleListFields.size(); ++i)
        fields[kTags + int(i)] = QLatin1Char('\'') +
                                 IOCellarGetFieldText(QString(), change, TFieldNumber(kBottleListFields[i]), 0) +
                                 QLatin1Char('\'');
    TCellarData afterData = after.CellarData;
    const auto user = userFields(afterData);
    for (size_t i = 0; i < user.size(); ++i)
        fields[kField1 + int(i)] = StrDecodeIfAny(*user[i]);
    fields[kSku] = StrDecodeIfAny(after.CellarData.sSKU);

    // Each field escaped for storage before the join, so that a line break in a text becomes a reference
    // like any other control character and reads back as itself.
    for (QString &field : fields)
        StrEscapeEntities(field);
    const QString line = StrListToCSV(fields);
    LogOpenLogfile(cellarName);
    if (LogState().currentName == LogFilename(cellarName)) LogState().lines.append(line);
}

void LogCommit()
{
    LogWritePendingLines();
    TLogState &s = LogState();
    // A log whose write failed stays held, so its lines are written by a later commit, never dropped.
    if (!LogFlushDirtyLogfile()) return;
    s.currentName.clear();
    s.readPosition = -1;
    s.linesAtLastWrite = -1;
}

void LogOpenLogfile(const QString &cellarName)
{
    TLogState &s = LogState();
    const QString name = LogFilename(cellarName);
    LogTrace(QStringLiteral("LogOpenLogfile"));
    LogTrace(QStringLiteral("LogOpenLogfile filename = ") + name);
    if (name.isEmpty() || name == s.currentName) return;
    LogCommit();
    if (!s.currentName.isEmpty())
        LogTraceAndFlush(QStringLiteral("Transaction log lines not written to ") + s.currentName);
    s.lines.clear();
    if (QFile::exists(name) && tooLargeToRead(name)) return;
    if (QFile::exists(name)) {
        bool readFailed = false;
        s.lines = loadLogFile(name, &readFailed);
        if (readFailed) {
            // Another program may hold the file for a moment.
            QThread::msleep(1);
            LogTrace(QStringLiteral("LogOpenLogfile retry"));
            s.lines = loadLogFile(name, &readFailed);
            // The next write replaces the log with the new lines only: what it held is kept aside first.
            if (readFailed)
                LogTraceAndFlush(QStringLiteral("LogOpenLogfile unreadable, kept as ") + IOCellarBackupCopy(name));
        }
    } else {
        const QFileInfo info(name);
        QString recovery = info.path() + QStringLiteral("/Prewrite ") + info.fileName();
        recovery.replace(QLatin1String("//"), QLatin1String("/"));
        LogTrace(QStringLiteral("LogOpenLogfile recovery name = ") + recovery);
        if (QFile::exists(recovery)) {
            s.lines = loadLogFile(recovery);
            LogTrace(QStringLiteral("LogOpenLogfile rename from ") + recovery + QStringLiteral(" to ") + name);
            QFile::rename(recovery, name);
            LogTrace(QStringLiteral("LogOpenLogfile renamed"));
        }
    }
    if (s.lines.isEmpty()) s.lines.append(LogColumnHeader());
    s.currentName = name;
    s.readPosition = 1;
    s.linesAtLastWrite = int(s.lines.size());
}

bool LogFlushDirtyLogfile()
{
    TLogState &s = LogState();
    if (s.currentName.isEmpty()) return true;
    LogTrace(QStringLiteral("LogFlushDirtyLogfile"));
    if (s.lines.size() == s.linesAtLastWrite) return true;
    IOCellarBackupCopy(s.currentName);
    QStringList toWrite;
    for (const QString &line : s.lines)
        if (!line.isEmpty()) toWrite.append(StrTrimTrailingSeparators(line));
    if (!writeLogFile(s.currentName, toWrite)) return false;
    s.linesAtLastWrite = int(s.lines.size());
    return true;
}

void LogCreateLogfile(const QString &cellarName)
{
    LogDeleteLogfile(cellarName);
    const QString name = LogFilename(cellarName);
    if (name.isEmpty()) return;
    writeLogFile(name, {LogColumnHeader()});
    LogTrace(QStringLiteral("Created log for ") + cellarName);
}

void LogDeleteLogfile(const QString &cellarName)
{
    LogCommit();
    const QString name = LogFilename(cellarName);
    FileDeleteIfExists(name);
    LogTrace(QStringLiteral("LogDeleteLogfile"));
}

void LogAddLine(const QString &cellarName, const QString &line)
{
    LogOpenLogfile(cellarName);
    if (!LogState().currentName.isEmpty()) LogState().lines.append(line);
}

QString LogGetLine(const QString &cellarName, int index)
{
    LogOpenLogfile(cellarName);
    const QString line = StrListItem(index, LogState().lines);
    return line.isEmpty() ? QString(kLogEof) : line;
}

QString LogReadNextLine(const QString &cellarName)
{
    LogOpenLogfile(cellarName);
    const QString line = LogGetLine(cellarName, LogState().readPosition);
    if (line != kLogEof) ++LogState().readPosition;
    return line;
}

void LogReadRecord(const QString &cellarName, TCellar &record, int index)
{
    record = LogLineToRecord(LogGetLine(cellarName, index));
}

int LogLastLineIndex(const QString &cellarName)
{
    LogOpenLogfile(cellarName);
    TLogState &s = LogState();
    if (s.lines.size() == s.linesAtLastWrite) return int(s.lines.size()) - 1;
    const QString name = s.currentName;
    LogFlushDirtyLogfile();
    LogCommit();
    return int(loadLogFile(name).size()) - 1;
}

TCellar LogLineToRecord(const QString &line)
{
    TCellar r = BlankCellarRecord();
    if (line == kLogEof || line.contains(kCellarLog)) return r;
    // Split as stored and decoded item by item: "/n" and "~" in a name stay what they are.
    QStringList fields;
    IOCellarSplitStoredLine(line, fields);
    for (QString &field : fields)
        StrDecodeEntities(field);

    const platform::TDateTime date =
        lineDate(StrToSmallIntSafe(itemAt(fields, kYear)), StrToSmallIntSafe(itemAt(fields, kMonth)),
                 StrToSmallIntSafe(itemAt(fields, kDay)));
    TCellarData &c = r.CellarData;
    c.sModified = StrDate(date);
    r.WineData.Wine.bRedOrWhite = typeBits(itemAt(fields, kType));
    const qint8 vintage = IOCellarYearTextToShortInt(itemAt(fields, kVintage));
    r.WineData.Wine.iVintage = vintage;
    r.WineData.Vintage.iVintage = vintage;
    r.WineData.Text.sWinery = StrEscapeIfNeeded(itemAt(fields, kWinery));
    r.WineData.Text.sLabel = StrEscapeIfNeeded(itemAt(fields, kLabel));
    r.WineData.Text.sVariety = StrEscapeIfNeeded(itemAt(fields, kVariety));
    const float value = float(StrToFloatSafe(itemAt(fields, kNewValue)));
    r.WineData.Wine.rValue = value;
    c.rPrice = value;
    const auto user = userFields(c);
    for (size_t i = 0; i < user.size(); ++i)
        *user[i] = StrEscapeIfNeeded(itemAt(fields, kField1 + int(i)));
    c.sSKU = StrEscapeIfNeeded(itemAt(fields, kSku));
    c.nwQty = qint16(StrToIntSafe(itemAt(fields, kNewQty)) - StrToIntSafe(itemAt(fields, kOldQty)) -
                     StrToIntSafe(itemAt(fields, kAdjust)));
    for (size_t i = 0; i < kBottleListFields.size(); ++i) {
        QString list = itemAt(fields, kTags + int(i));
        list.remove(QLatin1Char('\''));
        IOCellarSetFieldText(QString(), r, TFieldNumber(kBottleListFields[i]), 0, list);
    }
    if (c.nwQty < 0) c.sDateZurodoz = c.sModified;
    if (c.nwQty > 0) c.sDateAdded = c.sModified;
    return r;
}

void LogTrimLogfile(const QString &cellarName)
{
    LogCommit();
    const QString name = LogFilename(cellarName);
    if (name.isEmpty() || !QFile::exists(name)) return;
    const QStringList all = loadLogFile(name);
    QStringList kept;
    if (!all.isEmpty()) kept.append(all.first());
    const platform::TDateTime oldest = platform::DateTimeToSerial(platform::Now()) -
                                       (IniCellar().MonthsOfTransactions * kTrimDaysPerMonth + kTrimExtraDays);
    bool keepAll = false;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString &line = all.at(i);
        if (keepAll) {
            if (line != kLogEof) kept.append(line);
            continue;
        }
        QStringList fields;
        StrListFromCSV(line, fields);
        const int year = StrToIntSafe(itemAt(fields, kYear));
        const int month = StrToIntSafe(itemAt(fields, kMonth));
        if (year < 1901 || month == 0) continue;
        platform::TDateTime monthStart = 0;
        platform::TryEncodeDate(year, month, 1, monthStart);
        if (monthStart > oldest) {
            keepAll = true;
            kept.append(line);
        }
    }
    if (kept.size() >= all.size()) return;
    LogCommit();
    IOCellarBackupCopy(name);
    writeLogFile(name, kept);
}

void LogConvertOldLogfile(const QString &cellarName)
{
    LogCommit();
    const QString name = LogFilename(cellarName);
    if (name.isEmpty()) return;
    QStringList converted;
    if (tooLargeToRead(name)) return;
    QFile file(name);
    if (file.open(QIODevice::ReadOnly)) {
        // Every read advances through the file, so the walk ends with it.
        const auto readLine = [&file](QString &line) {
            if (file.atEnd()) return false;
            line = FileReadNextLine(file);
            return true;
        };
        QString current;
        const bool read = readLine(current);
        const QString year = StrCSVItem(1, current);
        if (read && !current.isEmpty() && StrToIntSafe(year) <= kOldLayoutLastYear) {
            bool more = true;
            if (year.isEmpty()) more = readLine(current);
            while (more && !current.isEmpty() && current != kLogEof) {
                QStringList fields;
                StrListFromCSV(current, fields);
                // A line broken in the old layout continues on the next lines until it has all its fields.
                // An empty continuation is appended and ends only this line: the transactions after it stay.
                bool continued = true;
                int continuations = 0;
                while (continued && fields.size() <= kOldLayoutFieldLimit) {
                    if (++continuations > kOldLayoutMaxContinuations) {
                        LogTraceAndFlush(QStringLiteral("Old transaction log not converted, a line continues on more "
                                                        "than ") +
                                         QString::number(kOldLayoutMaxContinuations) + QStringLiteral(" lines: ") +
                                         name);
                        return;
                    }
                    QString next;
                    if (!readLine(next) || next == kLogEof) {
                        more = false;
                        break;
                    }
                    StrDecodeEntities(next);
                    current.back() = QChar(char16_t(current.back().unicode() + 128));
                    current += next;
                    continued = !next.isEmpty();
                    StrListFromCSV(current, fields);
                }
                converted.append(current);
                if (more) more = readLine(current);
            }
        }
        file.close();
    }
    if (converted.size() < 2) return;
    IOCellarBackupCopy(name);
    converted[0] = LogColumnHeader();
    writeLogFile(name, converted);
}

QStringList LogHeldLines()
{
    return LogState().lines;
}

bool LogIsHeld()
{
    return !LogState().currentName.isEmpty();
}
