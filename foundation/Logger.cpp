#include "foundation/Logger.h"

#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/AppendFile.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

constexpr int kMaxPendingBeforeAppend = 100; // a line is appended while at most this many wait
constexpr int kLinesPerPass = 50;
constexpr int kPassInterval = 10;

// One lock for the state below, taken by every thread that traces; it is not part of the state a
// reset assigns.
std::mutex &logLock()
{
    static std::mutex lock;
    return lock;
}

struct LoggerState {
    std::unique_ptr<QStringList> pending; // none: the log is not started and lines are dropped
    int countdown = 0;
    bool writing = false;
    QString folder;
    // The day's file stays open between passes; a pass that finds another name, or the file gone from
    // its name, opens the name afresh.
    platform::TAppendFile file;
};

// A reset leaves the log collecting into an empty list with no folder, as a test expects to find it.
LoggerState &loggerState()
{
    static platform::TModuleState<LoggerState> moduleState(
        "Logger", [](LoggerState &s) { s.pending = std::make_unique<QStringList>(); });
    return moduleState.get();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString LogTimeStamp()
{
    const QTime t = platform::Now().time();
    if (!t.isValid()) {
        return QString::number(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char('.') +
               twoDigits(t.second()) + QLatin1Char('.') + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) +
               QLatin1Char(' ');
    }
    // Every trace line is stamped: the digits are put down by hand rather than through formatted arguments.
    char text[13];
    int n = 0;
    const int hour = t.hour();
    if (hour >= 10) text[n++] = char('0' + hour / 10);
    text[n++] = char('0' + hour % 10);
    const auto put = [&text, &n](char separator, int value, int digits) {
        text[n++] = separator;
        for (int d = digits - 1, at = n; d >= 0; --d, value /= 10)
            text[at + d] = char('0' + value % 10);
        n += digits;
    };
    put(':', t.minute(), 2);
    put('.', t.second(), 2);
    put('.', t.msec(), 3);
    text[n++] = ' ';
    return QString::fromLatin1(text, n);
}

bool LogTraceKeepsLines()
{
    if (UtilAppTerminating()) return false;
    LoggerState &s = loggerState();
    std::lock_guard<std::mutex> guard(logLock());
    return !s.writing && s.pending && s.pending->size() <= kMaxPendingBeforeAppend;
}

void LogTrace(const QString &text)
{
    // A line the list would drop is not worth its time stamp (a long run traces far more than it keeps).
    if (!LogTraceKeepsLines()) return;
    LoggerState &s = loggerState();
    const QString line = LogTimeStamp() + text;
    std::lock_guard<std::mutex> guard(logLock());
    if (s.writing || !s.pending || s.pending->size() > kMaxPendingBeforeAppend) return;
    s.pending->append(line);
}

void LogTraceMarked(const QString &text)
{
    LogTrace(QStringLiteral("==== Trace ") + text);
}

void LogTraceFlush()
{
    if (UtilAppTerminating()) return;
    LoggerState &s = loggerState();
    bool due = false;
    {
        std::lock_guard<std::mutex> guard(logLock());
        if (!s.pending || s.writing) return;
        s.writing = true;
        if (s.countdown > 0) --s.countdown;
        if (s.countdown == 0) {
            s.countdown = kPassInterval;
            due = !s.pending->isEmpty();
        }
    }
    // The flag keeps other passes and new lines out while the file is written.
    if (s.folder.isEmpty()) {
        const QString brosk = UtilDocumentsPath() + QStringLiteral("/Brosk");
        UtilForceFolder(brosk);
        UtilForceFolder(brosk + QStringLiteral("/Log"));
        s.folder = brosk + QStringLiteral("/Log/");
        InitStartDate();
    }
    if (due) {
        if (s.file.openAt(s.folder + QStringLiteral("Brosk ") + InitState().TodayText + QStringLiteral(".log"))) {
            QStringList lines;
            {
                std::lock_guard<std::mutex> guard(logLock());
                if (s.pending) lines = s.pending->mid(0, kLinesPerPass);
            }
            // The pass's lines go out in one write; a line a full disk cuts short is taken back whole.
            QByteArray bytes;
            std::vector<qsizetype> lineEnds;
            lineEnds.reserve(size_t(lines.size()));
            for (const QString &line : lines) {
                bytes += line.toUtf8();
                bytes += '\n';
                lineEnds.push_back(bytes.size());
            }
            const qsizetype written = s.file.appendPieces(bytes, lineEnds);
            if (written < lines.size()) s.file.close(); // the line cut short and the later ones wait for the next pass
            std::lock_guard<std::mutex> guard(logLock());
            if (s.pending) s.pending->remove(0, std::min(written, s.pending->size()));
        }
    }
    std::lock_guard<std::mutex> guard(logLock());
    s.writing = false;
}

void LogTraceAndFlush(const QString &text)
{
    if (UtilAppTerminating()) return;
    LoggerState &s = loggerState();
    {
        std::lock_guard<std::mutex> guard(logLock());
        if (s.writing) return;
        if (!s.pending) s.pending = std::make_unique<QStringList>();
    }
    if (!text.isEmpty()) LogTrace(text);
    for (int i = 0; i < 100; ++i) {
        {
            std::lock_guard<std::mutex> guard(logLock());
            if (!s.pending || s.pending->isEmpty()) break;
        }
        LogTraceFlush();
    }
}

void LogInit()
{
    LoggerState &s = loggerState();
    {
        std::lock_guard<std::mutex> guard(logLock());
        if (!s.pending) s.pending = std::make_unique<QStringList>();
        s.writing = false;
        s.countdown = 0;
    }
    LogTraceAndFlush(QStringLiteral("Init Logger"));
}

void LogShutDown()
{
    LoggerState &s = loggerState();
    std::lock_guard<std::mutex> guard(logLock());
    // A pass still running on another thread keeps its file: closed under it, the number could name another.
    if (!s.writing) s.file.close();
    s.pending.reset();
    s.countdown = 0;
    s.writing = false;
}

void LogSetFolder(const QString &folder)
{
    LoggerState &s = loggerState();
    std::lock_guard<std::mutex> guard(logLock());
    s.folder = folder;
}

QString LogFolder()
{
    LoggerState &s = loggerState();
    std::lock_guard<std::mutex> guard(logLock());
    return s.folder;
}

QStringList LogPendingLines()
{
    LoggerState &s = loggerState();
    std::lock_guard<std::mutex> guard(logLock());
    return s.pending ? *s.pending : QStringList();
}
