#pragma once

#include "platform/Seam.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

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

// What the start-up and the choice of a country need of the reference database, which sits above the
// foundation: the reference module fills it at its start (RefInstallLoader). Empty: nothing is loaded.
struct TInitNeighbours {
    std::function<void(const QString &countryCode)> LoadReferenceData;
};
using TInitNeighboursSeam = platform::TSeam<const TInitNeighbours>;
inline const TInitNeighbours &InitNeighbours()
{
    return TInitNeighboursSeam::Get();
}
// Loads the reference data of the country code through the installed loader.
void InitLoadReferenceData(const QString &countryCode);

// The foundation's start and end (module initialisation and finalisation).
void InitStartUp();
void InitShutDown();
// Folders, trace header, configuration file, reference data and field names; called by InitStartUp.
void IniInitialiseVariables();
QString InitProgramVersion();
