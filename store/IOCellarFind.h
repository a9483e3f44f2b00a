#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>

// The one incremental wine search: the open cellar's records (in the record access order), the reference
// wines of the loaded country and the transaction log's lines, driven by a TWineFilter. Each call returns
// the next match after a start index, so a caller steps through the matches by passing the last result
// back; with a callback it reports every match instead. Thin finders on top look a wine up by exact
// names, by barcode and by bottle tag.

// Search modes.
inline constexpr int kFindCellar = 0;
inline constexpr int kFindReference = 1;
inline constexpr int kFindReferenceStatistics = 3;
inline constexpr int kFindLog = 4;
// The last index of a search without callback that runs to the end.
inline constexpr int kFindToEnd = 65499;
// Statistics searches stop after this many matches.
inline constexpr int kFindStatisticsLimit = 100;

// Called once per match with the match in the caller's record buffer.
using TFindCallback = std::function<void()>;

// Without callback: the index (cellar row, reference wine or log line) of the next match after `start`
// up to `last`, 0 when none; the record receives the match. With a callback, `last` is the most matches
// to report, and the result the index of the last match. `latestVintages` limits the vintages of each
// reference wine to its latest ones (0: all).
int IOCellarFindNextMatch(const QString &cellarName, TCellar &record, const TFindCallback &callback, TWineFilter &query,
                          int start, int last, int latestVintages, int mode);
// The next wine whose winery, label and variety (when the query has one) equal the query's, without regard
// to case, and in the cellar its vintage too; 0 and the blank record when none.
int IOCellarFindWine(const QString &cellarName, TCellar &record, const TFindCallback &callback, TWineFilter &query,
                     int start, int last, int latestVintages, int mode);
// Forgets where the last search stood (vintage, bottle, last wine returned).
void IOCellarFindReset(TWineFilter &query);

// The reference wine of a scanned wine: its names searched, the barcode put into the record. Gives the
// reference index, 0 when none.
int IOCellarRefFindForRecord(const QString &cellarName, TCellar &record, const QString &barcode);
// The wine one of whose barcodes equals the query's, leading zeros ignored on both sides.
int IOCellarFindWineByBarcode(const QString &cellarName, TCellar &record, TWineFilter &query, int latestVintages,
                              int mode);
// A barcode looked up in the open cellar, then the alternate cellar, then the reference wines.
int IOCellarLookupBarcode(const QString &cellarName, TCellar &record, const QString &barcode);
// The wine one of whose bottle tags equals the query's, leading zeros ignored on both sides; the record's tag
// and access bottle become that bottle's.
int IOCellarFindWineByTag(TCellar &record, TWineFilter &query, int latestVintages, int mode);

// True when the first text is shorter than the second, or as long and different without regard to case;
// false for two empty texts.
bool IOCellarTextShorterOrDiffers(const QString &first, const QString &second);

// The stop flag (the main window's stop request) ends a running search and makes every search return nothing
// (every 10,000th call still runs) until it is cleared. The running flag is up during a call.
void IOCellarSetFindStop(bool stop);
bool IOCellarFindStopped();
bool IOCellarFindRunning();

// What the callback searches count: matches reported and, when totals are asked for, bottles and their value.
struct TFindTotals {
    bool wanted = false;
    int matches = 0;
    int bottles = 0;
    double value = 0.0;
};
TFindTotals &IOCellarFindTotals();
// The fewest wines behind one of the averages of the last statistics search.
int IOCellarFindStatisticsCount();
// The cellar row of the last match a callback search reported.
int IOCellarFindLastRowMatched();

// The reference wines as the search reads them. The reference module's wine records, name lists and
// letter index come through here until its look-ups are built; the default has no wines.
class RefFindServices
{
public:
    virtual ~RefFindServices() = default;
    // The number of reference wines (indices 1 to the count).
    virtual int RefWineCount() { return 0; }
    // Wine i as a record with its names, region, ids and country, the vintage of the year (0: its last).
    virtual TCellar ID2Record(int index, int year);
    // Vintage k (0 the wine's first) of a reference wine; past its last one, extrapolated.
    virtual TVintage RefVintageOf(const TWine &wine, int k);
    virtual int RefIndexOfBroskID(quint32) { return -1; }
    // The first wine of the winery named exactly (else of the first winery whose name contains it); 0 when
    // none. `exact` tells which.
    virtual int RefFirstWineOfWinery(const QString &, bool &exact)
    {
        exact = false;
        return 0;
    }
    // The first wine with the label named exactly (else the first label containing it), or a higher label
    // number; 0 when none.
    virtual int RefFirstWineOfLabel(const QString &, bool &exact)
    {
        exact = false;
        return 0;
    }
    virtual bool RefLabelExists(const QString &) { return false; }
    virtual bool RefVarietyExists(const QString &) { return false; }
    // Wine index bounds of the winery's initial letter.
    virtual int RefFirstIndexOfLetter(const QString &) { return 0; }
    virtual int RefLastIndexOfLetter(const QString &) { return RefWineCount(); }
    // The index of the wine with exactly these names, filling the record; 0 when none.
    virtual int RefIndexOfWineStrings(TCellar &, const TWineStrings &) { return 0; }
    // The barcodes of a reference wine, as its comma text.
    virtual QString RefBarcodesOf(const TCellar &record) { return record.CellarData.sBarcode; }
    virtual double RefCurrencyFactor() { return 1.0; }
};
using TRefFindSeam = platform::TSeam<RefFindServices>;
