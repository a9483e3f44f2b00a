#include "foundation/Logger.h"

#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/Clock.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <mutex>

namespace {

constexpr int kMaxPendingBeforeAppend = 100; // a line is appended while at most this many wait
constexpr int kLinesPerPass = 50;
constexpr int kPassInterval = 10;

struct LoggerState {
    std::mutex lock;
    std::unique_ptr<QStringList> pending;
    int countdown = 0;
    bool writing = false;
    QString folder;
};

LoggerState &state()
{
    static LoggerState s;
    return s;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString LogTimeStamp()
{
    const QTime t = platform::Now().time();
    return QString::number(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char('.') +
           twoDigits(t.second()) + QLatin1Char('.') + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) +
           QLatin1Char(' ');
}

void LogTrace(const QString &text)
{
    if (UtilAppTerminating())
        return;
    LoggerState &s = state();
    const QString line = LogTimeStamp() + text;
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.writing || !s.pending || s.pending->size() > kMaxPendingBeforeAppend)
        return;
    s.pending->append(line);
}

void LogTraceMarked(const QString &text) { LogTrace(QStringLiteral("==== Trace ") + text); }

void LogTraceFlush()
{
    if (UtilAppTerminating())
        return;
    LoggerState &s = state();
    bool due = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.pending || s.writing)
            return;
        s.writing = true;
        if (s.countdown > 0)
            --s.countdown;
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
        QFile file(s.folder + QStringLiteral("Brosk ") + TodayText + QStringLiteral(".log"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            for (int i = 0; i < kLinesPerPass; ++i) {
                QString line;
                {
                    std::lock_guard<std::mutex> guard(s.lock);
                    if (s.pending->isEmpty())
                        break;
                    line = s.pending->first();
                }
                const QByteArray bytes = line.toUtf8() + '\n';
                if (file.write(bytes) != bytes.size())
                    break; // this line and the later ones wait for the next pass
                std::lock_guard<std::mutex> guard(s.lock);
                s.pending->removeFirst();
            }
            file.close();
        }
    }
    std::lock_guard<std::mutex> guard(s.lock);
    s.writing = false;
}

void LogTraceAndFlush(const QString &text)
{
    if (UtilAppTerminating())
        return;
    LoggerState &s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.writing)
            return;
        if (!s.pending)
            s.pending = std::make_unique<QStringList>();
    }
    if (!text.isEmpty())
        LogTrace(text);
    for (int i = 0; i < 100; ++i) {
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (!s.pending || s.pending->isEmpty())
                break;
        }
        LogTraceFlush();
    }
}

void LogInit()
{
    LoggerState &s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.pending)
            s.pending = std::make_unique<QStringList>();
        s.writing = false;
        s.countdown = 0;
    }
    LogTraceAndFlush(QStringLiteral("Init Logger"));
}

void LogShutDown()
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pending.reset();
    s.countdown = 0;
    s.writing = false;
}

void LogSetFolder(const QString &folder)
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.folder = folder;
}

QString LogFolder()
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.folder;
}

QStringList LogPendingLines()
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.pending ? *s.pending : QStringList();
}

void LogResetForTests()
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pending = std::make_unique<QStringList>();
    s.countdown = 0;
    s.writing = false;
    s.folder.clear();
}
