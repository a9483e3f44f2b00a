/*
 * Measures how fast the store reads, parses and writes the records of a cellar held in memory.
 * Each benchmark first fills the store's line list with generated CSV lines, without a file, and
 * then times passes over rows 1 to 4,000. One iteration is a whole pass, so a shared counter turns
 * the result into time per record.
 */
#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kCellarRecords = 4000;

// Takes the field number as a plain integer, which keeps the generator's long list of fields
// short.
void setField(TCellar &r, int field, const QString &text)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
}

// A full cellar in the store: every record with names, notes, a log and bottle lists.
void openGeneratedCellar()
{
    // Each benchmark call fills the store again, and the loop below appends to the line list. It
    // counts on this reset to leave the list empty, or the rows would not match the new records.
    platform::ResetAllModules();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France"),
                                       QStringLiteral("New Zealand")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR"), QStringLiteral("NZ")};
    // No file is opened here, so the store is marked as open and read by hand before its lines are
    // filled in.
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarSetTitleLine(QString());
    TCellarLines &lines = IOCellarCellarLines();
    for (int i = 1; i <= kCellarRecords; ++i) {
        TCellar r = BlankCellarRecord();
        // The id is a 16-bit number, so the record count must stay at or below 32,767.
        r.wID = qint16(i);
        // The remainders make values repeat at different intervals: record 31 gets 1991 here and
        // 2001 in the next field, the same as record 1.
        setField(r, 169, QString::number(1990 + i % 30));
        setField(r, 178, QString::number(2000 + i % 30));
        setField(r, 170, QString::fromUtf8("Château Nº %1").arg(i % 700));
        // The quotes inside this text, and the comma in every third record's next field, make the
        // CSV code do its quoting work.
        setField(r, 171, QStringLiteral("Reserve \"Old Vines\" %1").arg(i % 13));
        setField(r, 172, i % 3 ? QStringLiteral("Shiraz") : QStringLiteral("Cabernet Sauvignon, Merlot"));
        setField(r, 173, QStringLiteral("Barossa Valley"));
        setField(r, 238, i % 2 ? QStringLiteral("AUS") : QStringLiteral("FR"));
        setField(r, 175, i % 4 ? QStringLiteral("Red") : QStringLiteral("White"));
        setField(r, 176, QString::number(80 + i % 20));
        setField(r, 177, QString::number(10 + i % 90) + QStringLiteral(".50"));
        setField(r, 179, QStringLiteral("13.5"));
        // Runs from 0 to 11, so every twelfth record gets 0.
        setField(r, 180, QString::number(i % 12));
        setField(r, 181, QStringLiteral("12"));
        setField(r, 182, QStringLiteral("9300000%1").arg(i));
        setField(r, 183, QStringLiteral("Cupboard"));
        setField(r, 184, QStringLiteral("750 ml"));
        setField(r, 194, QStringLiteral("05 Mar 2021"));
        setField(r, 195, QStringLiteral("19.95"));
        setField(r, 196, QStringLiteral("Dark fruit, firm tannins./nDrink with lamb ~ or beef."));
        setField(r, 198, QStringLiteral("05 Mar 2021 - 6 Bottles added at 20.00 [Total 120.00]\r\n"));
        setField(r, 199, QStringLiteral("05 Mar 2021"));
        // Three tags per record with no overlap: record 1 gets T3, T4 and T5, record 2 starts at
        // T6. The next three fields also hold three entries each, to keep the lists the same
        // length.
        setField(r, 203, QStringLiteral("T%1;T%2;T%3").arg(3 * i).arg(3 * i + 1).arg(3 * i + 2));
        setField(r, 204, QStringLiteral("Main;Main;Side"));
        setField(r, 205, QStringLiteral("1;2;3"));
        setField(r, 206, QStringLiteral("4;4;5"));
        setField(r, 210, QStringLiteral("From the maker:\r\nAged 18 months in oak."));
        setField(r, 267, QStringLiteral("05 Mar 2021"));
        // Some fields contain line breaks, yet each record has to take exactly one entry in the
        // list, since the benchmarks address records by row.
        lines.append(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
    }
}

void perRecord(benchmark::State &state)
{
    // The library multiplies the count by the iterations, divides by the time and inverts: a pass
    // of 2 ms over 4,000 records shows as 0.5 microseconds.
    state.counters["per_record"] =
        benchmark::Counter(kCellarRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every record of the cellar as the store hands it out.
void BM_ReadEveryRecord(benchmark::State &state)
{
    openGeneratedCellar();
    TCellar record;
    for (auto _ : state)
        for (int row = 1; row <= kCellarRecords; ++row) {
            IOCellarReadRecord(QString(), record, row);
            benchmark::DoNotOptimize(record.wID);
        }
    perRecord(state);
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);

// The quick columns only, as the consistency check reads them.
void BM_ParseEveryLineQuick(benchmark::State &state)
{
    openGeneratedCellar();
    TCellar record;
    for (auto _ : state)
        for (int row = 1; row <= kCellarRecords; ++row) {
            IOCellarParseLine(QString(), record, row, false);
            benchmark::DoNotOptimize(record.wID);
        }
    perRecord(state);
}
BENCHMARK(BM_ParseEveryLineQuick)->Unit(benchmark::kMillisecond);

// One column of every line, as whole-cellar passes read it.
void BM_ReadOneColumnOfEveryLine(benchmark::State &state)
{
    openGeneratedCellar();
    for (auto _ : state)
        for (int row = 1; row <= kCellarRecords; ++row)
            benchmark::DoNotOptimize(IOCellarGetLineColumn(row, 180_fn));
    perRecord(state);
}
BENCHMARK(BM_ReadOneColumnOfEveryLine)->Unit(benchmark::kMillisecond);

// A change to every record: the write, then the flush into its line.
void BM_WriteEveryRecord(benchmark::State &state)
{
    openGeneratedCellar();
    TCellar record;
    for (auto _ : state) {
        for (int row = 1; row <= kCellarRecords; ++row) {
            // The read is timed too, so compare this result with BM_ReadEveryRecord to judge the
            // cost of the write.
            IOCellarReadRecord(QString(), record, row);
            IOCellarWriteRecord(QString(), record, row, true, true);
        }
        // Flushing inside the timed loop charges the last record's pending write to its own pass
        // and leaves none for the next.
        IOCellarFlushPendingRecord();
    }
    perRecord(state);
}
BENCHMARK(BM_WriteEveryRecord)->Unit(benchmark::kMillisecond);

} // namespace
