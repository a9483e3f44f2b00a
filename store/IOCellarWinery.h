#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

// The user's extra winery details: one list per run of "key,details" lines, shared by the cellars of a
// folder through "Wineries.csv" in the winery folder, with a local copy "Local_Winery.csv" in Temp and
// a dated backup of the shared file.

inline constexpr const char *kWineryFileHeading = "Extra Winery Details";

// The country code of the record's region, a blank and the winery; empty without a winery.
QString IOCellarWineryKey(const TCellar &record);
// The line of the key (as given, then with its references decoded); -1 when absent or empty.
int IOCellarWineryIndex(const QString &key);
QString IOCellarGetWineryDetails(const QString &cellarName, const TCellar &record);
// Adds, replaces or (with removeWhenEmpty and an empty text) removes the winery's line, then backs up.
void IOCellarSetWineryDetails(const QString &cellarName, const TCellar &record, const QString &text,
                              bool removeWhenEmpty);
// Adds the lines of the shared file whose keys are not listed yet (at every open). An unreadable shared
// file makes the details read-only for the rest of the run, with a message.
void IOCellarMergeWineriesCsv();
// Drops empty entries and, when the list changed, backs the shared file up and writes the list to the
// local copy and over the shared file.
void IOCellarBackupWineries();
// The reference winery's text position (0 when none).
int IOCellarRefWineryTextIndex(const TCellar &record);

// The list as it is saved in the cellar file's "Extra Winery Details" section.
const QStringList &IOCellarWineryDetailsList();
bool IOCellarWineryDetailsChanged();
// Closing forgets the change mark (the list itself lives for the run); save-as sets it.
void IOCellarSetWineryDetailsChanged(bool changed);
bool IOCellarWineryDetailsReadOnly();
// A restored list in place of the run's; marks the details changed so that the next save keeps it.
void IOCellarReplaceWineryDetails(const QStringList &lines);

// The shared file and the local copy.
QString IOCellarWineriesFileName();
QString IOCellarLocalWineryFileName();
