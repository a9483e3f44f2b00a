// Removing tag numbers and rack places from every bottle of the open cellar: the dialog's opening range,
// ranges given either way round, a cancelled question and the places of a range of one rack.
#include "racks/DoClearTags.h"
#include "racks/Rack.h"

#include "store/StoreFileTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Rows are added to the open cellar and read back as field text, while the queued dialog answers
// stand in for the user.
class ClearTags : public StoreCellarTest
{
protected:
    // The stock follows from the number of tags, one bottle for each: "12;A7" has one semicolon
    // and gives 2 bottles. The tags also go into the wine's name, which keeps the records of a
    // test apart. The result is the row to read back later.
    static int tagged(const QString &tags)
    {
        const int stock = int(tags.count(QLatin1Char(';'))) + 1;
        return addRecord(record({{170, QStringLiteral("Wine ") + tags}, {180, QString::number(stock)}, {203, tags}}));
    }
    // The record is read again on each call, so the text shows what the removal stored and not a
    // copy made before it.
    static QString stored(int row, int field)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return IOCellarGetFieldText(QString(), r, TFieldNumber(field), 0);
    }
};

TEST_F(ClearTags, TheRangeFiveToTwelveLeavesTheTagThatIsNoNumberAndThoseAbove)
{
    const int first = tagged(QStringLiteral("5"));
    const int second = tagged(QStringLiteral("12;A7"));
    const int third = tagged(QStringLiteral("20"));
    // The model is taken after the wines are added, because its bounds come from the tags in the
    // cellar: 5 is the lowest number and 20 the highest. A7 does not pull the lower bound down to
    // 0.
    TClearTagsModel model = ClearTagsDialogModel();
    EXPECT_EQ(model.tagFrom, QStringLiteral("5"));
    EXPECT_EQ(model.tagTo, QStringLiteral("20"));
    model.tagTo = QStringLiteral("12");
    // Answers are used up in order: the first goes to the question, the second to the message that
    // reports the removal.
    dialogs.answer(platform::mrOk).answer(platform::mrOk);

    ClearTagsRemoveRange(model);

    EXPECT_EQ(stored(first, 203), QString());
    // Only the matching tag leaves the list, and its separator goes with it.
    EXPECT_EQ(stored(second, 203), QStringLiteral("A7"));
    EXPECT_EQ(stored(third, 203), QStringLiteral("20"));
}

TEST_F(ClearTags, ACellarWithoutNumericTagsOpensOnTheWholeRangeWhichTakesEveryTag)
{
    // Neither tag is a number, so there is no lowest or highest to offer.
    const int row = tagged(QStringLiteral("A7;B8"));
    TClearTagsModel model = ClearTagsDialogModel();
    EXPECT_EQ(model.tagFrom, QStringLiteral("0"));
    EXPECT_EQ(model.tagTo, QStringLiteral("99999999"));
    dialogs.answer(platform::mrOk).answer(platform::mrOk);

    ClearTagsRemoveRange(model);

    EXPECT_EQ(stored(row, 203), QString()) << "tags that are no number count as 0";
}

TEST_F(ClearTags, BoundsTypedTheWrongWayRoundAreOrderedInTheQuestionAndTheRemoval)
{
    // One tag lies between the bounds and one above them. Taken as typed, from 20 to 10, the range
    // would hold no number and 15 would stay.
    const int row = tagged(QStringLiteral("15;25"));
    TClearTagsModel model;
    model.tagFrom = QStringLiteral("20");
    model.tagTo = QStringLiteral("10");
    dialogs.answer(platform::mrOk).answer(platform::mrOk);

    ClearTagsRemoveRange(model);

    ASSERT_EQ(dialogs.asked().size(), 2);
    // Both texts must name the smaller bound first, so that the user agrees to the range that is
    // really cleared.
    EXPECT_EQ(dialogs.asked().at(0).text,
              QStringLiteral("Are you sure you want to remove Tag Numbers betweeen 10 and 20 from bottles in this "
                             "cellar?"));
    EXPECT_EQ(dialogs.asked().at(1).text,
              QStringLiteral("Tag Numbers betweeen 10 and 20 have been removed from bottles in this cellar"));
    EXPECT_EQ(stored(row, 203), QStringLiteral("25"));
}

TEST_F(ClearTags, CancellingTheQuestionChangesNothing)
{
    const int row = tagged(QStringLiteral("5"));
    TClearTagsModel model;
    // A single answer is enough, since cancelling ends the removal before its closing message.
    dialogs.answer(platform::mrCancel);

    ClearTagsRemoveRange(model);

    EXPECT_EQ(stored(row, 203), QStringLiteral("5"));
    EXPECT_EQ(dialogs.asked().size(), 1) << "no message that tags were removed";
}

TEST_F(ClearTags, PlacesOfARangeOfAnAlphabeticRackAreClearedWithTheBoundsOrdered)
{
    // The lists run in parallel, one entry per bottle: field 203 holds the tags, 204 the rack
    // names, and 205 and 206 the place within the rack. The second bottle spells the rack in lower
    // case and must still be matched.
    const int row = addRecord(record({{170, QStringLiteral("Alpha")},
                                      {180, QStringLiteral("3")},
                                      {203, QStringLiteral("1;2;3")},
                                      {204, QStringLiteral("Door;door;Door")},
                                      {205, QStringLiteral("1;1;1")},
                                      {206, QStringLiteral("A;B;C")}}));
    // This bottle is in the same rack at D, outside the range A to B.
    const int outside = addRecord(record({{170, QStringLiteral("Beta")},
                                          {180, QStringLiteral("1")},
                                          {204, QStringLiteral("Door")},
                                          {205, QStringLiteral("1")},
                                          {206, QStringLiteral("D")}}));
    dialogs.answer(platform::mrOk).answer(platform::mrOk);

    ClearLocationsFromCellar(QStringLiteral("Door"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("1"),
                             QStringLiteral("1"));

    // A cleared entry keeps its separators, so the third bottle's rack name stays in third
    // position and still lines up with its tag.
    EXPECT_EQ(stored(row, 204), QStringLiteral(";;Door"));
    // The section from index 2 on is the third bottle's entry, and C is the third letter.
    EXPECT_EQ(RackLabelToIndex(stored(row, 206).section(QLatin1Char(';'), 2)), 3) << "row C stays";
    EXPECT_EQ(stored(row, 203), QStringLiteral("1;2;3")) << "tags stay";
    EXPECT_EQ(stored(outside, 204), QStringLiteral("Door"));
    EXPECT_EQ(dialogs.asked().at(1).text, QStringLiteral("1 rack locations removed from Door"));
}

TEST_F(ClearTags, AllRacksWithoutPlacedBottlesSaysSoAndMissingBoundsAreAskedFor)
{
    // The wine has stock but no rack fields, so there is no place to clear.
    addRecord(record({{170, QStringLiteral("Alpha")}, {180, QStringLiteral("1")}}));
    // The first two answers serve the question and the result for all racks, the third the message
    // about the missing bound.
    dialogs.answer(platform::mrOk).answer(platform::mrOk).answer(platform::mrOk);

    ClearLocationsAllRacks();
    // The empty first bound ends the call with a message; no question about removal comes before
    // it.
    ClearLocationsFromCellar(QStringLiteral("Door"), QString(), QStringLiteral("2"), QStringLiteral("1"),
                             QStringLiteral("1"));

    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked().at(1).text, QStringLiteral("No occupied rack locations found in ALL racks"));
    EXPECT_EQ(dialogs.asked().at(2).text, QStringLiteral("Please enter a range of Rack Locations to clear from Door"));
}

} // namespace
