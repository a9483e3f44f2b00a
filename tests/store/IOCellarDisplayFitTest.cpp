#include "StoreFixture.h"

#include "foundation/Grid.h"
#include "foundation/GridDisplay.h"
#include "foundation/IniSettings.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"

#include <QFont>

#include <functional>
#include <vector>

namespace
{

QString fitName(int field)
{
    return InitFieldNameOfIndex(TFieldNumber(field));
}

// The cellar grid's columns fitted while its rows wait to be made give the widths of the same rows made.
class CellarGridFitTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        GridSetMainGrids(&grid_, nullptr);
    }
    void TearDown() override
    {
        GridSetMainGrids(nullptr, nullptr);
        StoreTest::TearDown();
    }

    std::vector<int> fittedWidths(const QStringList &headings, bool madeFirst)
    {
        IOCellarDisplayWines(QString(), BlankWineFilter(), &grid_, 0, headings.join(QLatin1Char(',')), kDisplayCellar);
        if (madeFirst) grid_.FillWaitingRows();
        GridAutosizeColumns(&grid_);
        return widthsOf(grid_);
    }

    static std::vector<int> widthsOf(const TGrid &grid)
    {
        std::vector<int> widths;
        for (int column = 0; column < grid.ColumnCount(); ++column)
            widths.push_back(grid.ColWidth(column));
        return widths;
    }

    static TCellar fitWine(const char *winery, const char *label, const char *variety, const char *vintage,
                           const char *value, const char *region, const char *stock)
    {
        TCellar r = Wine(QString::fromUtf8(winery), QString::fromUtf8(label), QString::fromUtf8(variety));
        const std::pair<int, const char *> fields[] = {{169, vintage}, {177, value}, {173, region}, {180, stock}};
        for (const auto &[field, text] : fields)
            Set(r, field, QString::fromUtf8(text));
        return r;
    }

    TGrid grid_;
};

TEST_F(CellarGridFitTest, WaitingRowsFitTheColumnsAsTheSameRowsMade)
{
    // A wide value first on a wine without names or vintage (blanked there), then on a named one; a short
    // winery beside long ones; accents, a reference, a backslash, a place in a rack.
    TCellar named = fitWine("A", "B", "C", "", "987654321987", "Barossa", "3");
    TCellar accented =
        fitWine("Château Côte-Rôtie", "Réserve Spéciale", "Grüner", "2001", "12.5", "Côtes du Rhône", "12");
    TCellar reference = fitWine("Domaine &#8364; Grand", "L", "V", "1999", "7", "", "100");
    TCellar slashed = fitWine("C:\\Cave", "WWWWWWWWWWWW", "V", "2001", "7", "Barossa", "3");
    TCellar racked =
        fitWine("A", "iiiiiiiiiiiiiiiiiiiiiiii", "C", "2001", "8", "Eden Valley, the longest region here", "1");
    Set(racked, 204, QStringLiteral("Main Rack"));
    Set(racked, 205, QStringLiteral("12"));
    Set(racked, 206, QStringLiteral("C"));
    Set(racked, 176, QStringLiteral("9"));
    Set(racked, 178, QStringLiteral("2030"));
    TCellar longerRack = racked;
    Set(longerRack, 204, QStringLiteral("The Cellar's Longest Rack"));
    // A wine without names or vintage (its value blanked), written as another program might have, before
    // a named one of the same value.
    QStringList items;
    IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), named, IOCellarCellarFileColumns()), items);
    items[3] = items[4] = items[5] = QString();
    const QString blank = IOCellarItemsToRecordLine(items);
    AddLines({accented});
    IOCellarCellarLines().append(blank);
    AddLines({named, reference, slashed, racked, longerRack, named});
    IOCellarCellarLines().append(blank);
    AddLines({accented});
    // A line of characters past one byte.
    TCellar wide = fitWine("A", "B", "C", "2001", "99", "Barossa", "1");
    QString wideLine = IOCellarRecordToCsvLine(QString(), wide, IOCellarCellarFileColumns());
    wideLine.replace(QStringLiteral("Barossa"), QString::fromUtf8("中 Barossa Valley Wide"));
    IOCellarCellarLines().append(wideLine);
    AddLines({named});
    // Values written with a currency sign or a decimal comma; wide values on a named wine without a vintage and
    // on a wine with a vintage but no names (both shown), the widest on a wine with neither (blanked).
    AddLines({fitWine("A", "B", "C", "2001", "$ 45.50", "Barossa", "1"),
              fitWine("A", "B", "C", "2001", "1234567,25", "Barossa", "1"),
              fitWine("A", "B", "C", "", "55555555555555", "Barossa", "1")});
    for (const char *vintage : {"1998", ""}) {
        TCellar unnamed =
            fitWine("A", "B", "C", vintage, *vintage ? "4444444444444444" : "88888888888888888888", "", "1");
        QStringList unnamedItems;
        IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), unnamed, IOCellarCellarFileColumns()), unnamedItems);
        unnamedItems[3] = unnamedItems[4] = unnamedItems[5] = QString();
        IOCellarCellarLines().append(IOCellarItemsToRecordLine(unnamedItems));
    }
    // The last record waits to be written: its row shows the pending record.
    TCellar pending = fitWine("A Winery Named At Length In The Pending Record", "B", "C", "2001", "7", "X", "2");
    pending.wID = qint16(IOCellarCellarLines().size() - 1);
    IOCellarWriteRecord(QString(), pending, pending.wID, false, true);

    const QStringList defaults = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const std::vector<QStringList> headingSets = {
        defaults,
        {fitName(3), fitName(4)},
        {fitName(7)},
        {fitName(250)},
        {fitName(7), fitName(5), fitName(0), fitName(1), fitName(2), fitName(8), fitName(250)},
        {fitName(4), QStringLiteral("Text:A long word of its own")},
        {fitName(4), fitName(29), fitName(18)}, // columns whose sources the fit does not know: row by row
    };
    for (const QString &format : {QString(), QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("R")}) {
        IniCellar().RegionFormat = format;
        for (const QStringList &headings : headingSets) {
            const std::vector<int> waiting = fittedWidths(headings, false);
            EXPECT_TRUE(grid_.RowWaiting(2)) << "the fit leaves rows unmade";
            const std::vector<int> made = fittedWidths(headings, true);
            EXPECT_EQ(waiting, made) << headings.join(QLatin1Char(',')).toStdString() << " format "
                                     << format.toStdString();
        }
    }
}

// The fit keeps what it read of each line until the line changes: a widest wine edited shorter, removed, or a
// wider one added is fitted as the rows made show it.
TEST_F(CellarGridFitTest, WidthsFollowTheLinesWhenAWineIsEditedRemovedOrAdded)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const auto wideWine = [](const char *winery, const char *region) {
        return fitWine(winery, "Label", "Shiraz", "2001", "12", region, "6");
    };
    AddLines({wideWine("Acacia", "Barossa"), wideWine("Domaine Named At Great Length", "Eden Valley, the long way"),
              wideWine("Brun", "Barossa")});
    const auto line = [](const TCellar &wine, int id) {
        TCellar r = wine;
        r.wID = qint16(id);
        return StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    };
    const auto fitted = [&](const char *step) {
        const std::vector<int> waiting = fittedWidths(headings, false);
        EXPECT_EQ(waiting, fittedWidths(headings, true)) << step;
        // Fitted again while the rows wait, with nothing changed, the widths stay.
        EXPECT_EQ(fittedWidths(headings, false), waiting) << step;
        return waiting;
    };
    const std::vector<int> first = fitted("first");
    const int winery = IOCellarDisplayColumn(4_fn);
    ASSERT_GE(winery, 0);
    IOCellarCellarLines()[2] = line(wideWine("Dom", "Barossa"), 2);
    const std::vector<int> shorter = fitted("widest edited shorter");
    EXPECT_LT(shorter[size_t(winery)], first[size_t(winery)]);
    EXPECT_NE(shorter, first);

    IOCellarCellarLines()[2] = line(wideWine("Domaine Named At Great Length", "Eden Valley, the long way"), 2);
    EXPECT_EQ(fitted("widest again"), first);
    IOCellarCellarLines().removeAt(2);
    const std::vector<int> removed = fitted("widest removed");
    EXPECT_LT(removed[size_t(winery)], first[size_t(winery)]);

    IOCellarCellarLines().append(line(wideWine("A Winery Wider Than Any Before It", "Barossa"), 3));
    const std::vector<int> wider = fitted("a wider one added");
    EXPECT_GT(wider[size_t(winery)], first[size_t(winery)]);

    // Fitted while the wine clipboard stands in for the cellar, the rows still are the cellar's wines.
    IOCellarClipboardLines() = IOCellarCellarLines();
    IOCellarClipboardLines()[1] = line(wideWine("A Wine Of The Clipboard Far Wider Than The Cellar's", "B"), 1);
    IOCellarDisplayWines(QString(), BlankWineFilter(), &grid_, 0, headings.join(QLatin1Char(',')), kDisplayCellar);
    IOCellarUseWineClipboard();
    GridAutosizeColumns(&grid_);
    IOCellarLeaveWineClipboard();
    IOCellarClipboardLines().clear();
    const std::vector<int> clipboard = widthsOf(grid_);
    EXPECT_EQ(clipboard, wider);
}

// A grid fitted again without being shown anew, after a change to its lines, its pending record, its rows, its
// columns or its font, gets the widths its rows give when every one of them is made.
TEST_F(CellarGridFitTest, AFitAgainAfterAChangeGivesTheWidthsOfTheRowsMade)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const auto wine = [](const char *winery, const char *region, const char *value) {
        return fitWine(winery, "Label", "Shiraz", "2001", value, region, "6");
    };
    const auto line = [](const TCellar &r, int id) {
        TCellar numbered = r;
        numbered.wID = qint16(id);
        return StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), numbered, IOCellarCellarFileColumns()));
    };
    const auto pendingWine = [&](const char *winery) {
        TCellar r = wine(winery, "Barossa", "12");
        r.wID = 1;
        IOCellarWriteRecord(QString(), r, 1, false, true);
    };
    struct TChange {
        const char *name;
        std::function<void()> before; // made before the first fit
        std::function<void()> change;
    };
    const TChange changes[] = {
        {"widest edited shorter", {}, [&] { IOCellarCellarLines()[2] = line(wine("Dom", "Barossa", "12"), 2); }},
        {"widest removed", {}, [&] { IOCellarCellarLines().removeAt(2); }},
        {"a short one edited wider",
         {},
         [&] { IOCellarCellarLines()[3] = line(wine("A Winery Wider Than Any Before It", "Barossa", "12"), 3); }},
        {"a value edited wider", {}, [&] { IOCellarCellarLines()[1] = line(wine("A", "Barossa", "987654321"), 1); }},
        {"another line copied over the widest",
         {},
         [&] {
             const TCellarLines copy = IOCellarCellarLines();
             IOCellarCellarLines().setLine(2, copy, 1);
         }},
        {"every line cleared",
         {},
         [&] {
             while (IOCellarCellarLines().size() > 1)
                 IOCellarCellarLines().removeAt(1);
         }},
        {"the pending record edited", [&] { pendingWine("A Pending Winery Of Some Length"); },
         [&] { pendingWine("P"); }},
        {"the grid's rows cleared", {}, [&] { grid_.SetRowCount(1); }},
        {"a column inserted", {}, [&] { grid_.InsertColumn(1); }},
        {"a column removed", {}, [&] { grid_.DeleteColumn(4); }},
        {"the font changed",
         {},
         [&] {
             QFont larger = grid_.Font();
             larger.setPointSizeF(larger.pointSizeF() * 2);
             grid_.SetFont(larger);
         }},
    };
    for (const TChange &c : changes) {
        SCOPED_TRACE(c.name);
        IOCellarFlushPendingRecord();
        IOCellarCellarLines().clear();
        IOCellarCellarLines().append(QString());
        AddLines({wine("Acacia", "Barossa", "12"),
                  wine("Domaine Named At Great Length", "Eden Valley, the long way", "12"),
                  wine("Brun", "Barossa", "7")});
        grid_.SetFont(QFont());
        if (c.before) c.before();
        const std::vector<int> first = fittedWidths(headings, false);
        c.change();
        GridAutosizeColumns(&grid_);
        const std::vector<int> again = widthsOf(grid_);
        TGrid made = grid_;
        made.FillWaitingRows();
        GridAutosizeColumns(&made);
        EXPECT_EQ(again, widthsOf(made));
        EXPECT_NE(again, first) << "the change shows in the widths";
    }
}

// Another cellar opened after a fit: what the fit kept of the last cellar's lines gives way to the new lines,
// where the same names come back at other lines and other names at the lines the last cellar's stood.
TEST_F(CellarGridFitTest, AnotherCellarsFitGivesTheWidthsOfItsOwnRowsMade)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const auto fill = [](std::initializer_list<TCellar> wines) {
        IOCellarFlushPendingRecord();
        IOCellarCellarLines().clear();
        IOCellarCellarLines().append(QString());
        AddLines(wines);
    };
    fill({fitWine("Acacia", "Réserve", "Shiraz", "2001", "12", "Barossa", "6"),
          fitWine("Domaine Named At Great Length", "L", "Grüner Veltliner", "2003", "7", "Eden Valley", "2")});
    const std::vector<int> first = fittedWidths(headings, false);

    IOCellarSetFileName(QStringLiteral("/cellars/Another Cellar.clr"));
    fill({fitWine("Brun", "A Label Wider Than The Names Before", "S", "2001", "9", "Barossa", "6"),
          fitWine("Acacia", "Réserve", "Shiraz", "2001", "123456.75", "A Region Of Some Length", "6")});
    const std::vector<int> waiting = fittedWidths(headings, false);
    EXPECT_EQ(waiting, fittedWidths(headings, true));
    EXPECT_NE(waiting, first) << "the other cellar's rows show in the widths";
}

// The cellar grid's walk keeps what the autosize after its display reads of each shown line: that fit splits no
// line again, whatever form the line has, and gives the widths of the rows made. With the autosize off, the
// walk leaves the lines to the fit.
TEST_F(CellarGridFitTest, AFitAfterADisplayReadsNoLineItsWalkRead)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    AddLines({fitWine("Château Côte-Rôtie", "Réserve Spéciale", "Grüner", "2001", "12.5", "Côtes du Rhône", "12"),
              fitWine("A", "B", "C", "2001", "7", "Eden Valley, the longest region here", "1"),
              fitWine("C:\\Cave", "WWWWWWWWWWWW", "V", "2001", "7", "Barossa", "3"),
              fitWine("Domaine &#8364; Grand", "L", "V", "1999", "987654321987", "Barossa", "2"),
              fitWine("A Winery Of No Stock, Named At Length", "B", "C", "2001", "7", "Barossa", "0")});
    TCellar wide = fitWine("A", "B", "C", "2001", "99", "Barossa", "1");
    QString wideLine = IOCellarRecordToCsvLine(QString(), wide, IOCellarCellarFileColumns());
    wideLine.replace(QStringLiteral("Barossa"), QString::fromUtf8("中 Barossa Valley Wide"));
    IOCellarCellarLines().append(wideLine);
    TCellar pending = fitWine("A Pending Winery Of Some Length", "B", "C", "2001", "7", "X", "2");
    AddLines({pending});
    pending.wID = qint16(IOCellarCellarLines().size() - 1);
    IOCellarWriteRecord(QString(), pending, pending.wID, false, true);
    const qint64 byteLines = IOCellarCellarLines().size() - 3; // all but the titles, the wide and the pending line

    struct TCase {
        const char *autosize;
        int leastStock;
        bool walkKeeps;
    };
    const TCase cases[] = {{"Y", 0, true}, {"N1", 0, true}, {"", 1, true}, {"N", 0, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.autosize);
        IniProgram().AutosizeCellarColumns = QString::fromLatin1(c.autosize);
        // Each case's lines are new to the fit.
        for (qsizetype line = 1; line < IOCellarCellarLines().size(); ++line)
            IOCellarCellarLines()[line] = QString(IOCellarCellarLines()[line]);
        TWineFilter filter = BlankWineFilter();
        filter.CellarData.nwQty = qint16(c.leastStock);
        const auto widths = [&](bool madeFirst) {
            IOCellarDisplayWines(QString(), filter, &grid_, 0, headings.join(QLatin1Char(',')), kDisplayCellar);
            if (madeFirst) grid_.FillWaitingRows();
            const qint64 before = IOCellarFitLinesRead();
            GridAutosizeColumns(&grid_);
            const std::vector<int> fitted = widthsOf(grid_);
            return std::pair(fitted, IOCellarFitLinesRead() - before);
        };
        const auto [waiting, read] = widths(false);
        EXPECT_EQ(read, c.walkKeeps ? 0 : byteLines);
        EXPECT_EQ(waiting, widths(true).first);

        // A line changed and shown again is read by the walk; changed after the display, by the fit.
        IOCellarCellarLines()[1] = QString(IOCellarCellarLines()[1]);
        EXPECT_EQ(widths(false).second, c.walkKeeps ? 0 : 1);
        IOCellarCellarLines()[2] = QString(IOCellarCellarLines()[2]);
        const qint64 before = IOCellarFitLinesRead();
        GridAutosizeColumns(&grid_);
        EXPECT_EQ(IOCellarFitLinesRead() - before, 1);
    }
}

// A line read again at its place (a cellar opened again, a line written anew) knows the items it held there
// without looking them up among all those met: only an item it did not hold is looked up, and the widths stay
// those of the rows made.
TEST_F(CellarGridFitTest, ALineReadAgainLooksUpOnlyTheItemsItDidNotHold)
{
    IniProgram().AutosizeCellarColumns = QStringLiteral("Y");
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const auto wine = [](const char *winery, const char *region, const char *value, const char *vintage) {
        return fitWine(winery, "Réserve", "Shiraz", vintage, value, region, "6");
    };
    AddLines({wine("Acacia", "Barossa", "12", "2001"),
              wine("Domaine Named At Great Length", "Eden Valley", "7", "2003"), wine("Brun", "Barossa", "9", "2001")});
    const auto setLine = [](const TCellar &written, int id) {
        TCellar r = written;
        r.wID = qint16(id);
        IOCellarCellarLines()[id] =
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    };
    fittedWidths(headings, false);

    struct TStep {
        const char *what;
        std::function<void()> change;
        qint64 lookups;
    };
    const TStep steps[] = {
        {"every line written again as it was",
         [] {
             for (qsizetype line = 1; line < IOCellarCellarLines().size(); ++line)
                 IOCellarCellarLines()[line] = QString(IOCellarCellarLines()[line]);
         },
         0},
        {"a name changed", [&] { setLine(wine("Acacia", "Eden Valley", "7", "2003"), 2); }, 1},
        {"an item of a column of several changed",
         [&] { setLine(wine("Acacia", "A Region Wider Than Any", "7", "2003"), 2); }, 1},
        {"an item of two columns changed", [&] { setLine(wine("Acacia", "A Region Wider Than Any", "7", "1999"), 2); },
         2},
    };
    for (const TStep &step : steps) {
        step.change();
        const qint64 before = IOCellarFitItemLookups();
        const std::vector<int> waiting = fittedWidths(headings, false);
        EXPECT_EQ(IOCellarFitItemLookups() - before, step.lookups) << step.what;
        EXPECT_EQ(waiting, fittedWidths(headings, true)) << step.what;
    }
}

// A grid fitted again over the same display's unchanged rows is given the texts the first fit gave, those of
// rows made whole (a wide line, a line with a backslash) among them: each column keeps its widest text.
TEST_F(CellarGridFitTest, AFitOfTheSameRowsAgainKeepsTheWidestTextOfEachColumn)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    AddLines({fitWine("Acacia", "Réserve", "Shiraz", "2001", "12", "Barossa", "6"),
              fitWine("C:\\Cave Named At The Greatest Length Of All", "L", "V", "2001", "7", "Barossa", "3")});
    TCellar wide = fitWine("A", "B", "C", "2001", "99", "Barossa", "1");
    QString wideLine = IOCellarRecordToCsvLine(QString(), wide, IOCellarCellarFileColumns());
    wideLine.replace(QStringLiteral("Barossa"), QString::fromUtf8("中 Barossa Valley, the widest region of all"));
    IOCellarCellarLines().append(wideLine);
    AddLines({fitWine("Brun", "A Label Wider Than Any Other Here", "Grüner Veltliner", "1999", "123456.75",
                      "Eden Valley", "2"),
              fitWine("Acacia", "Réserve", "Shiraz", "2001", "12", "Barossa", "6")});

    const std::vector<int> first = fittedWidths(headings, false);
    GridAutosizeColumns(&grid_);
    const std::vector<int> again = widthsOf(grid_);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again, fittedWidths(headings, true));
}

// A line is split only around the items a display reads: the items between them are counted, not measured.
// Lines whose filled items between the names and the rack location (user fields, notes) fall differently
// across their bytes still have each row's location told apart by its own items, in the display's fit and in a
// fit of lines written again after it: the one row whose rack row differs shows its wider location.
TEST_F(CellarGridFitTest, ItemsPastUnreadOnesAreReadFromTheirOwnPlaces)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    for (int i = 0; i < 40; ++i) {
        TCellar r = fitWine("Acacia", "Réserve", "Shiraz", "2001", "12", "Barossa", "6");
        for (int field = 183; field <= 188; ++field)
            Set(r, field, QString((i + field) % 4, QLatin1Char('u')));
        Set(r, 196, QString(i % 17, QLatin1Char('n')));
        Set(r, 203, QStringLiteral("t"));
        Set(r, 204, QStringLiteral("The Main Rack Of The Cellar"));
        Set(r, 205, QStringLiteral("12"));
        Set(r, 206, i == 29 ? QStringLiteral("Z") : QStringLiteral("A"));
        AddLines({r});
    }

    const std::vector<int> waiting = fittedWidths(headings, false);
    EXPECT_EQ(waiting, fittedWidths(headings, true));

    fittedWidths(headings, false);
    for (qsizetype line = 1; line < IOCellarCellarLines().size(); ++line)
        IOCellarCellarLines()[line] = QString(IOCellarCellarLines()[line]);
    GridAutosizeColumns(&grid_);
    const std::vector<int> readAgain = widthsOf(grid_);
    EXPECT_EQ(readAgain, waiting);
}

// The walk keeps what it read of a line for the line's bytes: a line set again with the same bytes (a cellar
// opened again) gives what it gave, and a line changed at its place, or the same bytes read in another year (a
// value without a year of its own takes the year it is read in), gives what a walk keeping nothing gives.
TEST_F(CellarGridFitTest, AWalkOverLinesReadBeforeGivesWhatAWalkKeepingNothingGives)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    // Values grow with the years since their own.
    IniCellar().ValueFactors.rInflation = 10.0;
    const auto lineOf = [](TCellar wine, bool withValueYear = true) {
        QStringList items;
        IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), wine, IOCellarCellarFileColumns()), items);
        if (!withValueYear) items[RecordFieldIndexValue(IOCellarColumnOfField(TFieldNumber(168)))] = QString();
        return IOCellarItemsToRecordLine(items);
    };
    const TCellar acacia = fitWine("Acacia", "Réserve", "Shiraz", "2001", "12.5", "Barossa", "6");
    const TCellar beta = fitWine("Beta", "B", "Merlot", "1999", "40", "Eden Valley", "1");
    const TCellar gamma = fitWine("Gamma", "G", "Grenache", "1998", "7", "Barossa", "3");
    IOCellarCellarLines().append(lineOf(acacia));
    IOCellarCellarLines().append(lineOf(beta));
    IOCellarCellarLines().append(lineOf(gamma, false));

    struct TWalk {
        int rows;
        int bottles;
        float value;
        std::vector<int> records;
        bool operator==(const TWalk &) const = default;
    };
    const auto walk = [&](const char *autosize) {
        IniProgram().AutosizeCellarColumns = QString::fromLatin1(autosize);
        TWineFilter filter = BlankWineFilter();
        filter.CellarData.nwQty = 2;
        TWalk w{IOCellarDisplayWines(QString(), filter, &grid_, 0, headings.join(QLatin1Char(',')), kDisplayCellar),
                IOCellarDisplayBottles(),
                IOCellarDisplayValue(),
                {}};
        for (int row = 1; row <= w.rows; ++row)
            w.records.push_back(IOCellarRowRecord(row));
        return w;
    };
    const auto setAllAgain = [] {
        for (qsizetype line = 1; line < IOCellarCellarLines().size(); ++line)
            IOCellarCellarLines()[line] = QString(IOCellarCellarLines()[line]);
    };
    const auto changed = [](TCellar wine, int field, const char *text) {
        Set(wine, field, QString::fromLatin1(text));
        return wine;
    };
    struct TCase {
        const char *change;
        std::function<void()> apply;
    };
    const TCase cases[] = {
        {"every line set again as it was", setAllAgain},
        {"a value changed, as long as before",
         [&] { IOCellarCellarLines()[1] = lineOf(changed(acacia, 177, "92.5")); }},
        {"a stock risen past the filter", [&] { IOCellarCellarLines()[2] = lineOf(changed(beta, 180, "5")); }},
        {"a stock and a value written longer",
         [&] { IOCellarCellarLines()[3] = lineOf(changed(changed(gamma, 177, "70000"), 180, "300"), false); }},
        {"a vintage changed", [&] { IOCellarCellarLines()[1] = lineOf(changed(acacia, 169, "2011")); }},
        {"the same lines read a year on",
         [&] {
             clock_.set(QDateTime(QDate(2022, 6, 5), QTime(10, 0)));
             InitStartDate();
             setAllAgain();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.change);
        walk("Y");
        c.apply();
        const TWalk keepingNothing = walk("N");
        setAllAgain();
        EXPECT_EQ(walk("Y"), keepingNothing);
        EXPECT_EQ(walk("Y"), keepingNothing) << "walked again over the same lines";
    }
}

// Other cellars opened in turn, each line read longer than the last time: the walk's bytes of the lines read
// before pile up and are dropped, and through it all the fit after each display reads no line, gives the widths
// of the rows made, and a walk over the same lines set again gives what a walk keeping nothing gives.
TEST_F(CellarGridFitTest, CellarsOpenedInTurnKeepTheWalksReadingsAndTheFitsIds)
{
    const QStringList headings = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const auto walk = [&](const char *autosize) {
        IniProgram().AutosizeCellarColumns = QString::fromLatin1(autosize);
        TWineFilter filter = BlankWineFilter();
        filter.CellarData.nwQty = 2;
        std::vector<int> seen{
            IOCellarDisplayWines(QString(), filter, &grid_, 0, headings.join(QLatin1Char(',')), kDisplayCellar),
            IOCellarDisplayBottles(), int(IOCellarDisplayValue() * 100)};
        for (int row = 1; row <= seen.front(); ++row)
            seen.push_back(IOCellarRowRecord(row));
        return seen;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        IOCellarFlushPendingRecord();
        IOCellarCellarLines().clear();
        IOCellarCellarLines().append(QString());
        for (int i = 0; i < 100; ++i) {
            const QByteArray vintage = QByteArray::number(1990 + (i + round) % 20);
            const QByteArray value = QByteArray::number((i * 7 + round) % 50) + ".25";
            const QByteArray stock = QByteArray::number((i + round) % 4);
            TCellar r = fitWine(QByteArray("Winery " + QByteArray::number((i + 3 * round) % 37)).constData(),
                                QByteArray(round % 5 + 1, 'L').constData(), "Shiraz", vintage.constData(),
                                value.constData(), round % 2 ? "Barossa" : "Eden Valley", stock.constData());
            // A note read by no shown column makes the line longer each round.
            Set(r, 196, QString(3000 + 50 * round, QLatin1Char('n')));
            AddLines({r});
        }
        IniProgram().AutosizeCellarColumns = QStringLiteral("Y");
        const qint64 before = IOCellarFitLinesRead();
        const std::vector<int> waiting = fittedWidths(headings, false);
        EXPECT_EQ(IOCellarFitLinesRead() - before, 0) << "the walk read every line for the fit";
        EXPECT_EQ(waiting, fittedWidths(headings, true));

        const std::vector<int> keepingNothing = walk("N");
        for (qsizetype line = 1; line < IOCellarCellarLines().size(); ++line)
            IOCellarCellarLines()[line] = QString(IOCellarCellarLines()[line]);
        EXPECT_EQ(walk("Y"), keepingNothing);
    }
}

// Each row brings new texts to several columns at once, the widest of each column on a row of its own: the
// columns' texts made from one read of the row give the widths of the rows made.
TEST_F(CellarGridFitTest, ARowOfNewTextsInSeveralColumnsGivesEachColumnItsOwnText)
{
    AddLines({fitWine("A", "B", "C", "2001", "1", "Barossa", "1")});
    for (int i = 0; i < 12; ++i) {
        const QByteArray vintage = QByteArray::number(1985 + i);
        const QByteArray value = QByteArray(i == 4 ? 9 : 2, char('1' + i % 9)) + ".5";
        const QByteArray region = "Region " + QByteArray(i == 7 ? 30 : 1 + i % 3, 'W');
        const QByteArray stock = QByteArray::number(i == 9 ? 123456 : i + 2);
        TCellar r =
            fitWine("A", "B", "C", vintage.constData(), value.constData(), region.constData(), stock.constData());
        Set(r, 176, QString::number(80 + i));
        Set(r, 178, QString::number(2010 + i));
        Set(r, 203, QStringLiteral("t"));
        Set(r, 204, i == 2 ? QStringLiteral("The Longest Rack Of The Cellar") : QStringLiteral("Rack"));
        Set(r, 205, QString::number(i));
        Set(r, 206, QStringLiteral("A"));
        AddLines({r});
    }
    const QStringList defaults = InitFieldLists().DefaultCellarColumns.split(QLatin1Char(','));
    const std::vector<QStringList> headingSets = {
        defaults,
        {fitName(250), fitName(8), fitName(7), fitName(3), fitName(2), fitName(1), fitName(0)},
        {fitName(3), fitName(8)},
        {fitName(7), fitName(250), fitName(4)},
    };
    for (const QString &format : {QString(), QStringLiteral("C")}) {
        IniCellar().RegionFormat = format;
        for (const QStringList &headings : headingSets) {
            const std::vector<int> waiting = fittedWidths(headings, false);
            EXPECT_EQ(waiting, fittedWidths(headings, true))
                << headings.join(QLatin1Char(',')).toStdString() << " format " << format.toStdString();
        }
    }
}

} // namespace
