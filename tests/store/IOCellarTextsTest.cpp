/*
 * Checks the texts the store derives from a wine record or from the state of the open cellar, such
 * as colour names, the key of a wine, a bottle's place, the cellar caption and stock notes. Where
 * a test needs a record it builds one with Wine, changes fields by number through Set and compares
 * the whole resulting text, so separators and blanks count as much as words. The last test works
 * on the store's own records and checks which of them are dropped.
 */
#include "StoreFixture.h"

#include "store/IOCellarInternal.h"
#include "store/IOCellarTexts.h"

namespace
{

using Texts = StoreTest;

} // namespace

// A known letter wins over the bits: 'B' with bit 1 is Blush, though bit 1 under a blank letter is
// Red. An unknown letter does not fall back on the bits, so 'x' with 3 is "?". Index and name
// cannot be derived from each other: 'F' has index 2 but the name Other, and index 5 stands for
// both Other and "?".
TEST_F(Texts, ColourIndexesAndNames)
{
    const struct {
        char letter;
        quint8 bits;
        int index;
        const char *name;
    } rows[] = {
        {'B', 1, 3, "Blush"},  {'R', 2, 1, "Red"},   {'S', 0, 4, "Sparkling"}, {'W', 0, 2, "White"},
        {'F', 2, 2, "Other"},  {'O', 0, 5, "Other"}, {'C', 4, 4, "Sparkling"}, {' ', 1, 1, "Red"},
        {' ', 16, 3, "Blush"}, {' ', 8, 5, "Other"}, {'x', 3, 5, "?"},         {' ', 0, 5, "?"},
    };
    for (const auto &row : rows) {
        // The bits are cast to int because a quint8 would be printed as a character.
        EXPECT_EQ(IOCellarColourIndex(QLatin1Char(row.letter), row.bits), row.index) << row.letter << int(row.bits);
        EXPECT_EQ(IOCellarColourName(QLatin1Char(row.letter), row.bits), QLatin1String(row.name))
            << row.letter << int(row.bits);
    }
}

TEST_F(Texts, YearsAndNames)
{
    // The short form counts from 2000: 1874 - 2000 = -126.
    EXPECT_EQ(IOCellarYearTextToShortInt(QStringLiteral("1874")), -126);
    EXPECT_EQ(IOCellarYearText(-126), QString()) << "1874 reads back as no year";
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_EQ(IOCellarVintageText(r), QStringLiteral("2015"));
    EXPECT_EQ(IOCellarWineryOf(r), QStringLiteral("Alpha"));
    EXPECT_EQ(IOCellarLabelOf(r), QStringLiteral("Reserve"));
    EXPECT_EQ(IOCellarVarietyOf(r), QStringLiteral("Shiraz"));

    Set(r, 16, QStringLiteral("Bin 1"));
    Set(r, 13, QStringLiteral("750 ml"));
    Set(r, 192, QStringLiteral("Caf\u00e9"));
    // The first field follows the name without a separator and each field ends with a bar, so an
    // empty field still holds its place in the key.
    EXPECT_EQ(IOCellarWineKey(QString(), r), QStringLiteral("2015 Alpha Reserve ShirazBin 1|750 ml||||||||Caf\u00e9|"));
    // Neither the missing label nor the year 1800 leaves a blank behind in the name.
    TCellar noLabel = Wine(QStringLiteral("Alpha"), QString(), QStringLiteral("Shiraz"), 1800);
    EXPECT_EQ(IOCellarWineKey(QString(), noLabel), QStringLiteral("Alpha Shiraz||||||||||"));
}

TEST_F(Texts, ThePlaceOfABottle)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 203, QStringLiteral("17"));
    Set(r, 204, QStringLiteral("A"));
    Set(r, 205, QStringLiteral("3"));
    Set(r, 206, QStringLiteral("2"));
    const QString name = QStringLiteral("2015 Alpha Reserve Shiraz");
    EXPECT_EQ(IOCellarBottleLocationText(QString(), r, 0, false), name);
    EXPECT_EQ(IOCellarBottleLocationText(QString(), r, 0, true),
              name + QStringLiteral("\r\n(Rack A, Column 3, Row 2, Tag 17)"));
    Set(r, 16, QStringLiteral("Cupboard"));
    EXPECT_EQ(IOCellarBottleLocationText(QString(), r, 0, true),
              name + QStringLiteral("\r\n(Location Cupboard, Rack A, Column 3, Row 2, Tag 17)"));
    IniCellar().UserFieldCaptions[0] = QStringLiteral("Shelf");
    EXPECT_EQ(IOCellarBottleLocationText(QString(), r, 0, true),
              name + QStringLiteral("\r\n(Rack A, Column 3, Row 2, Tag 17)"))
        << "user field 1 counts only under the caption Location";
    // The place was set for bottle 0 only, so bottle 4 gets the bare name without empty brackets,
    // although the place is asked for.
    EXPECT_EQ(IOCellarBottleLocationText(QString(), r, 4, true), name) << "a bottle with no place";
}

TEST_F(Texts, CellarCaption)
{
    QString shown;
    hooks_.ShowCellarCaption = [&](const QString &caption) { shown = caption; };
    IOCellarSetFileName(QStringLiteral("/cellars/my cellar.clr"));
    // Folder and extension are dropped and each word gets a capital.
    EXPECT_EQ(IOCellarCaptionText(), QStringLiteral("My Cellar"));
    EXPECT_EQ(shown, QStringLiteral("My Cellar"));
    IOCellarSetForcedReadOnly(true);
    IOCellarSetCellarPasswords(QString(), QStringLiteral("access"));
    EXPECT_EQ(IOCellarCaptionText(), QStringLiteral("My Cellar  [Read Only]  [Protected]"));
    IOCellarSetOpen(false);
    // With the cellar closed the returned text is empty, while the hook receives a sentence to
    // show.
    EXPECT_EQ(IOCellarCaptionText(), QString());
    EXPECT_EQ(shown, QStringLiteral("The Cellar is Closed"));
}

TEST_F(Texts, ListsAddWhatTheyLack)
{
    QStringList list;
    // The result is the 1-based position of a text that was already there, or 0 when it was not.
    // An empty text gives 0 even when the list holds one.
    EXPECT_EQ(IOCellarListAddIfAbsent(list, QString()), 0);
    EXPECT_EQ(list, QStringList{QString()}) << "an empty text only into an empty list";
    EXPECT_EQ(IOCellarListAddIfAbsent(list, QString()), 0);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(IOCellarListAddIfAbsent(list, QStringLiteral("Caf&#233;")), 0);
    EXPECT_EQ(list.last(), QStringLiteral("Caf\u00e9")) << "decoded";
    EXPECT_EQ(IOCellarListAddIfAbsent(list, QStringLiteral("CAF\u00e9")), 2) << "found without regard to case";
    EXPECT_EQ(IOCellarIndexOfProperName(list, QStringLiteral("  mount alpha ")), 0);
    EXPECT_EQ(list.last(), QStringLiteral("Mount Alpha"));
    // The list is now the empty text, Café and Mount Alpha, hence position 3.
    EXPECT_EQ(IOCellarIndexOfProperName(list, QStringLiteral("MOUNT ALPHA")), 3);
}

TEST_F(Texts, StockNotesAndTheWineLog)
{
    const QString date = QStringLiteral("05 Jun 2021");
    // The total is stock times value: 3 * 12.50 = 37.50.
    EXPECT_EQ(IOCellarStockNoteText(1, 3, date, 12.5),
              QStringLiteral("05 Jun 2021 - 3 Bottles added at 12.50 [Total 37.50]\r\n"));
    EXPECT_EQ(IOCellarStockNoteText(4, 3, date, 12.5), IOCellarStockNoteText(1, 3, date, 12.5));
    EXPECT_EQ(IOCellarStockNoteText(2, 5, date, 20),
              QStringLiteral("05 Jun 2021 - 1 Bottle Zurodoz - Stock is 5 valued at 20.00 [Total 100.00]\r\n"));
    EXPECT_EQ(IOCellarStockNoteText(3, 0, date, 0),
              QStringLiteral("05 Jun 2021 - Record Modified - Stock is 0 valued at 0.00 [Total 0.00]\r\n"));
    // A kind without a text of its own gives an empty note.
    EXPECT_EQ(IOCellarStockNoteText(5, 3, date, 12.5), QString());

    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    IOCellarSetWineLogText(QString(), r, QStringLiteral("line \\ one\r\n"));
    EXPECT_EQ(IOCellarWineLogText(QString(), r), QStringLiteral("line \\ one\r\n"));
}

// Empty means no stock, even with winery and label filled in. Of the stocks 0, 4, 0, 0 the last
// two records go, and the search stops at the 4.
TEST_F(Texts, EmptyRecordsAreDroppedFromTheEndOnly)
{
    const int stocks[] = {0, 4, 0, 0};
    for (int stock : stocks) {
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QString::number(stock));
        Set(r, 180, QString::number(stock));
        AddLines({r});
    }
    // Starts at a value that is no record number, so the 2 below must come from the call.
    int number = -1;
    TCellar last;
    IOCellarRemoveEmptyLastRecords(number, last);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(Get(last, 180), QStringLiteral("4"));
    EXPECT_EQ(IOCellarRecordCount(QString(), last), 2) << "the empty first record stays";
    EXPECT_TRUE(IOCellarIsDirty());
}
