#include "CellarLifeFixture.h"
#include "ProgressRecorder.h"

#include "racks/RackView.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSort.h"

namespace
{

constexpr TSortFields kByWinery{4, -1, -1, -1, -1, -1, -1, -1};

class IOCellarSortTest : public CellarLifeTest
{
protected:
    // Wines of these wineries, and of these stocks and tags as the file holds them when given.
    void openWineries(const QStringList &wineries, const QList<int> &stocks = {}, const QStringList &tags = {})
    {
        QStringList lines;
        for (int row = 1; row <= wineries.size(); ++row) {
            TCellar r = wine(wineries.at(row - 1), QStringLiteral("L%1").arg(row), QStringLiteral("V"),
                             stocks.value(row - 1, 6));
            r.CellarData.sTagCSV = tags.value(row - 1);
            lines << line(r, row);
        }
        const QString path = writeCellarFile(QStringLiteral("sort.clr"), lines);
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        ASSERT_FALSE(IOCellarIsDirty());
    }
    static QStringList wineries()
    {
        QStringList out;
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        for (int row = 1; row <= n; ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            EXPECT_EQ(r.wID, row);
            out << r.WineData.Text.sWinery + QLatin1Char('/') + r.WineData.Text.sLabel;
        }
        return out;
    }
};

// A name sorts before the longer names it begins with in both directions; equal keys keep their rows.
TEST_F(IOCellarSortTest, WineryOrderBothWays)
{
    openWineries({"Abbey", "ab", "Abbot", "Abbey"});
    IOCellarSort(QString(), kByWinery);
    EXPECT_EQ(wineries(), (QStringList{"ab/L2", "Abbey/L1", "Abbey/L4", "Abbot/L3"}));
    EXPECT_TRUE(IOCellarIsDirty());

    IOCellarSort(QStringLiteral("D"), kByWinery);
    EXPECT_EQ(wineries(), (QStringList{"ab/L2", "Abbot/L3", "Abbey/L1", "Abbey/L4"}));
}

// Names that share long beginnings, accented and wide characters and an empty name, in both directions and
// both on the first sort after the open and on a later one. The keys are the names as the record holds them
// (characters beyond ASCII as references): each character orders by its code, a name before the longer names
// it begins, a wine without a winery first, equal names in their rows.
TEST_F(IOCellarSortTest, AccentedWideAndEmptyNamesOrderByTheirCharacterCodes)
{
    openWineries({u("Château Ñº 12"), u("Château Ñº 1"), u("日本"), QString(), u("Échelle"), u("Chateau Nº 12"),
                  u("Château Ñº 1"), u("Château Ñº 123")});
    const QStringList up{"/L4",
                         "&#201;chelle/L5",
                         "&#26085;&#26412;/L3",
                         "Ch&#226;teau &#209;&#186; 1/L2",
                         "Ch&#226;teau &#209;&#186; 1/L7",
                         "Ch&#226;teau &#209;&#186; 12/L1",
                         "Ch&#226;teau &#209;&#186; 123/L8",
                         "Chateau N&#186; 12/L6"};
    const QStringList down{"/L4",
                           "Chateau N&#186; 12/L6",
                           "Ch&#226;teau &#209;&#186; 1/L2",
                           "Ch&#226;teau &#209;&#186; 1/L7",
                           "Ch&#226;teau &#209;&#186; 12/L1",
                           "Ch&#226;teau &#209;&#186; 123/L8",
                           "&#26085;&#26412;/L3",
                           "&#201;chelle/L5"};
    IOCellarSort(QString(), kByWinery);
    EXPECT_EQ(wineries(), up);
    IOCellarSort(QStringLiteral("D"), kByWinery);
    EXPECT_EQ(wineries(), down);
    IOCellarSort(QString(), kByWinery);
    EXPECT_EQ(wineries(), up);
}

TEST_F(IOCellarSortTest, SortingAnOrderedCellarMovesNothingAndLeavesItClean)
{
    openWineries({"C", "A", "B"});
    IOCellarSort(QString(), kByWinery);
    IOCellarSaveIfDirty(false);
    ASSERT_FALSE(IOCellarIsDirty());
    const QStringList lines = IOCellarRecordLines().toStringList();

    IOCellarSort(QString(), kByWinery);

    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarRecordLines(), lines);
}

TEST_F(IOCellarSortTest, SortWhileASaveHoldsTheGuardDoesNothing)
{
    openWineries({"C", "A"});
    IOCellarSaveOrSortEnter(1);
    IOCellarSort(QString(), kByWinery);
    IOCellarSaveOrSortLeave(1);
    EXPECT_EQ(wineries(), (QStringList{"C/L1", "A/L2"}));
}

// The sort's display spans three passes over the lines and steps once per record renumbered; it ends also
// when nothing moves, and a sort kept out by a save shows none.
TEST_F(IOCellarSortTest, TheSortShowsItsProgressAndAlwaysEndsIt)
{
    const struct {
        const char *name;
        QStringList wineries;
        bool guardHeld;
        QList<int> steps;
    } cases[] = {
        {"out of order", {"C", "A", "B"}, false, {7, 8, 9}},
        {"in order", {"A", "B", "C"}, false, {}},
        {"during a save", {"C", "A", "B"}, true, {}},
    };
    ProgressRecorder progress;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openWineries(c.wineries);
        progress.displays.clear();
        progress.attach(neighbours);
        if (c.guardHeld) IOCellarSaveOrSortEnter(1);
        IOCellarSort(QString(), kByWinery);
        if (c.guardHeld) IOCellarSaveOrSortLeave(1);
        neighbours = TIOCellarOpenNeighbours();
        IOCellarClose();
        if (c.guardHeld) {
            EXPECT_TRUE(progress.displays.isEmpty());
            continue;
        }
        ASSERT_EQ(progress.displays.size(), 1);
        const TProgressDisplay &d = progress.displays.first();
        EXPECT_EQ(d.id, 9);
        EXPECT_EQ(d.min, 1);
        EXPECT_EQ(d.max, 9);
        EXPECT_EQ(d.caption, QStringLiteral("Sorting"));
        EXPECT_EQ(d.hint, QStringLiteral("Sorting Records"));
        EXPECT_EQ(d.steps, c.steps);
        EXPECT_TRUE(d.ended);
    }
}

// An order that is not a reordering of every row moves no line: a bad entry would otherwise put the
// title line, or one record twice, in place of a record.
// A second sort renumbers the lines the first one wrote on their bytes; the lines must come out as if every
// moved record were encoded again, also a line the first sort left in its stored (quoted) form.
TEST_F(IOCellarSortTest, ASecondSortGivesTheLinesOfAFullReEncoding)
{
    QStringList lines;
    const QStringList names{"C", "A", "B", "D"};
    for (int row = 1; row <= names.size(); ++row) {
        lines << line(wine(names.at(row - 1), QStringLiteral("L%1").arg(row), QStringLiteral("V"), 3), row);
    }
    // The stored form of D's line quotes an item the encoder leaves bare: only encoding it again drops that.
    lines[3].replace(QStringLiteral(",L4,"), QStringLiteral(",\"L4\","));
    ASSERT_TRUE(lines[3].contains(QStringLiteral("\"L4\"")));
    const QString path = writeCellarFile(QStringLiteral("sort.clr"), lines);
    LogCreateLogfile(path);
    ASSERT_TRUE(CellarUserOpenCellar(path));

    IOCellarSort(QString(), kByWinery); // A B C D: D stays where it is, as stored
    ASSERT_TRUE(IOCellarRecordLines().at(4).contains(QStringLiteral("\"L4\"")));
    const QStringList afterFirst = IOCellarRecordLines().toStringList();

    IOCellarSort(QStringLiteral("D"), kByWinery);
    const QStringList renumbered = IOCellarRecordLines().toStringList();

    // The same second sort over the same lines set anew, which no sort has written.
    IOCellarCellarLines() = afterFirst;
    IOCellarSort(QStringLiteral("D"), kByWinery);
    const QStringList reEncoded = IOCellarRecordLines().toStringList();

    EXPECT_EQ(renumbered, reEncoded);
    EXPECT_EQ(wineries(), (QStringList{"D/L4", "C/L1", "B/L3", "A/L2"}));
    EXPECT_FALSE(renumbered.join(QString()).contains(QStringLiteral("\"L4\"")));
}

// The first sort after an open gives every wine it moves the line its record, with its new id and bottle
// lists tidied, encodes to; a wine left in its row keeps its line as the file held it. The lines hold
// accented, quoted, escaped and multi-line texts, a stored form the encoder would not write and bottle lists
// that need tidying.
TEST_F(IOCellarSortTest, TheFirstSortGivesEveryMovedWineItsRecordsEncodedLine)
{
    const auto withNotes = [](TCellar r, const QString &notes) {
        IOCellarSetFieldText(QString(), r, 196_fn, 0, notes);
        return r;
    };
    TCellar tagged = wine(QStringLiteral("Alpha"), QStringLiteral("Tagged"), QStringLiteral("V"), 2);
    tagged.CellarData.sTagCSV = QStringLiteral("T1,,T3,T4");
    tagged.CellarData.sRackNameCSV = QStringLiteral("Rack A,,Rack B");
    tagged.CellarData.sRackColCSV = QStringLiteral("1,,2");
    tagged.CellarData.sRackRowCSV = QStringLiteral("A,,B");
    QStringList lines{
        line(wine(QStringLiteral("Mid\\dle"), QStringLiteral("Back\\slash & \"more\""), QStringLiteral("V")), 1),
        line(tagged, 2),
        line(withNotes(wine(u("Château Ñº"), u("Réserve, \"Vieille\""), u("Grüner")),
                       u("Fruits noirs.\r\nÀ boire ~ /n avec l’agneau")),
             3),
        line(wine(QStringLiteral("Beta"), QStringLiteral("Stored"), QStringLiteral("V")), 4),
        line(wine(QStringLiteral("Zeta"), QStringLiteral("Kept"), QStringLiteral("V")), 5),
    };
    // Bare items quoted as a hand-edited file may hold them: encoding the record again drops the quotes.
    lines[3].replace(QStringLiteral(",Stored,"), QStringLiteral(",\"Stored\","));
    lines[4].replace(QStringLiteral(",Kept,"), QStringLiteral(",\"Kept\","));
    const QString path = writeCellarFile(QStringLiteral("sort.clr"), lines);
    LogCreateLogfile(path);
    ASSERT_TRUE(CellarUserOpenCellar(path));
    const QStringList opened = IOCellarRecordLines().toStringList();
    std::map<QString, std::pair<int, TCellar>> byLabel;
    for (int row = 1; row <= 5; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        byLabel[r.WineData.Text.sLabel] = {row, r};
    }

    IOCellarSort(QString(), kByWinery);

    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 5);
    std::vector<int> cameFrom;
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        TCellar now;
        IOCellarReadRecord(QString(), now, row);
        ASSERT_EQ(byLabel.count(now.WineData.Text.sLabel), 1u);
        const auto &[was, record] = byLabel.at(now.WineData.Text.sLabel);
        cameFrom.push_back(was);
        if (was == row) {
            EXPECT_EQ(IOCellarRecordLines().at(row), opened.at(row));
            continue;
        }
        TCellar encoded = record;
        encoded.wID = qint16(row);
        RackTrimBottleLists(IniProgram().ActiveCellar, encoded);
        EXPECT_EQ(IOCellarRecordLines().at(row), StrEscapeIfNeeded(IOCellarRecordToCsvLine(
                                                     IniProgram().ActiveCellar, encoded, IOCellarCellarFileColumns())));
    }
    EXPECT_EQ(cameFrom, (std::vector<int>{2, 4, 3, 1, 5}));
    EXPECT_TRUE(IOCellarRecordLines().at(5).contains(QStringLiteral("\"Kept\"")));
    EXPECT_FALSE(IOCellarRecordLines().at(2).contains(QStringLiteral("\"Stored\"")));
    EXPECT_TRUE(IOCellarRecordLines().at(1).contains(QStringLiteral(",T1;T3,Rack A;Rack B,")));
}

// Each wine the sort renumbers is traced as the record write traces it, by its new id and its name, whether
// its line is encoded again (the first sort) or only takes the new id on its bytes (the second).
TEST_F(IOCellarSortTest, EveryRenumberedWineIsTracedByItsNewIdAndName)
{
    openWineries({"C", "A", "B"});
    const auto renumberings = [] {
        QStringList traced;
        for (const QString &line : LogPendingLines())
            if (const qsizetype at = line.indexOf(QStringLiteral("IOCellarWriteRecord ")); at >= 0)
                traced << line.mid(at);
        return traced;
    };
    LogTraceAndFlush(QString());
    ASSERT_TRUE(LogPendingLines().isEmpty());
    IOCellarSort(QString(), kByWinery);
    EXPECT_EQ(renumberings(), (QStringList{"IOCellarWriteRecord 1 2015 A L2 V", "IOCellarWriteRecord 2 2015 B L3 V",
                                           "IOCellarWriteRecord 3 2015 C L1 V"}));

    LogTraceAndFlush(QString());
    IOCellarSort(QStringLiteral("D"), kByWinery);
    EXPECT_EQ(renumberings(), (QStringList{"IOCellarWriteRecord 1 2015 C L1 V", "IOCellarWriteRecord 3 2015 A L2 V"}));
    EXPECT_EQ(wineries(), (QStringList{"C/L1", "B/L3", "A/L2"}));
}

// A second sort reads of a line the first one wrote only what its keys and renumbering need: for keys of
// names, stock and figures as for any other, it gives the order and lines that reading and encoding every
// record again gives.
TEST_F(IOCellarSortTest, ASecondSortByAnyKeyGivesWhatReadingEveryRecordAgainGives)
{
    const struct {
        const char *name;
        int field;
    } keys[] = {{"winery", 4}, {"label", 5}, {"stock", 8}, {"rating", 2}, {"purchase date", 17}, {"region", 7}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        openWineries({"C", "A", "D", "B"}, {2, 0, 3, 1}, {"T1,T2", "", "T5,,T7", "T9"});
        const QString purchased[] = {"05 Mar 2021", "", "01 Jan 2019", "12 Dec 2020"};
        for (int row = 1; row <= 4; ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            r.CellarData.sPurchased = purchased[row - 1];
            r.WineData.Vintage.iVR = qint8(80 + (row * 7) % 4);
            IOCellarWriteRecord(QString(), r, row, true, true);
        }
        // The first sort moves every line, so the second reads only lines a sort wrote.
        IOCellarSort(QString(), kByWinery);
        ASSERT_EQ(wineries(), (QStringList{"A/L2", "B/L4", "C/L1", "D/L3"}));
        const QStringList afterFirst = IOCellarRecordLines().toStringList();
        const TSortFields fields{k.field, 4, -1, -1, -1, -1, -1, -1};

        IOCellarSort(QStringLiteral("D"), fields);
        const QStringList renumbered = IOCellarRecordLines().toStringList();
        const QStringList order = wineries();

        IOCellarCellarLines() = afterFirst;
        IOCellarSort(QStringLiteral("D"), fields);
        EXPECT_EQ(renumbered, IOCellarRecordLines().toStringList());
        EXPECT_EQ(order, wineries());
        IOCellarClose();
    }
}

TEST(IOCellarSortOrderRowsTest, OnlyAReorderingOfEveryRowIsUsed)
{
    struct Case {
        QStringList order;
        int count;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {{"2", "3", "1"}, 3, {2, 3, 1}}, {{"1"}, 1, {1}},          {{}, 0, {}},
        {{"2", "2", "1"}, 3, {}},        {{"0", "2", "1"}, 3, {}}, {{"4", "2", "1"}, 3, {}},
        {{"x", "2", "1"}, 3, {}},        {{"2", "1"}, 3, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IOCellarSortOrderRows(c.order, c.count), c.rows) << c.order.join(QLatin1Char(',')).toStdString();
}

TEST_F(IOCellarSortTest, UndatedRecordsComeAfterDatedOnesByPurchaseDate)
{
    openWineries({"A", "B", "C"});
    const QString purchased[] = {QString(), QStringLiteral("05 Mar 2021"), QStringLiteral("01 Jan 2019")};
    for (int row = 1; row <= 3; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        r.CellarData.sPurchased = purchased[row - 1];
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    IOCellarSort(QString(), {17, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(wineries(), (QStringList{"C/L3", "B/L2", "A/L1"}));
}

// Bottle mode gives each bottle its own line, ordered by that bottle's tag; a record without stock gives one
// line without bottle number and one of negative stock none.
TEST_F(IOCellarSortTest, BottleModeOrdersTheBottlesByTheirOwnTags)
{
    openWineries({"A", "B", "C", "D"}, {2, 1, 0, -1}, {"T3,T1", "T2", "", ""});
    QStringList order;
    IOCellarBuildSortOrder(QString(), order, QString(), {215, -1, -1, -1, -1, -1, -1, -1}, true);
    EXPECT_EQ(order, (QStringList{"0003,", "0001,0001", "0002,0000", "0001,0000"}));

    IOCellarBuildSortOrder(QString(), order, QStringLiteral("D"), {215, -1, -1, -1, -1, -1, -1, -1}, true);
    EXPECT_EQ(order, (QStringList{"0003,", "0001,0000", "0002,0000", "0001,0001"}));
}

// Keys of their own: bottle size as a number, rack labels as grid indexes, the average rating's low bits.
TEST_F(IOCellarSortTest, NumericKeysOrderByValueNotByText)
{
    openWineries({"A", "B", "C"});
    const struct {
        const char *size;
        quint8 ratingMark;
    } values[] = {{"1500", 0x85}, {"750", 0x03}, {"magnum", 0x04}};
    for (int row = 1; row <= 3; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        r.CellarData.sBottleSize = QString::fromLatin1(values[row - 1].size);
        r.WineData.Vintage.iAvgRatingMarkV = values[row - 1].ratingMark;
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    QStringList order;
    IOCellarBuildSortOrder(QString(), order, QString(), {13, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(order, (QStringList{"0002", "0001", "0003"}));
    IOCellarBuildSortOrder(QString(), order, QString(), {273, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(order, (QStringList{"0002", "0003", "0001"}));
}

// A wine without peak has no maturity and comes first; a young wine before one past its peak.
TEST_F(IOCellarSortTest, MaturityOrdersYoungBeforeOld)
{
    openWineries({"Old", "None", "Young"});
    const int peaks[] = {2018, 0, 2035};
    for (int row = 1; row <= 3; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        r.WineData.Vintage.iBest = IOCellarYearToShortInt(peaks[row - 1]);
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    QStringList order;
    IOCellarBuildSortOrder(QString(), order, QString(), {9, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(order, (QStringList{"0002", "0003", "0001"}));
}

class IOCellarRecordStepTest : public IOCellarSortTest
{
protected:
    void setStocks(const QList<int> &stocks)
    {
        openWineries(QStringList{"A", "B", "C", "D", "E"}.mid(0, stocks.size()), stocks);
    }
};

// Stepping skips records without stock and those the filter refuses, and stays put at either end.
TEST_F(IOCellarRecordStepTest, NextAndPreviousSkipEmptyAndUnmatchedRecords)
{
    setStocks({3, 0, 2, 4, 0});
    TWineFilter filter = BlankWineFilter();
    const struct {
        bool next;
        int from;
        int to;
    } cases[] = {{true, 0, 1},  {true, 1, 3},  {true, 3, 4},  {true, 4, 4}, {true, 5, 5},
                 {false, 4, 3}, {false, 3, 1}, {false, 1, 1}, {false, 0, 1}};
    for (const auto &c : cases) {
        TCellar r;
        int row = c.from;
        if (c.next)
            IOCellarNextMatchingRecord(QString(), r, row, filter);
        else
            IOCellarPrevMatchingRecord(QString(), r, row, filter);
        EXPECT_EQ(row, c.to) << (c.next ? "next from " : "previous from ") << c.from;
        if (row > 0) {
            EXPECT_EQ(r.wID, row);
        }
    }
    filter.Text.sWinery = QStringLiteral("D");
    int row = 1;
    TCellar r;
    IOCellarNextMatchingRecord(QString(), r, row, filter);
    EXPECT_EQ(row, 4);
    // From no row, the step back looks at row 1 alone, which this filter refuses.
    row = 0;
    IOCellarPrevMatchingRecord(QString(), r, row, filter);
    EXPECT_EQ(row, 0);
}

// Only the removal command removes records without stock, after a backup of the cellar, and leaves the rest
// fullest first.
TEST_F(IOCellarRecordStepTest, EmptyRecordsGoOnlyDuringTheRemovalCommand)
{
    setStocks({0, 2, 0, 1, 5});
    IOCellarDeleteEmptyRecords();
    EXPECT_EQ(wineries().size(), 5);

    {
        TIOCellarZeroStockRemoval removal;
        IOCellarDeleteEmptyRecords();
    }
    EXPECT_EQ(wineries(), (QStringList{"E/L5", "B/L2", "D/L4"}));
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_TRUE(
        QFileInfo::exists(IOCellarBackupFileName(QString(), QStringLiteral("Backup of"), QStringLiteral(" of "))))
        << IOCellarBackupFileName(QString(), QStringLiteral("Backup of"), QStringLiteral(" of ")).toStdString();

    IOCellarDeleteEmptyRecords();
    EXPECT_EQ(wineries().size(), 3);
}

// The removal keeps its own copy of the cellar as it was: the user's single backup of the cellar stays as
// the user made it.
TEST_F(IOCellarRecordStepTest, TheRemovalsBackupLeavesTheSingleBackupAlone)
{
    setStocks({0, 2});
    const QString single = IOCellarBackupFileName(QString(), QStringLiteral("Backup"), QStringLiteral(" of "));
    ASSERT_TRUE(QFileInfo(single).fileName().startsWith(QStringLiteral("Backup of "))) << single.toStdString();
    {
        QFile file(single);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's backup");
    }

    {
        TIOCellarZeroStockRemoval removal;
        IOCellarDeleteEmptyRecords();
    }

    EXPECT_EQ(wineries(), (QStringList{"B/L2"}));
    QFile kept(single);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's backup"));
    QFile removalCopy(QString(single).replace(QStringLiteral("/Backup of "), QStringLiteral("/Backup of of ")));
    ASSERT_TRUE(removalCopy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(removalCopy.readAll().contains("L1")) << "the copy holds the record about to go";
}

// Without a wine of stock every record goes, the first row too.
TEST_F(IOCellarRecordStepTest, EveryRecordGoesWhenNoWineHasStock)
{
    setStocks({0, 0, 0});
    TIOCellarZeroStockRemoval removal;
    IOCellarDeleteEmptyRecords();
    EXPECT_EQ(wineries(), QStringList());
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 0);
}

// A record of negative stock sorts after those without stock; they go all the same.
TEST_F(IOCellarRecordStepTest, EmptyRecordsBeforeANegativeStockAreRemovedToo)
{
    setStocks({5, 0, -1});
    TIOCellarZeroStockRemoval removal;
    IOCellarDeleteEmptyRecords();
    EXPECT_EQ(wineries(), (QStringList{"A/L1", "C/L3"}));
}

} // namespace
