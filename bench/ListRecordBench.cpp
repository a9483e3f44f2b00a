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
#include "store/TListRecord.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Every record of a 4,000-record cellar turned into a wine record object and back, next to the store's own
// read of the same records in the same run: "ratio" is what the object costs per record over the store.

namespace
{

constexpr int kRecords = 4000;

using TClock = std::chrono::steady_clock;

// Field numbers and the text each record gets (%1: the record's number).
const struct {
    int field;
    const char *text;
} kFieldTexts[] = {
    {169, "2015"},
    {178, "2022"},
    {170, "Ch\u00e2teau %1"},
    {171, "Reserve \"Block\" %1"},
    {172, "Shiraz, Grenache"},
    {173, "AUS Barossa Valley"},
    {174, "Australia"},
    {175, "Red"},
    {176, "92"},
    {177, "24.50"},
    {179, "13.5"},
    {180, "3"},
    {181, "12"},
    {182, "9300000%1"},
    {183, "Rack room"},
    {184, "750 ml"},
    {194, "05 Mar 2021"},
    {195, "19.95"},
    {196, "Plum and spice./nDecant an hour."},
    {198, "05 Mar 2021 - 3 Bottles added at 19.95 [Total 59.85]\r\n"},
    {200, "2023"},
    {201, "2024"},
    {202, "2030"},
    {203, "A%1;B%1;C%1"},
    {204, "Main;Main;Side"},
    {205, "1;2;3"},
    {206, "3;3;4"},
    {210, "From the maker:\r\nAged 18 months in oak."},
    {267, "05 Mar 2021"},
};

void openGeneratedCellar()
{
    platform::ResetAllModules();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR")};
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarSetTitleLine(QString());
    for (int i = 1; i <= kRecords; ++i) {
        TCellar r = BlankCellarRecord();
        r.wID = qint16(i);
        for (const auto &f : kFieldTexts)
            IOCellarSetFieldText(QString(), r, TFieldNumber(f.field), 0,
                                 QString::fromUtf8(f.text).replace(QLatin1String("%1"), QString::number(i)));
        IOCellarCellarLines().append(
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
    }
}

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Per-record times of the object and of the store's read, and their ratio, over every iteration.
void report(benchmark::State &state, TClock::duration object, TClock::duration store)
{
    const double records = double(state.iterations()) * kRecords;
    state.counters["object_us_per_record"] = seconds(object) * 1e6 / records;
    state.counters["store_us_per_record"] = seconds(store) * 1e6 / records;
    state.counters["ratio"] = seconds(store) > 0 ? seconds(object) / seconds(store) : 0.0;
}

// Each record line into the object and back to its line, beside the store parsing the same line.
void BM_RecordLinesThroughTheObject(benchmark::State &state)
{
    openGeneratedCellar();
    TListRecord record;
    TCellar stored;
    TClock::duration object{};
    TClock::duration store{};
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        for (int row = 1; row <= kRecords; ++row) {
            record.FromCellarIndex(row);
            benchmark::DoNotOptimize(record.ToCsv());
        }
        const TClock::time_point middle = TClock::now();
        for (int row = 1; row <= kRecords; ++row) {
            IOCellarParseLine(QString(), stored, row, true);
            benchmark::DoNotOptimize(stored.wID);
        }
        object += middle - start;
        store += TClock::now() - middle;
    }
    report(state, object, store);
}
BENCHMARK(BM_RecordLinesThroughTheObject)->Unit(benchmark::kMillisecond);

// Each record as the store hands it out, into the object and back to a packed record, beside the store's
// read alone.
void BM_PackedRecordsThroughTheObject(benchmark::State &state)
{
    openGeneratedCellar();
    TListRecord record;
    TCellar stored;
    TClock::duration object{};
    TClock::duration store{};
    for (auto _ : state) {
        for (int row = 1; row <= kRecords; ++row) {
            const TClock::time_point start = TClock::now();
            IOCellarReadRecord(QString(), stored, row);
            const TClock::time_point read = TClock::now();
            record.FromOldRecord(stored);
            benchmark::DoNotOptimize(record.ToOldRecord());
            object += TClock::now() - read;
            store += read - start;
        }
    }
    report(state, object, store);
}
BENCHMARK(BM_PackedRecordsThroughTheObject)->Unit(benchmark::kMillisecond);

} // namespace
