#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Program start-up and the values it keeps for the whole run.

inline constexpr const char *kProgramTitle = "The Zurodoz Cellar";
inline constexpr const char *kProgramVersion = "Vintage 2021";
inline constexpr const char *kProgramBuild = "202108231";

// The values start-up keeps for the whole run.
struct TInitState {
    int StartYear = 0;
    qint8 StartYearShort = 0;
    double DecimalYear = 0.0;
    QString TodayText;
    // The stored program version or build differs from the running one.
    bool NewVersionInstalled = false;
    // Values start-up sets for the racks, the picture module and the report layouts.
    QChar RackFreePlaceChar = QLatin1Char('o');
    QChar RackFreePlaceCharUpper = QLatin1Char('O');
    bool ThumbLargeLogo = false;
    // "200x250wait.png", "200x250blank.png", "200x250upload.png", "200xzurodoz.png", "zurodoz.png",
    // "vzurodoz.png" in the Config Images folder.
    QStringList ThumbPicturePaths;
    double ReportPixelsPerMillimetre = 0.0;
};
TInitState &InitState();

// Recomputes StartYear, StartYearShort, DecimalYear and TodayText from the clock.
void InitStartDate();

// The foundation's start and end (module initialisation and finalisation).
void InitStartUp();
void InitShutDown();
// Folders, trace header, configuration file, reference data and field names; called by InitStartUp.
void IniInitialiseVariables();
QString InitProgramVersion();
