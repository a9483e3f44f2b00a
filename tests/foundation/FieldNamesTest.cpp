/*
 * Verifies the table of field names and the functions that translate between field numbers, names
 * and the captions a user gives to the user fields. Numbers are the stable identity; names may
 * carry a "2005" prefix, and captions can stand in for names in lookups. The fixture resets the
 * captions before each test because they are global and change the result of many lookups. The
 * last test checks the ready-made column lists that are built from those numbers.
 */
#include "foundation/FieldNames.h"
#include "QtPrinters.h"

#include "foundation/Ini.h"
#include "platform/DialogService.h"

#include <gtest/gtest.h>

namespace
{

class FieldNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitUserFieldLabels(); }
};

// Builds the expected list from numbers through the same name table, so the tests fix which fields
// a list holds and in what order, not their spelling. An empty first name makes the result start
// with a comma, as some of the lists do.
QString csvOfNames(std::initializer_list<int> numbers, bool emptyFirst)
{
    QStringList names;
    if (emptyFirst) names << QString();
    for (int n : numbers)
        names << InitFieldNameOfIndex(TFieldNumber(n));
    return names.join(QLatin1Char(','));
}

} // namespace

TEST_F(FieldNamesTest, TableHas275NamesEndingWithTheSentinel)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    // Building the table also checks it and reports a mismatch in a dialog, so an empty script
    // proves that count and order agree.
    InitBuildFieldNames();
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "a correct table reports nothing";
    const QStringList &names = InitFieldNames();
    // Stops the test on a wrong count, because the fixed positions read below could otherwise lie
    // outside the list.
    ASSERT_EQ(names.size(), kFieldNameCount);
    EXPECT_EQ(names.last(), QStringLiteral("end-names"));
    EXPECT_EQ(names.at(0), QStringLiteral("Vintage"));
    EXPECT_EQ(names.at(114), QString::fromUtf8("Vinoté Number"));
    EXPECT_EQ(names.at(167), QStringLiteral("2005Record ID"));
    EXPECT_EQ(names.at(250), QStringLiteral("Rack Row-Column"));
    EXPECT_EQ(names.at(273), QStringLiteral("Average Rating"));
    for (int n : {241, 242, 243})
        EXPECT_FALSE(names.at(n).isEmpty()) << n;
}

TEST_F(FieldNamesTest, NameOfIndexOutOfRangeIsEmpty)
{
    EXPECT_EQ(InitFieldNameOfIndex(274_fn), QStringLiteral("end-names"));
    // 274 is the sentinel and the last valid number, so 275 is the first one out of range; like
    // None it gives an empty string.
    EXPECT_EQ(InitFieldNameOfIndex(275_fn), QString());
    EXPECT_EQ(InitFieldNameOfIndex(TFieldNumber::None), QString());
}

TEST_F(FieldNamesTest, IndexOfName)
{
    // The search ignores case and accepts a name without its "2005" prefix, so "Record ID" finds
    // entry 167. Captions count as well: "location" leads to 16 and "bottle size" to 13, the
    // fields behind the default captions of user fields 1 and 2. Unknown and empty names give -1.
    const struct {
        const char *name;
        int number;
    } rows[] = {
        {"merit", 70},
        {"MERIT", 70},
        {"Vintage", 0},
        {"Record ID", 167},
        {"2005Record ID", 167},
        {"notes", 15},
        {"Rating", 103},
        {"User Field 7", 189},
        {"location", 16},
        {"bottle size", 13},
        {"end-names", 274},
        {"no such field", -1},
        {"", -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FieldNumberValue(InitFieldIndexOfName(QString::fromLatin1(r.name))), r.number) << r.name;
}

TEST_F(FieldNamesTest, ExactIndexIsCaseSensitiveAndKeepsMeritAt2)
{
    // "Merit" occurs at two numbers. The exact search returns 2, whereas the tolerant search in
    // the test above returns 70, so the two functions cannot be swapped. The prefix remains
    // optional even here, as "Record ID" shows.
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfNameExact(QStringLiteral("Merit"))), 2);
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfNameExact(QStringLiteral("merit"))), -1);
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfNameExact(QStringLiteral("Record ID"))), 167);
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfNameExact(QString())), -1);
}

TEST_F(FieldNamesTest, UserCaptionsNameTheirFields)
{
    // Captions are counted from 0, with the ten user fields first and the notes after them: index
    // 2 belongs to User Field 3 and index 10 to User Notes 1.
    IniCellar().UserFieldCaptions[2] = QStringLiteral("Cost");
    IniCellar().UserFieldCaptions[10] = QStringLiteral("Tasting");
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfName(QStringLiteral("Cost"))), 24);
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfName(QStringLiteral("cost"))), 24);
    // User Field 3 exists under two numbers, 24 and 185, and both show the same caption. Searching
    // by caption returns 24.
    EXPECT_EQ(InitFieldCaptionOfIndex(185_fn), QStringLiteral("Cost"));
    EXPECT_EQ(InitFieldCaptionOfIndex(24_fn), QStringLiteral("Cost"));
    EXPECT_EQ(InitFieldCaptionOfIndex(0_fn), QStringLiteral("Vintage"));
    EXPECT_EQ(InitFieldNameOfCaption(QStringLiteral("COST")), QStringLiteral("User Field 3"));
    EXPECT_EQ(InitFieldNameOfCaption(QStringLiteral("Tasting")), QStringLiteral("2005User Notes 1"));
    EXPECT_EQ(InitFieldNameOfCaption(QStringLiteral("Winery")), QStringLiteral("Winery"));
    EXPECT_EQ(InitFieldCaptionOfName(QStringLiteral("User Field 3")), QStringLiteral("Cost"));
    // Only a complete field name is translated; a text that merely contains a caption is returned
    // unchanged.
    EXPECT_EQ(InitFieldCaptionOfName(QStringLiteral("Text:Cost")), QStringLiteral("Text:Cost"));
    EXPECT_EQ(FieldNumberValue(InitFieldIndexOfName(QStringLiteral("Tasting"))), 196);
}

TEST_F(FieldNamesTest, DecorationsAndPlainNames)
{
    IniCellar().UserFieldCaptions[6] = QStringLiteral("Shelf");
    // The prefix is removed and the caption added in brackets. Names outside the user fields lose
    // just the prefix, and "User Field 12" gets no brackets because there are only ten such
    // fields.
    EXPECT_EQ(InitFieldDecoratedName(QStringLiteral("2005User Field 7")), QStringLiteral("User Field 7 (Shelf)"));
    EXPECT_EQ(InitFieldDecoratedName(QStringLiteral("User Field 1")), QStringLiteral("User Field 1 (Location)"));
    EXPECT_EQ(InitFieldDecoratedName(QStringLiteral("User Notes 2")), QStringLiteral("User Notes 2 (User Notes 2)"));
    EXPECT_EQ(InitFieldDecoratedName(QStringLiteral("User Field 12")), QStringLiteral("User Field 12"));
    EXPECT_EQ(InitFieldDecoratedName(QStringLiteral("2005Winery")), QStringLiteral("Winery"));
    EXPECT_EQ(InitFieldDecorate(13_fn), QStringLiteral("User Field 2 (Bottle Size)"));
    // Decorating by number treats the two numbers of a user field differently: 13 gets its
    // caption, while 183 gives the bare name.
    EXPECT_EQ(InitFieldDecorate(183_fn), QStringLiteral("User Field 1"));
    EXPECT_EQ(InitFieldDecorate(196_fn), QStringLiteral("User Notes 1 (User Notes 1)"));

    // Removes the bracketed caption. The number must be kept whole, or User Field 10 would be
    // taken for User Field 1.
    EXPECT_EQ(InitFieldPlainUserName(QStringLiteral("User Field 10 (Cost)")), QStringLiteral("User Field 10"));
    EXPECT_EQ(InitFieldPlainUserName(QStringLiteral("User Field 1 (Location)")), QStringLiteral("User Field 1"));
    EXPECT_EQ(InitFieldPlainUserName(QStringLiteral("Winery")), QStringLiteral("Winery"));

    // The list goes to plain names and back to captions in place. "Location" becomes "User Field
    // 1" and returns as "Location"; the empty first entry must survive both steps so that the
    // columns keep their positions.
    QStringList columns{QString(), QStringLiteral("Location"), QStringLiteral("User Field 7 (Shelf)"),
                        QStringLiteral("Winery")};
    InitListPlainFieldNames(columns);
    EXPECT_EQ(columns, (QStringList{QString(), QStringLiteral("User Field 1"), QStringLiteral("User Field 7"),
                                    QStringLiteral("Winery")}));
    InitListFieldCaptions(columns);
    EXPECT_EQ(columns,
              (QStringList{QString(), QStringLiteral("Location"), QStringLiteral("Shelf"), QStringLiteral("Winery")}));
}

TEST_F(FieldNamesTest, DerivedLists)
{
    const TFieldLists &l = InitFieldLists();
    EXPECT_EQ(l.DefaultCellarColumns, csvOfNames({0, 1, 2, 3, 4, 5, 6, 7, 8, 250}, true));
    EXPECT_EQ(l.DefaultAddWineColumns, csvOfNames({0, 1, 2, 3, 4, 5, 6, 7, 35}, false));
    EXPECT_EQ(l.TagFields, csvOfNames({11, 211, 23, 16, 13, 24, 77, 78, 79, 189, 190, 191, 192}, true));
    EXPECT_EQ(l.ReportColumnPresets[0], csvOfNames({4, 5, 0, 18, 8}, false));
    // Field 23 appears twice on purpose; the list must not drop duplicates.
    EXPECT_EQ(l.ReportColumnPresets[2], csvOfNames({23, 0, 1, 4, 5, 6, 23}, false));
    EXPECT_TRUE(l.SelectableFields.startsWith(QStringLiteral(",2005%Alcohol,Actual Cost,Barcode,")));
    EXPECT_TRUE(l.FilterFields.endsWith(QStringLiteral(",Wine Name,Wine Type")));

    // None has two roles here. At the front it produces the empty first entry, and later it ends
    // the list, so field 6 after it is left out.
    const TFieldNumber numbers[] = {TFieldNumber::None, 4_fn, 5_fn, TFieldNumber::None, 6_fn};
    EXPECT_EQ(InitFieldListOfIndexes(numbers), QStringLiteral(",Winery,Label"));
}
