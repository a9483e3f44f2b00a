#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QDate>
#include <QString>

#include <functional>

// The demonstration cellar: random wines of the reference database of a few countries, each with a stock,
// tags and rack places, and a history of bottles taken out. The generator is seeded first, so the same
// reference data gives the same wines and stocks (dates count back from today).

inline constexpr quint32 kSampleSeed = 123456;
inline constexpr int kSampleProgressId = 7;
inline constexpr int kSampleWineCount = 30; // 9 + 1 + 5 + 5 + 10
inline constexpr const char *kSampleCellarBaseName = "Sample Cellar";
inline constexpr const char *kSampleRackName = "Sample Rack";

// One record while the sample cellar is built.
struct TSampleState {
    TCellar record = BlankCellarRecord();
    QDate date;
    TWineFilter filter = BlankWineFilter();
    QString wineryDetails;
    int counter = 1; // wines done: the progress position
    QString notes;   // the wine's reference text, as the Add Wine page shows it
};

// What the builder shows on the main window while it works; the main window fills the slots it has, an
// empty slot is skipped.
struct TSampleCellarNeighbours {
    // Brings the Add Wine page to the front unless it is showing.
    std::function<void()> ShowAddWinePage;
    // Shows the wine's text in the Add Wine page's first notes memo and its names in the page's name fields.
    std::function<void(const TCellar &record, const QString &notes)> ShowWine;
    std::function<void(int position)> ProgressStep;
};
using TSampleCellarSeam = platform::TSeam<const TSampleCellarNeighbours>;
inline const TSampleCellarNeighbours &SampleCellarNeighbours()
{
    return TSampleCellarSeam::Get();
}

// "Sample Cellar.clr" in the Cellars folder.
QString SampleCellarFileName();
// Deletes the sample cellar with its log and lock file; true when no ".clr" is left.
bool SampleDeleteCellarFiles();

// 1 + a draw below n - 1: 1 to n - 1, and 1 for n up to 2.
int SampleRandom(int n);

// Fills the state's record with a random reference wine of the country that can show a sample: vintages, a
// value, a best year, an old or no label number, notes, and no closed-winery mark. False when the country
// has none (the search gives up after one pass over its wines).
bool SamplePickReferenceWine(TSampleState &state, const QString &code);
// Finds the reference wine of these names and vintage and stores it with a stock bought `daysBack` days ago;
// false when it is not found.
bool SampleAddWine(TSampleState &state, const QString &code, const QString &winery, const QString &label, int year,
                   int daysBack);
// Stores the state's record as a sample wine with stock, dates, tags and places, then takes bottles out.
void SampleFillAndStore(TSampleState &state, const QString &code, int daysBack);
// Adds `count` random wines of the country, bought over the last 350 days; a country without a wine that
// can show a sample is passed over.
void SampleAddCountryWines(TSampleState &state, const QString &code, int count);
// The wines of the sample cellar into the open cellar: 9 of Australia, one named Australian wine, 5 of
// Canada, 5 of New Zealand and 10 of the USA, when the loaded reference data holds at least 2 wines.
void SampleAddAllWines(TSampleState &state);
