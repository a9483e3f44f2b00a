#include "store/LogGraph.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "store/IOCellar.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

#include <QFile>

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
        LogOpenLogfile(QString());
        const QStringList lines = LogHeldLines();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (line.isEmpty()) continue;
            QStringList fields;
            StrListFromCSV(line, fields);
            const int month = StrToIntSafe(field(fields, kYear)) * 12 + StrToIntSafe(field(fields, kMonth));
            if (month <= current - kMonthsShown || month > current) continue;
            const int r = month - (current - kMonthsShown);
            const QString type = field(fields, kType);
            const int c = IOCellarColourIndex(type.isEmpty() ? QLatin1Char(' ') : type.at(0), 0);
            // Identity changes move bottles between wines, not into or out of the cellar.
            if (StrToIntSafe(field(fields, kAdjust)) != 0) continue;
            const int oldQty = StrToIntSafe(field(fields, kOldQty));
            const int newQty = StrToIntSafe(field(fields, kNewQty));
            double added = newQty - oldQty;
            if (mode == 'B') {
                table[r][kAllColours] += float(added);
            } else if (mode == 'V') {
                // The last line of a month in the file gives the month's cellar value.
                table[r][kAllColours] = float(StrToFloatSafe(field(fields, kTotal)));
                added = newQty * StrToFloatSafe(field(fields, kNewValue)) -
                        oldQty * StrToFloatSafe(field(fields, kOldValue));
            } else {
                continue;
            }
            if (direction == QLatin1String("+") && newQty > oldQty)
                table[r][c] += float(added);
            else if (direction == QLatin1String("-") && newQty < oldQty)
                table[r][c] -= float(added);
            else if (direction == QLatin1String(" "))
                table[r][c] += float(added);
        }
    }
    LogCommit();
}
