/*
 * Turns the figures of the open cellar, its log or one wine into chart points, titles and axis
 * settings, and tells the toolbar which buttons are usable or pressed. The contents, added and
 * total graphs fill the chart kept in GraphState, while the maturity graph is given its chart.
 * Contents graphs place their points by year number, monthly graphs by date serial. Points are
 * appended and the fill routines do not empty the chart, so it has to be cleared before each fill.
 */
#include "reports/GraphData.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/DateSerial.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "reference/RefLookups.h"
#include "reference/RefValue.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarMaturity.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"

#include <algorithm>
#include <cmath>
#include <vector>

// One state shared by the callers: the chart and the paging position in it carry over from one
// fill to the next.
TGraphState &GraphState()
{
    static platform::TModuleState<TGraphState> state("Graph");
    return state.get();
}

namespace
{

// Year codes the per-year tables hold, and the ends a range starts from before any year is counted.
constexpr int kFirstYearCode = -125;
constexpr int kLastYearCode = 125;
// Added to a year code to get its table index: code -125 is at index 2, code 0 at 127 and code 125
// at 252.
constexpr int kTableOffset = 127;
constexpr int kOldestNamedCode = -124;

constexpr int kMonthsShown = 12;
// The row after the twelve months, where GraphFillTotal puts the present total before walking back
// from it.
constexpr int kWorkRow = 13;
constexpr int kLastTableRow = 14;
constexpr int kAllColoursColumn = 6;
// One bottom-axis label per month.
constexpr double kOneMonthStep = 30;

struct TMonthlyPair {
    quint8 colourBits;
    int series;
    const char *toggle;
};
// The colour bits choose the column read from a monthly table, the series number says where its
// points go, and the toggle is the button that belongs to that series.
constexpr std::array<TMonthlyPair, 5> kMonthlyPairs{{{kColourRed, 1, "ButtonActiveR"},
                                                     {kColourWhite, 2, "ButtonActiveW"},
                                                     {kColourBlush, 3, "ButtonActiveB"},
                                                     {kColourSparkling, 4, "ButtonActiveS"},
                                                     {kColourFortified, 5, "ButtonActiveO"}}};

// Indexed by series number, hence the empty item 0.
constexpr std::array<const char *, 6> kColourToggles{
    "", "ButtonActiveR", "ButtonActiveW", "ButtonActiveB", "ButtonActiveS", "ButtonActiveO"};

QString u(const char *text)
{
    return QString::fromLatin1(text);
}

int currentCode(const QDate &today)
{
    return IOCellarYearToShortInt(today.year());
}

// The three range rules every contents series keeps.
void keepRange(int &first, int &last, const QDate &today)
{
    // With nothing counted, both ends still hold their start values and the range becomes last
    // year to this year. The order matters, because the second rule builds on the first. If the
    // present is code c and the only counts are at c + 2, the last rule makes the range c - 1 to c
    // + 2.
    if (first == kLastYearCode) first = currentCode(today) - 1;
    if (last == kFirstYearCode) last = first + 1;
    if (first >= currentCode(today)) first = currentCode(today) - 1;
}

QString yearsTitle(const QDate &today)
{
    return QString::number(today.year() - 1) + QStringLiteral(" - ") + QString::number(today.year());
}

// The monthly graphs know bottles and values only: the contents graph's other measures become bottles.
QString monthlyLetter(const QString &y)
{
    if (y == u("C") || y == u("R") || y == u("W") || y == u("Y")) return u("B");
    return y;
}

// Each record of the open cellar with the figures a count or a value estimate reads.
template <class Visit> void forEachRecordFigures(Visit visit)
{
    // One record is reused for every row, so a visitor must take what it needs before returning.
    // Rows count from 1, and a row that cannot be read is passed over.
    TCellar record = BlankCellarRecord();
    const int count = IOCellarRecordCount(QString(), record);
    for (int row = 1; row <= count; ++row) {
        if (!IOCellarReadRecordFigures(QString(), record, row)) continue;
        visit(record);
    }
}

// Decoding comes before the comparison, so a coded and a plain spelling of the same name count as
// one. Text that decodes to nothing is dropped.
void addIfNew(QStringList &list, const QString &text)
{
    const QString decoded = StrDecodeIfAny(text);
    if (!decoded.isEmpty() && platform::ListIndexOf(list, decoded) < 0) list.append(decoded);
}

// The sort is stable: names that differ only in case keep the order in which they were found.
void sortWithoutCase(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

// Searches from the end, so the latest entry for a button overrides earlier ones; a button without
// an entry gets the caller's value.
bool TGraphToolbar::isEnabled(const QString &button, bool otherwise) const
{
    for (qsizetype i = enabled.size() - 1; i >= 0; --i)
        if (enabled.at(i).first == button) return enabled.at(i).second;
    return otherwise;
}

void GraphWidenXRange(TGraphChart &chart, double x)
{
    if (x < chart.rGraphXMin) chart.rGraphXMin = x;
    if (x > chart.rGraphXMax) chart.rGraphXMax = x;
}

// Gives the present as a fraction of a year, by month and not by day: July 2024 is 2024 + 6/12 =
// 2024.5. January gets a tiny offset instead of none, so it lies just after the whole year.
double GraphNowYear(const QDate &today)
{
    if (today.month() == 1) return today.year() + 0.01 / 12.0;
    return today.year() + (today.month() - 1) / 12.0;
}

// Returns the corners in drawing order: bottom left, top left, top right, bottom right. The series
// have to be added first, since the height is the largest Y so far and the width depends on the X
// range.
std::array<QPointF, 4> GraphNowBand(TGraphChart &chart, double now)
{
    // Widening first keeps the present inside the range, and so the width is taken from the final
    // range. A range from 1984 to 2024 gives w = 0.1, a band 0.2 years wide.
    GraphWidenXRange(chart, now);
    const double w = (chart.rGraphXMax - chart.rGraphXMin) / 400.0;
    return {QPointF(now - w, 0), QPointF(now - w, chart.rGraphYMax), QPointF(now + w, chart.rGraphYMax),
            QPointF(now + w, 0)};
}

TGraphPosition GraphReadPosition(const QString &setting, int screenWidth, int screenHeight)
{
    QStringList items;
    StrListFromCSV(setting.isEmpty() ? QString::fromLatin1(kGraphDefaultPosition) : setting, items);
    TGraphPosition p;
    p.top = StrToIntSafe(items.value(0));
    p.left = StrToIntSafe(items.value(1));
    p.width = StrToIntSafe(items.value(2));
    p.height = StrToIntSafe(items.value(3));
    // Top and left are reset separately when they lie outside the screen; width and height are
    // taken as read.
    if (p.top < 0 || p.top > screenHeight) p.top = 0;
    if (p.left < 0 || p.left > screenWidth) p.left = 0;
    return p;
}

// Writes the items in the order GraphReadPosition reads them: top, left, width, height.
QString GraphPositionText(const TGraphPosition &position)
{
    return StrListToCSV({QString::number(position.top), QString::number(position.left), QString::number(position.width),
                         QString::number(position.height)});
}

int GraphForwardPosition(int iWine, int count)
{
    // The last page starts five names before the end, so the last name is shown.
    iWine += 5;
    // With 12 names and position 5, the step gives 10, which is past 7, so the page starts at 7
    // and shows names 7 to 11, counted from 0. With fewer than five names the result would be
    // negative and becomes 0.
    if (iWine >= count - 5) iWine = count - 5;
    return std::max(iWine, 0);
}

// Stops at the first name: position 3 goes back to 0, not to -2.
int GraphBackPosition(int iWine)
{
    return std::max(iWine - 5, 0);
}

// The range is found over the five colours together before any point is added, so the series share
// the same years. The data flags set on the way decide which series are shown and which toggles
// can be used.
void GraphAddColourSeries(TGraphChart &chart, TGraphToolbar &toolbar, const QDate &today)
{
    TColourYearTable values{};
    TColourYearTable bottles{};
    CellarArrayRWSBO(chart.sGraphY.isEmpty() ? QChar() : chart.sGraphY.at(0),
                     chart.sGraphX.isEmpty() ? QChar() : chart.sGraphX.at(0), values, bottles);
    int first = kLastYearCode;
    int last = kFirstYearCode;
    for (int c = 1; c <= kGraphSeriesCount; ++c)
        for (int code = kFirstYearCode; code <= kLastYearCode; ++code)
            if (values[c][code + kTableOffset] > 0) {
                last = std::max(last, code);
                first = std::min(first, code);
                chart.SetIsGraphSomeDataExists(c, true);
            }
    keepRange(first, last, today);
    for (int n = 1; n <= kGraphSeriesCount; ++n) {
        for (int code = first; code <= last; ++code) {
            const double year = IOCellarYearOfShortInt(qint8(code));
            const double value = values[n][code + kTableOffset];
            // Years without a value get no point, but the X range is still widened by them, so the
            // axis covers the whole range even where a colour has gaps.
            if (value != 0) chart.SeriesAddXy(n, year, value, QString(), chart.SeriesDefaultColor(n));
            GraphWidenXRange(chart, year);
        }
        chart.SetIsGraphActive(n, chart.IsGraphSomeDataExists(n));
        toolbar.enable(u(kColourToggles[n]), chart.IsGraphSomeDataExists(n));
    }
}

// Rebuilds the one list that belongs to the letter, without duplicates and sorted, and leaves the
// other two lists alone. Other letters change nothing.
void GraphBuildNameList(TGraphChart &chart, QChar yLetter)
{
    if (yLetter == QLatin1Char('Y')) {
        QStringList &list = chart.sGraphVarietyList;
        list.clear();
        // Only the variety and stock columns of each line are read.
        static constexpr std::array<TFieldNumber, 2> kColumns{TFieldNumber(172), TFieldNumber(180)};
        // The lines are read directly below, so a record still pending is flushed first.
        IOCellarFlushPendingRecord();
        const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
        for (int row = 1; row <= count; ++row) {
            const QStringList columns = IOCellarRecordLineItems(row, kColumns);
            const QString &variety = columns.at(0);
            // Wines without stock are left out, so a variety is listed only if at least one bottle
            // of it is counted. The field may hold several varieties as comma text, and each
            // becomes a name of its own.
            if (variety.isEmpty() || StrToIntSafe(columns.at(1)) <= 0) continue;
            QStringList items;
            StrListFromCSV(variety, items);
            for (const QString &item : items)
                addIfNew(list, platform::Trim(item));
        }
        sortWithoutCase(list);
    } else if (yLetter == QLatin1Char('C')) {
        QStringList &list = chart.sGraphCountryList;
        list.clear();
        for (const QString &item : IOCellarDropdownList(TDropdownList::Country)) {
            // Going from name to code and back to name brings entries for the same country to one
            // spelling. An entry without a code is tried as a code itself.
            QString code = InitCountryCodeOfName(item);
            if (code.isEmpty()) code = item;
            if (code.isEmpty()) continue;
            addIfNew(list, InitCountryNameOfCode(code));
        }
        sortWithoutCase(list);
    } else if (yLetter == QLatin1Char('R')) {
        QStringList &list = chart.sGraphRegionList;
        list.clear();
        for (const QString &item : IOCellarDropdownList(TDropdownList::Region))
            if (!item.isEmpty()) addIfNew(list, RefLookup().RefRegionName(item));
        sortWithoutCase(list);
    }
}

namespace
{

TWineFilter namedFilter(quint8 colourBits, const QString &variety, const QString &region, const QString &country)
{
    TWineFilter filter = BlankWineFilter();
    filter.Wine.bRedOrWhite = colourBits;
    filter.Text.sVariety = variety;
    filter.Text.sRegion = region;
    // The country is set only when one is given; otherwise the value from the blank filter stays.
    if (!country.isEmpty()) filter.CellarData.sCountry = InitCountryCodeOf(country);
    return filter;
}

// The ends are carried from one series to the next, so a series covers at least the range of those
// before it. If the first name spans codes 10 to 15 and the second has counts from 8 to 12, the
// second is drawn from 8 to 15, while the first keeps its points.
void addNamedPoints(TGraphChart &chart, int &first, int &last, int series, const TYearTable &values, const QDate &today)
{
    for (int code = -kTableOffset; code <= kTableOffset; ++code)
        if (values[code + kTableOffset] > 0) {
            last = std::max(last, code);
            // A count below the oldest named code still marks the series as having data, but it
            // does not pull the start of the range down.
            if (code < first && code >= kOldestNamedCode) first = code;
            chart.SetIsGraphSomeDataExists(series, true);
        }
    keepRange(first, last, today);
    // A single year is stretched to two, so that each series has at least two points.
    if (first == last) last = first + 1;
    for (int code = first; code <= last; ++code) {
        const double year = IOCellarYearOfShortInt(qint8(code));
        // Unlike the colour series, years without a value are added as points of height 0.
        chart.SeriesAddXy(series, year, values[code + kTableOffset], QString(), chart.SeriesDefaultColor(series));
        GraphWidenXRange(chart, year);
    }
}

} // namespace

// Adds one series by itself. Calls for several series should pass on the same first and last,
// starting at the last and first year codes, so that the range grows from one to the next.
void GraphAddNamedSeries(TGraphChart &chart, int &first, int &last, int series, quint8 colourBits,
                         const QString &variety, const QString &region, const QString &country, const QDate &today)
{
    TYearTable values{};
    TYearTable bottles{};
    CellarArray(chart.sGraphY.isEmpty() ? QChar() : chart.sGraphY.at(0),
                chart.sGraphX.isEmpty() ? QChar() : chart.sGraphX.at(0),
                namedFilter(colourBits, variety, region, country), values, bottles);
    addNamedPoints(chart, first, last, series, values, today);
}

// Sets buttons and titles first, then takes one of two ways: the letters Y, C and R show five
// names at a time from a list, the others show the five colours. Only the named graphs can be
// paged, so only they enable Back and Forward.
void GraphFillContents(TGraphToolbar &toolbar, const QDate &today)
{
    TGraphState &state = GraphState();
    TGraphChart &chart = state.chart;
    for (const char *button : {"ButtonPrint", "SpeedButtonBottle", "SpeedButtonWine", "SpeedButtonVariety",
                               "SpeedButtonRegion", "SpeedButtonCountry", "SpeedButtonXVintage", "SpeedButtonXPeak"})
        toolbar.enable(u(button));
    toolbar.press(u("ButtonContents"));
    chart.sGraphTitle.clear();

    struct TMeasure {
        const char *letter;
        const char *word;
        const char *button;
    };
    static constexpr TMeasure kMeasures[] = {{"A", "Average Value per bottle", "SpeedButtonAvgValue"},
                                             {"B", "Bottles", "SpeedButtonBottle"},
                                             {"C", "Bottles by Country", "SpeedButtonCountry"},
                                             {"R", "Bottles by Region", "SpeedButtonRegion"},
                                             {"V", "Total Value", "SpeedButtonValue"},
                                             {"W", "Wines", "SpeedButtonWine"},
                                             {"Y", "Bottles by Varietal", "SpeedButtonVariety"}};
    for (const TMeasure &m : kMeasures)
        if (chart.sGraphY == u(m.letter)) {
            chart.sGraphTitle.append(u(m.word));
            toolbar.press(u(m.button));
        }
    const QString word = chart.sGraphTitle.value(0);
    chart.sGraphTitleLeftAxis = word;
    chart.IsLeftAxisLabels = true;
    if (chart.sGraphX == u("G")) {
        chart.sGraphTitleBottomAxis = u("Vintage");
        toolbar.press(u("SpeedButtonXVintage"));
    } else if (chart.sGraphX == u("P")) {
        chart.sGraphTitleBottomAxis = u("Peak Year");
        toolbar.press(u("SpeedButtonXPeak"));
    }
    // Builds, for example, "Bottles by Vintage: " followed by the cellar caption. The left axis
    // keeps the bare measure, which is why it was taken out before the first title line is
    // replaced.
    const QString line = word + u(" by ") + chart.sGraphTitleBottomAxis + u(": ") + IOCellarCaptionText();
    if (chart.sGraphTitle.isEmpty())
        chart.sGraphTitle.append(line);
    else
        chart.sGraphTitle[0] = line;

    const QChar y = chart.sGraphY.isEmpty() ? QChar() : chart.sGraphY.at(0);
    if (y != QLatin1Char('Y') && y != QLatin1Char('C') && y != QLatin1Char('R')) {
        GraphAddColourSeries(chart, toolbar, today);
        return;
    }
    GraphBuildNameList(chart, y);
    const QStringList &names = y == QLatin1Char('Y')   ? chart.sGraphVarietyList
                               : y == QLatin1Char('C') ? chart.sGraphCountryList
                                                       : chart.sGraphRegionList;
    QString &start = y == QLatin1Char('Y')   ? chart.sGraphStartVarietal
                     : y == QLatin1Char('C') ? chart.sGraphStartCountry
                                             : chart.sGraphStartRegion;
    // A start name moves the page so that this name comes first. It is cleared after one use, or
    // it would undo every later step back or forward; a name that is not in the list leaves the
    // position as it was.
    if (!start.isEmpty()) {
        const qsizetype at = names.indexOf(start);
        if (at >= 0) state.iWine = int(at);
        start.clear();
    }
    state.iMaxGraphCount = int(names.size());
    // The shown names' tables in one pass over the cellar, then their points in series order.
    std::vector<TWineFilter> filters;
    std::vector<int> shown;
    for (int k = 0; k < kGraphSeriesCount; ++k) {
        const int at = state.iWine + k;
        // Places past the end of the list get no filter. With 7 names and position 5 only series 1
        // and 2 are filled, and series 3 to 5 lose their titles and are switched off below.
        if (at < 0 || at >= names.size()) continue;
        const QString &name = names.at(at);
        filters.push_back(namedFilter(kColourAll, y == QLatin1Char('Y') ? name : QString(),
                                      y == QLatin1Char('R') ? name : QString(),
                                      y == QLatin1Char('C') ? InitCountryCodeOf(name) : QString()));
        shown.push_back(k + 1);
    }
    // Both lists are sized to the filters before the call, so that table n belongs to filter n.
    std::vector<TYearTable> values(filters.size());
    std::vector<TYearTable> bottles(filters.size());
    CellarArrays(y, chart.sGraphX.isEmpty() ? QChar() : chart.sGraphX.at(0), filters, values, bottles);
    int first = kLastYearCode;
    int last = kFirstYearCode;
    size_t next = 0;
    for (int k = 0; k < kGraphSeriesCount; ++k) {
        const int n = k + 1;
        // The tables are packed without gaps, so next counts through them while k counts through
        // the series; it moves on only when a table has been used.
        if (next < shown.size() && shown[next] == n) {
            chart.sSeriesTitles[n] = names.at(state.iWine + k);
            chart.SetIsGraphActive(n, true);
            addNamedPoints(chart, first, last, n, values[next], today);
            ++next;
        } else {
            chart.sSeriesTitles[n].clear();
            chart.SetIsGraphActive(n, false);
        }
    }
    toolbar.enable(u("ButtonBack"));
    toolbar.enable(u("ButtonForward"));
}

// Adds the twelve months that end with the current one, from table rows 1 to 12. The peak,
// vintage, name and wine buttons are switched off, because a monthly graph has no such choice.
void GraphAddMonthlySeries(TGraphChart &chart, TGraphToolbar &toolbar, quint8 colourBits, int series,
                           const QString &toggle, const TLogGraphTable &table, const QDate &today)
{
    for (const char *button : {"SpeedButtonXPeak", "SpeedButtonXVintage", "SpeedButtonVariety", "SpeedButtonRegion",
                               "SpeedButtonCountry", "SpeedButtonWine"})
        toolbar.enable(u(button), false);
    const int column = IOCellarColourIndex(QLatin1Char(' '), colourBits);
    for (int i = 1; i <= kMonthsShown; ++i) {
        // In March 2024, i = 1 is April 2023, i = 9 is December 2023, i = 10 wraps to January 2024
        // and i = 12 is March 2024.
        int month = today.month() + i;
        int year = today.year() - 1;
        if (month > 12) {
            month -= 12;
            ++year;
        }
        // Each month's point sits on the 15th, a day every month has.
        const double x = platform::EncodeDate(year, month, 15);
        const double y = table[i][column];
        if (y > 0) chart.SetIsGraphSomeDataExists(column, true);
        chart.SeriesAddXy(series, x, y, QString(), chart.SeriesDefaultColor(series));
        GraphWidenXRange(chart, x);
    }
    toolbar.enable(toggle, chart.IsGraphSomeDataExists(series));
    chart.IsXAxisTime = true;
    chart.IsShowNow = false;
}

// The graph type chooses the sign that LogGraph counts: "-" for Zurodoz, "+" otherwise. The
// monthly figures are plotted as they come, except for averages, which are worked out here from
// two tables.
void GraphFillAdded(TGraphToolbar &toolbar, const QDate &today)
{
    TGraphChart &chart = GraphState().chart;
    const bool zurodoz = chart.sGraphType == u("Zurodoz");
    const QString kind = zurodoz ? u("Zurodoz") : u("Added");
    const QString sign = zurodoz ? u("-") : u("+");
    toolbar.enable(u("ButtonPrint"));
    // The replaced letter is stored in the chart, so the change to bottles outlasts this graph.
    chart.sGraphY = monthlyLetter(chart.sGraphY);
    chart.sGraphTitle.clear();
    QString measure;
    if (chart.sGraphY == u("B"))
        measure = u("Bottles");
    else
        toolbar.enable(u("SpeedButtonBottle"));
    if (chart.sGraphY == u("V"))
        measure = u("Total Value");
    else
        toolbar.enable(u("SpeedButtonValue"));

    const char letter = chart.sGraphY.isEmpty() ? ' ' : chart.sGraphY.at(0).toLatin1();
    TLogGraphTable table{};
    LogTrace(u("GraphDrawAdded: before LogGraph"));
    LogGraph(letter, sign, table);
    toolbar.press(zurodoz ? u("ButtonZurodoz") : u("ButtonAdded"));
    LogTrace(u("GraphDrawAdded: after LogGraph"));
    // An average needs value and bottles of the same month and colour: a value of 300 for 12
    // bottles becomes 25.
    if (letter == 'A') {
        measure = u("Average Value Per Bottle");
        TLogGraphTable bottles{};
        LogGraph('B', sign, bottles);
        LogGraph('A', sign, table);
        // Months without bottles keep their value sum: only cells with bottles are divided.
        for (int r = 1; r <= kLastTableRow; ++r)
            for (int c = 1; c <= kAllColoursColumn; ++c)
                if (bottles[r][c] > 0) table[r][c] /= bottles[r][c];
    } else {
        toolbar.enable(u("SpeedButtonAvgValue"));
    }
    LogTrace(u("GraphDrawAdded: after LogGraph Average"));
    chart.sGraphTitleLeftAxis.clear();
    chart.IsLeftAxisLabels = true;
    chart.sGraphTitleBottomAxis = yearsTitle(today);
    LogTrace(u("GraphDrawAdded: before draw"));
    for (const TMonthlyPair &pair : kMonthlyPairs)
        GraphAddMonthlySeries(chart, toolbar, pair.colourBits, pair.series, u(pair.toggle), table, today);
    LogTrace(u("GraphDrawAdded: after draw"));
    // The X values are day numbers, so a step of 30 gives about one label per month, shown as a
    // month name by the format below.
    chart.BottomAxisIncrement = kOneMonthStep;
    chart.sBottomAxis_DateTimeFormat = u("mmm");
    chart.sGraphTitle.append(measure + u(" ") + kind + u(" Each Month: ") + IOCellarCaptionText());
    chart.IsShowNow = false;
}

// The log holds changes, not totals, so the present total is counted from the records and the
// earlier months are found by taking the changes off again. Past values therefore start from
// today's estimates.
void GraphFillTotal(TGraphToolbar &toolbar, const QDate &today)
{
    TGraphChart &chart = GraphState().chart;
    TLogGraphTable b{};
    TLogGraphTable v{};
    toolbar.press(u("ButtonTotal"));
    toolbar.enable(u("ButtonPrint"));
    chart.sGraphY = monthlyLetter(chart.sGraphY);
    chart.sGraphTitle.clear();
    QString first;
    if (chart.sGraphY == u("B"))
        first = u("Number of Bottles");
    else
        toolbar.enable(u("SpeedButtonBottle"));
    if (chart.sGraphY == u("V"))
        first = u("Total Value of Bottles");
    else
        toolbar.enable(u("SpeedButtonValue"));
    if (chart.sGraphY == u("A"))
        first = u("Average Value per Bottle");
    else
        toolbar.enable(u("SpeedButtonAvgValue"));
    chart.sGraphTitle << first << IOCellarCaptionText();

    // Sums are kept in double and narrowed once, when they go into the tables, so rounding does
    // not build up over many records.
    std::array<double, kAllColoursColumn + 1> bottles{};
    std::array<double, kAllColoursColumn + 1> values{};
    forEachRecordFigures([&](const TCellar &record) {
        const double estimate =
            RefEstimateWineValue(record.WineData.Wine, record.WineData.Vintage, IniCellar().ValueFactors, true);
        int c = IOCellarColourIndex(QLatin1Char(' '), record.WineData.Wine.bRedOrWhite);
        // A colour with index 0 is counted in the last column, since the loop below starts at
        // column 1.
        if (c == 0) c = kAllColoursColumn;
        bottles[c] += record.CellarData.nwQty;
        values[c] += record.CellarData.nwQty * estimate;
    });
    LogGraph('V', u(" "), v);
    LogGraph('B', u(" "), b);
    const QChar y = chart.sGraphY.isEmpty() ? QChar() : chart.sGraphY.at(0);
    for (int c = 1; c <= kAllColoursColumn; ++c) {
        // The present total goes into row 13, after LogGraph has filled the tables, as the
        // starting point of the walk back.
        v[kWorkRow][c] = float(values[c]);
        b[kWorkRow][c] = float(bottles[c]);
        // Walk back from the present: each month's total is the next month's less that month's change.
        for (int i = kMonthsShown; i >= 1; --i) {
            // With 100 bottles now, 10 more this month and 5 fewer the month before, row 12
            // becomes 100 - 10 = 90 and row 11 becomes 90 + 5 = 95. Each row then holds the total
            // at the start of its month.
            b[i][c] = b[i + 1][c] - b[i][c];
            v[i][c] = v[i + 1][c] - v[i][c];
        }
        for (int i = 2; i <= kWorkRow; ++i) {
            // This must wait until the walk back is finished, because the walk needs plain bottle
            // totals. For averages, a value of 1200 over 48 bottles gives 25; a row without
            // bottles takes the figure of the row before, which avoids a division by zero.
            if (y == QLatin1Char('V'))
                b[i][c] = v[i][c];
            else if (y == QLatin1Char('A'))
                b[i][c] = b[i][c] != 0 ? v[i][c] / b[i][c] : b[i - 1][c];
        }
        // Moves the rows up by one, so that each month shows its closing total and row 12 the
        // present one. In the example above, row 12 becomes 100 and row 11 becomes 90.
        for (int i = 1; i <= kMonthsShown; ++i)
            b[i][c] = b[i + 1][c];
    }
    chart.sGraphTitleLeftAxis = first;
    chart.IsLeftAxisLabels = true;
    chart.sGraphTitleBottomAxis = yearsTitle(today);
    for (const TMonthlyPair &pair : kMonthlyPairs)
        GraphAddMonthlySeries(chart, toolbar, pair.colourBits, pair.series, u(pair.toggle), b, today);
    chart.BottomAxisIncrement = kOneMonthStep;
    chart.sBottomAxis_DateTimeFormat = u("mmm");
    chart.IsShowNow = false;
}

// Each band has one score that stands for all ratings in it when the average is formed. The order
// has to match that of the counts GraphConsensusOf reads.
const std::array<TGraphConsensusBand, 5> &GraphConsensusBands()
{
    static const std::array<TGraphConsensusBand, 5> bands{{{u("50-79"), 65, 0xFFFF0000},
                                                           {u("80-84"), 82, 0xFFFFD801},
                                                           {u("85-89"), 87, 0xFF0000FF},
                                                           {u("90-94"), 92, 0xFF008000},
                                                           {u("95-100"), 98.5, 0xFFFFFFFF}}};
    return bands;
}

TGraphConsensus GraphConsensusOf(TCellar &wine, bool fromReference)
{
    TGraphConsensus result;
    int merit = fromReference ? RatingTo100(wine.WineData.Vintage.iVR, wine.WineData.Wine.iVR) : wine.WineData.Wine.iVR;
    // A merit of 68 or less, or a wine with hardly any value set, counts as no merit, and its
    // title line is left out.
    if (wine.WineData.Wine.rValue < 0.1f || merit <= 68) merit = 0;
    result.merit = merit;

    QStringList items;
    StrListFromCSV(IOCellarGetFieldText(QString(), wine, TFieldNumber(244), 0), items);
    // The first count is emptied rather than removed, so that the other four stay with their
    // bands.
    if (!items.isEmpty() && StrToIntSafe(items.at(0)) >= 6) items[0].clear();
    double total = 0;
    double weighted = 0;
    for (int i = 0; i < 5; ++i) {
        result.counts[i] = StrToFloatSafe(items.value(i));
        total += result.counts[i];
        weighted += GraphConsensusBands()[i].score * result.counts[i];
    }
    result.vintageRating = StrToIntSafe(IOCellarGetFieldText(QString(), wine, TFieldNumber(273), 0));
    result.n = int(platform::Round(total));
    // Two ratings in 85-89 and one in 90-94 give (2 * 87 + 92) / 3 = 88.7, rounded to 89. Fewer
    // than two ratings give 0, which means no average and also keeps the division away from zero.
    result.average = result.n < 2 ? 0 : int(platform::Round(weighted / result.n));
    result.caption = IOCellarWineName(wine);

    const QString vintageText = IOCellarGetFieldText(QString(), wine, TFieldNumber(169), 0);
    QStringList &lines = result.titleLines;
    lines << u(" Consensus Rating Summary") << QString();
    // With a vintage, the average is marked as covering all vintages and the vintage's own rating
    // follows, or a line saying there is none. Without a vintage only the average is shown.
    if (!vintageText.isEmpty()) {
        if (result.average > 0) lines << u("Average Rating (All Vintages): ") + QString::number(result.average);
        if (result.vintageRating != 0)
            lines << u("Average ") + vintageText + u(" Vintage Rating: ") + QString::number(result.vintageRating);
        else
            lines << u("No rating data for this vintage");
    } else if (result.average > 0) {
        lines << u("Average Rating: ") + QString::number(result.average);
    }
    if (result.merit > 0) lines << u("Wine Merit: ") + QString::number(result.merit);
    lines << u(" Number of Critic Ratings: ") + QString::number(result.n);
    return result;
}

// Heights rise from 0 to 1 and fall back to 0. Point n belongs to break n in GraphFillMaturity, so
// both need the same seven places.
const std::array<TGraphMaturityPoint, 7> &GraphMaturityPoints()
{
    static const std::array<TGraphMaturityPoint, 7> points{{{0, 0xFF4169E1},
                                                            {0.6, 0xFF4169E1},
                                                            {0.9, 0xFF4CBB17},
                                                            {1.0, 0xFF00FF00},
                                                            {0.9, 0xFF00FF00},
                                                            {0.6, 0xFFFFA500},
                                                            {0, 0xFFFF0000}}};
    return points;
}

// Draws one area from series 1, with the breaks as X values and the fixed heights as Y values.
// Measure and axis buttons are switched off because the curve does not depend on them.
void GraphFillMaturity(TGraphChart &chart, TGraphToolbar &toolbar, const std::array<double, 7> &breaks,
                       const QString &wineLine)
{
    chart.IsShowNow = false;
    for (const char *button :
         {"SpeedButtonXPeak", "SpeedButtonXVintage", "SpeedButtonBottle", "SpeedButtonVariety", "SpeedButtonRegion",
          "SpeedButtonCountry", "SpeedButtonWine", "SpeedButtonAvgValue", "SpeedButtonValue"})
        toolbar.enable(u(button), false);
    toolbar.press(u("ButtonMaturity"));
    chart.IsAreaChart = true;
    chart.IsBarChart = false;
    // Equal ends mean no maturity data: the chart keeps only its title.
    if (breaks[0] != breaks[6])
        for (int n = 0; n < 7; ++n)
            chart.SeriesAddXy(1, breaks[n], GraphMaturityPoints()[n].height, QString(),
                              GraphMaturityPoints()[n].colour);
    chart.sGraphTitle = QStringList{u("Wine Maturity"), wineLine};
}

// The names come from the filter, while vintage and stock come from the record. Empty parts are
// left out together with their space.
QString GraphMaturityWineLine(const TCellar &wine, const TWineFilter &filter, bool fromCellar)
{
    QString line;
    const QString vintage = IOCellarYearText(wine.WineData.Vintage.iVintage);
    if (!vintage.isEmpty()) line = vintage + u(" ");
    line += filter.Text.sWinery;
    if (!filter.Text.sLabel.isEmpty()) line += u(" ") + filter.Text.sLabel;
    if (!filter.Text.sVariety.isEmpty()) line += u(" ") + filter.Text.sVariety;
    if (fromCellar) {
        // Gives " (1 bottle)" or, for six, " (6 bottles)"; with no stock nothing is added.
        const int stock = wine.CellarData.nwQty;
        if (stock == 1)
            line += u(" (1 bottle)");
        else if (stock >= 2)
            line += u(" (") + QString::number(stock) + u(" bottles)");
    }
    return line;
}
