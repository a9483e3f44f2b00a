/*
 * Redirects HOME, the clock seam and the trace log for one test, and reads the trace back as the
 * day's file followed by the lines still pending.
 */
#include "support/TraceCapture.h"

#include "foundation/Init.h"
#include "foundation/Logger.h"

#include <QDir>
#include <QFile>
#include <QStringList>

TraceCapture::TraceCapture() : previousHome_(qgetenv("HOME")), clock_(QDateTime(QDate(2021, 3, 5), QTime(9, 30, 0)))
{
    qputenv("HOME", home_.path().toLocal8Bit());
    platform::TClockSeam::Install(&clock_);
    InitStartDate();
    QDir().mkpath(home_.path() + QStringLiteral("/Log"));
    LogShutDown();
    LogSetFolder(home_.path() + QStringLiteral("/Log/"));
    LogInit();
}

TraceCapture::~TraceCapture()
{
    // The log closes before HOME and the clock change back. The temporary folder is removed later
    // still, when the members are destroyed.
    LogShutDown();
    LogSetFolder(QString());
    platform::TClockSeam::Install(nullptr);
    qputenv("HOME", previousHome_);
}

QString TraceCapture::text() const
{
    QFile file(home_.path() + QStringLiteral("/Log/Brosk ") + InitState().TodayText + QStringLiteral(".log"));
    QString all;
    if (file.open(QIODevice::ReadOnly)) all = QString::fromUtf8(file.readAll());
    return all + LogPendingLines().join(QLatin1Char('\n'));
}
