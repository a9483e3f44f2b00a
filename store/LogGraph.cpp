#include "store/LogGraph.h"

#include "foundation/FileSafe.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

#include <QByteArray>
#include <QFile>

#include <vector>

namespace
{

constexpr int kMonthsShown = 12;
constexpr int kRowsCleared = 14;
constexpr int kAllColours = 6;

// Columns of a transaction line read here.
constexpr int kYear = 0;
constexpr int kMonth = 1;
constexpr int kType = 3;
constexpr int kOldQty = 8;
constexpr int kNewQty = 9;
constexpr int kOldValue = 10;
constexpr int kNewValue = 11;
constexpr int kTotal = 17;
constexpr int kAdjust = 18;

QString field(const QStringList &fields, int n)
{
    return n < fields.size() ? fields.at(n) : QString();
}

// What a graph reads of one log line; lines of identity changes (a non-zero adjust) are left out, since
// they move bottles between wines, not into or out of the cellar.
struct TLogGraphRow {
    int month = 0; // year * 12 + month
    int colour = 0;
    int oldQty = 0;
    int newQty = 0;
    double oldValue = 0;
    double newValue = 0;
    double total = 0;
};

// The rows of the last log read, kept with the file's bytes they came from: the graphs read the same log
// several times in a row, and splitting every line costs far more than reading the file again.
struct TLogGraphState {
    QString fileName;
    QByteArray bytes;
    std::vector<TLogGraphRow> rows;
    bool valid = false;
};

TLogGraphState &LogGraphState()
{
    static platform::TModuleState<TLogGraphState> state("LogGraph");
    return state.get();
}

std::vector<TLogGraphRow> rowsOf(const QStringList &lines)
{
    std::vector<TLogGraphRow> rows;
    rows.reserve(size_t(lines.size()));
    QStringList fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty()) continue;
        fields.clear();
        StrListFromCSV(line, fields);
        if (StrToIntSafe(field(fields, kAdjust)) != 0) continue;
        TLogGraphRow row;
        row.month = StrToIntSafe(field(fields, kYear)) * 12 + StrToIntSafe(field(fields, kMonth));
        const QString type = field(fields, kType);
        row.colour = IOCellarColourIndex(type.isEmpty() ? QLatin1Char(' ') : type.at(0), 0);
        row.oldQty = StrToIntSafe(field(fields, kOldQty));
        row.newQty = StrToIntSafe(field(fields, kNewQty));
        row.oldValue = StrToFloatSafe(field(fields, kOldValue));
        row.newValue = StrToFloatSafe(field(fields, kNewValue));
        row.total = StrToFloatSafe(field(fields, kTotal));
        rows.push_back(row);
    }
    return rows;
}

// The rows of the open cellar's log as the store reads it. The file's bytes are taken before the store
// reads the file, so a change between the two reads makes the next call read it again.
const std::vector<TLogGraphRow> &logRows(const QString &logName)
{
    TLogGraphState &s = LogGraphState();
    QByteArray bytes;
    bool keyed = false;
    // Lines a failed write left held are not in the file: then the held lines are read as they are.
    if (!LogIsHeld() && FileSizeOf(logName) <= kMaxCellarFileBytes) {
        QFile file(logName);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            keyed = file.error() == QFileDevice::NoError;
        }
    }
    if (keyed && s.valid && s.fileName == logName && s.bytes == bytes) return s.rows;
    LogOpenLogfile(QString());
    s.rows = rowsOf(LogHeldLines());
    s.valid = keyed;
    s.fileName = logName;
    s.bytes = keyed ? std::move(bytes) : QByteArray();
    return s.rows;
}

} // namespace

void LogGraph(char mode, const QString &direction, TLogGraphTable &table)
{
    LogWritePendingLines();
    const QString logName = LogFilename(QString());
    if (logName.isEmpty() || IOCellarFileName().isEmpty()) return;
    if (mode == 'A') mode = 'V';

    const QDate today = platform::Today();
    const int current = today.year() * 12 + today.month();
    for (int r = 1; r <= kRowsCleared; ++r)
        for (int c = 1; c <= kAllColours; ++c)
            table[r][c] = 0.0f;

    if (QFile::exists(logName)) {
        LogCommit();
        const bool onlyAdded = direction == QLatin1String("+");
        const bool onlyRemoved = direction == QLatin1String("-");
        const bool net = direction == QLatin1String(" ");
        for (const TLogGraphRow &row : logRows(logName)) {
            if (row.month <= current - kMonthsShown || row.month > current) continue;
            const int r = row.month - (current - kMonthsShown);
            const int c = row.colour;
            double added = row.newQty - row.oldQty;
            if (mode == 'B') {
                table[r][kAllColours] += float(added);
            } else if (mode == 'V') {
                // The last line of a month in the file gives the month's cellar value.
                table[r][kAllColours] = float(row.total);
                added = row.newQty * row.newValue - row.oldQty * row.oldValue;
            } else {
                continue;
            }
            if (onlyAdded && row.newQty > row.oldQty)
                table[r][c] += float(added);
            else if (onlyRemoved && row.newQty < row.oldQty)
                table[r][c] -= float(added);
            else if (net)
                table[r][c] += float(added);
        }
    }
    LogCommit();
}
