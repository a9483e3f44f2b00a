#include "foundation/Init.h"

#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "platform/Clock.h"

#include <QFile>
#include <QLocale>

int StartYear = 0;
qint8 StartYearShort = 0;
double DecimalYear = 0.0;
QString TodayText;

QString InitProgramVersion() { return QString::fromLatin1(kProgramVersion); }

void InitStartDate()
{
    const QDate today = platform::Today();
    StartYear = today.year();
    // January counts as a small part of a month so that the year alone never equals a decimal year.
    const double monthPart = today.month() == 1 ? 0.01 : double(today.month() - 1);
    DecimalYear = monthPart / 12.0 + StartYear;
    StartYearShort = qint8(StartYear - 2000);
    TodayText = StrDate(today);
}

void InitStartUp()
{
    InitStartDate();
    LogTraceAndFlush(QStringLiteral("Date Read - ") + TodayText);
    LogTrace(QStringLiteral("Init Variables"));
    UtilSetRunFolder();
    LogTraceAndFlush(QStringLiteral("Run Dir = ") + UtilRunFolder() + QStringLiteral("\r\n\r\nApp Name = ") +
                     UtilProgramFileName());
    UtilSetDefaultFolders();
    LogTraceAndFlush(QStringLiteral("UtilSetDefaultFolders done"));
    const QString oldLog = UtilFolders().LogDir + QStringLiteral("Brosk.log");
    LogTraceAndFlush(QStringLiteral("IniInitialiseVariables: Delete Old Logfile ") + oldLog);
    QFile::remove(oldLog);
    LogTrace(QString());
    LogTrace(QString(40, QLatin1Char('=')));
    LogTrace(QStringLiteral("=========== Program Started ============"));
    LogTrace(QString(40, QLatin1Char('=')));
    LogTrace(QString());
    LogTrace(QStringLiteral("Date      = ") + QLocale::system().toString(platform::Today(), QLocale::ShortFormat));
    LogTrace(QStringLiteral("Run folder= ") + UtilRunFolder());
    LogTrace(QStringLiteral("Program   = ") + UtilProgramFileName());
    LogTrace(QStringLiteral("Build     = ") + QString::fromLatin1(kProgramBuild));
    LogTrace(QStringLiteral("Memory    = ") + QString::number(UtilPhysicalMemory() / 1048576) + QStringLiteral(" Mb"));
    LogTrace(QStringLiteral("User Name = ") + UtilUserName());
    const QString webErrorLog = UtilFolders().LogDir + QStringLiteral("BroskWebError.Log");
    QFile::remove(webErrorLog);
    LogTraceAndFlush(QStringLiteral("Init Init done"));
}

void InitShutDown() {}
