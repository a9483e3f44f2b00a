#pragma once

#include <QString>

// Program start-up and the values it keeps for the whole run.

inline constexpr const char *kProgramTitle = "The Zurodoz Cellar";
inline constexpr const char *kProgramVersion = "Vintage 2021";
inline constexpr const char *kProgramBuild = "202108231";

extern int StartYear;
extern qint8 StartYearShort;
extern double DecimalYear;
extern QString TodayText;

// Recomputes StartYear, StartYearShort, DecimalYear and TodayText from the clock.
void InitStartDate();

// The foundation's start and end (module initialisation and finalisation).
void InitStartUp();
void InitShutDown();
QString InitProgramVersion();
