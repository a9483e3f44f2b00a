#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TRefData;
class TRefStringList;

// The reference wine database of one country in memory: wines, vintage entries, labels and the
// letter index, loaded by RefInitData and kept until the next load.

inline constexpr int kRefMaxVintages = 250000;
inline constexpr int kRefWineGrowth = 20000;

struct TRefDatabase {
    std::vector<TWine> _amWine; // element 0 is blank; wines are 1.._iWines
    int _iWines = 0;
    std::vector<TVintage4> _amVintage; // entry 0 the header, then up to kRefMaxVintages entries
    int _iVintages = 0;                // entries read, header included
    int _iRefDataYr = 0;
    QStringList RefLabels;
    // First and last wine of each initial letter A to Z.
    std::array<int, 26> LetterFirst{};
    std::array<int, 26> LetterLast{};
    // Counts the loads, so that indexes built over the lists know when they are stale.
    int iLoadCount = 0;
};

TRefDatabase &RefDb();
TRefStringList &RefVarieties();
TRefStringList &RefBarcodes();
TRefStringList &RefConsensus();
TRefStringList &RefRegions();
TRefData &RefData();

// Loads the database of a country code (trimmed; empty or "?" is "USA") and makes it the reference country.
void RefInitData(const QString &sCountry);
// Gives the foundation's start-up and country choice this loader; called at the reference module's start.
void RefInstallLoader();
// The next load through that loader only names the country: its data is read when first used, or by
// RefLoadDeferred. The program's start uses it to show its window before reading the wines.
void RefDeferNextLoad();
void RefLoadDeferred();
// Reads and unpacks the wine and vintage files of the load put off on a thread of its own; whenRead then
// runs on the event loop of the user-interface thread. The load (RefLoadDeferred, or the first use of the
// data) waits for that thread and takes what it read of each file still as it was.
void RefReadDeferredInBackground(std::function<void()> whenRead);
// False, after its message, when the installation or the vintage file cannot be used.
bool RefCheckInstallation();
// The file the variety drop-down list is loaded from: "Variety.ini" unless "type.dat" has its own list.
QString RefVarietyFileName();

// The file readers, filling the given database.
void ReadWineRecordsViaStream(TRefDatabase &db, const QString &path);
void RefReadVintages(TRefDatabase &db, const QString &path);

// The reference unit's start and end.
void RefUnitInit();
void RefUnitFinal();
