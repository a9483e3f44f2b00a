/*
 * Drives the sort feature through its dialog model and the flat string list that holds a sort
 * order: the mode first, then a name and a direction for each key. Tests script an answer built
 * from such a list, run the dialog, then look at the rewritten list, the re-sort entries in the
 * program settings or the order of the cellar's rows. An answer has to be registered before the
 * dialog runs. The cellar tests write a real file, open it, sort it and close it again for each
 * case.
 */
#include "CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "store/SortBy.h"

namespace
{

// Key k, counted from 0, has its name at item 1 + 2k and its direction at 2 + 2k. Nothing is
// padded, so a test can pass a list that is cut short or ends in a name without a direction.
QStringList sortSpec(const QString &mode, std::initializer_list<const char *> keys)
{
    QStringList list{mode};
    for (const char *item : keys)
        list << QString::fromUtf8(item);
    return list;
}

class SortByTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        InitUserFieldLabels();
        // The tests count the entries and expect the box to start ticked, so both settings begin
        // from a known state.
        IniProgram().ReSortBy.clear();
        IniProgram().ReSortAddToList = QStringLiteral("Y");
    }

    static QStringList wineries()
    {
        QStringList names;
        const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
        // Rows count from 1, so the loop includes the count itself.
        for (int row = 1; row <= count; ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            names << r.WineData.Text.sWinery;
        }
        return names;
    }

    // Answers the sort dialog with OK after the edit.
    void answerOk(const QString &title, const QStringList &list, const std::function<void(TSortDialogModel &)> &edit)
    {
        // The answer is a whole model, not a set of changes. Building it from the same title and
        // list as the dialog under test means the edit has to touch only what the user would
        // change.
        TSortDialogModel model = SortByDialogModel(title, list);
        edit(model);
        dialogs.answerForm(kSortDialogForm, platform::mrOk, model);
    }
};

TEST_F(SortByTest, SpecItemsReadUpAsEmptyAndMissingItemsAsEmpty)
{
    const QStringList list = sortSpec(QStringLiteral("Always"), {"Winery", "Up", "Vintage", "Down", "", "Sideways"});
    struct Case {
        int n;
        QString expected;
    };
    // The list has items 0 to 6. Item 2 is "Up" and reads as empty, while "Down" and the unknown
    // "Sideways" come back as they are. Items 7, 13 and -1 lie outside the list and also read as
    // empty.
    for (const Case &c : {Case{0, "Always"}, Case{1, "Winery"}, Case{2, ""}, Case{4, "Down"}, Case{6, "Sideways"},
                          Case{7, ""}, Case{13, ""}, Case{-1, ""}})
        EXPECT_EQ(SortSpecItem(list, c.n), c.expected) << c.n;
}

TEST_F(SortByTest, ReSortEntriesReadAsFieldsWithTheirDirections)
{
    // The first entry has an empty key between two used ones, which is skipped without ending the
    // description. The second has directions but no names, so nothing is left to describe. In the
    // third, "Sideways" reads as "Up", and "Stock" is the last item with no direction after it.
    IniProgram().ReSortBy = {StrListToCSV(sortSpec(QString(), {"Winery", "Up", "", "Down", "Vintage", "Down"})),
                             StrListToCSV(sortSpec(QStringLiteral("Always"), {"", "Up", "", "Down"})),
                             StrListToCSV(sortSpec(QString(), {"Region", "Sideways", "Stock"}))};
    EXPECT_EQ(SortByDescription(0), QStringLiteral("Winery (Up), Vintage (Down)"));
    EXPECT_EQ(SortByDescription(1), QString());
    // A name without its direction item is not read.
    EXPECT_EQ(SortByDescription(2), QStringLiteral("Region (Up)"));
    // Only entries 0 to 2 exist; an index past them gives an empty text.
    EXPECT_EQ(SortByDescription(3), QString());
}

TEST_F(SortByTest, TheDialogOpensOnTheSortList)
{
    const QStringList list = sortSpec(QString(), {"User Field 1", "Down", "Winery", "Sideways"});
    TSortDialogModel model = SortByDialogModel(QString(), list);
    // An empty mode in the list is shown as "Now"; the OK test below checks the way back.
    EXPECT_EQ(model.applyMode, QStringLiteral("Now"));
    EXPECT_EQ(model.firstKeyCaption, QStringLiteral("Sort Cellar by"));
    EXPECT_TRUE(model.helpVisible);
    EXPECT_FALSE(model.alwaysSortVisible);
    EXPECT_TRUE(model.applySortVisible);
    // The list holds the bare field name, and the model adds the user's caption in brackets. This
    // relies on the labels set up in SetUp.
    EXPECT_EQ(model.keyFields[0], QStringLiteral("User Field 1 (Location)"));
    EXPECT_EQ(model.keyFields[1], QStringLiteral("Winery"));
    EXPECT_EQ(model.keyFields[2], QString());
    // Only "Down" opens as descending.
    EXPECT_FALSE(model.ascending[0]);
    EXPECT_TRUE(model.ascending[1]);
    ASSERT_FALSE(model.fieldItems.isEmpty());
    EXPECT_EQ(model.fieldItems.first(), QString());
    EXPECT_TRUE(model.fieldItems.contains(QStringLiteral("%Alcohol")));
    EXPECT_TRUE(model.fieldItems.filter(QStringLiteral("2005")).isEmpty());

    // A title replaces the default caption and hides the help. A mode the dialog does not know is
    // kept, and stands last among the choices instead of being lost.
    const TSortDialogModel report = SortByDialogModel(QStringLiteral("Sort Report by"), sortSpec("Odd mode", {}));
    EXPECT_EQ(report.firstKeyCaption, QStringLiteral("Sort Report by"));
    EXPECT_FALSE(report.helpVisible);
    EXPECT_EQ(report.applyMode, QStringLiteral("Odd mode"));
    EXPECT_EQ(report.applyItems.last(), QStringLiteral("Odd mode"));
}

TEST_F(SortByTest, OkRewritesTheListWithThirteenItems)
{
    QStringList list = sortSpec(QStringLiteral("Always"), {"Winery", "Down"});
    answerOk(QStringLiteral("Sort Report by"), list, [](TSortDialogModel &m) {
        m.applyMode = QStringLiteral("Now");
        m.keyFields[1] = QStringLiteral("User Field 2 (Bottle Size)");
        m.ascending[1] = false;
    });
    ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Report by"), list));
    // Thirteen items are the mode and six pairs. The three-item list grows to that size: "Now" is
    // stored as an empty mode, the caption "(Bottle Size)" is cut off again, and the four unused
    // keys become an empty name with "Up".
    EXPECT_EQ(list,
              sortSpec(QString(), {"Winery", "Down", "User Field 2", "Down", "", "Up", "", "Up", "", "Up", "", "Up"}));

    const QStringList before = list;
    // The cancelled answer carries an empty model, so a list that stays equal shows that nothing
    // of the model was taken over.
    dialogs.answerForm(kSortDialogForm, platform::mrCancel, SortByDialogModel(QString(), sortSpec(QString(), {})));
    EXPECT_FALSE(SortByDialog(QStringLiteral("Sort Report by"), list));
    EXPECT_EQ(list, before);
}

TEST_F(SortByTest, TheReSortListTakesEachSortListOnceAndHoldsNineAtMost)
{
    QStringList list = sortSpec(QString(), {"Winery", "Up"});
    // The first OK rewrites the list to its full length and records it. The second gives the same
    // list, which must not be added again.
    for (int round = 0; round < 2; ++round) {
        answerOk(QStringLiteral("Sort Tags by"), list, [](TSortDialogModel &) {});
        ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Tags by"), list));
    }
    ASSERT_EQ(IniProgram().ReSortBy.size(), 1);
    EXPECT_EQ(IniProgram().ReSortBy.at(0), StrListToCSV(list));
    EXPECT_EQ(IniProgram().ReSortAddToList, QStringLiteral("Y"));

    // Unticked, the box's setting goes to "N" and the next dialog opens unticked.
    answerOk(QStringLiteral("Sort Tags by"), list, [](TSortDialogModel &m) { m.reSortChecked = false; });
    ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Tags by"), list));
    EXPECT_EQ(IniProgram().ReSortAddToList, QStringLiteral("N"));
    EXPECT_FALSE(SortByDialogModel(QString(), list).reSortChecked);

    IniProgram().ReSortAddToList = QStringLiteral("Y");
    // Filler entries bring the list to its limit of nine.
    while (IniProgram().ReSortBy.size() < 9)
        IniProgram().ReSortBy << QStringLiteral("entry %1").arg(IniProgram().ReSortBy.size());
    const TSortDialogModel full = SortByDialogModel(QString(), list);
    // A full list disables and unticks the box even though the setting is "Y".
    EXPECT_FALSE(full.reSortEnabled);
    EXPECT_FALSE(full.reSortChecked);
    dialogs.answerForm(kSortDialogForm, platform::mrOk, full);
    // This list is not among the nine entries, so an unchanged size comes from the limit and not
    // from the check for duplicates.
    list = sortSpec(QString(), {"Stock", "Down"});
    ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Tags by"), list));
    EXPECT_EQ(IniProgram().ReSortBy.size(), 9);
    EXPECT_EQ(IniProgram().ReSortAddToList, QStringLiteral("N"));
}

// The menu commands' counter keeps the dialog from opening while another command runs.
TEST_F(SortByTest, TheRunDialogOpensOnlyWhenNoMenuCommandRuns)
{
    QStringList list = sortSpec(QString(), {"Winery", "Up"});
    {
        // The guard holds the counter up until the inner block ends. No answer is scripted here,
        // and the empty record of questions shows that the dialog was never reached.
        TMainBusyGuard running(MainState().MainMenuCommandCounter);
        EXPECT_FALSE(SortByRunDialog(QStringLiteral("Sort Tags by"), list));
        EXPECT_TRUE(dialogs.asked().isEmpty());
    }
    answerOk(QStringLiteral("Sort Tags by"), list, [](TSortDialogModel &m) { m.ascending[0] = false; });
    EXPECT_TRUE(SortByRunDialog(QStringLiteral("Sort Tags by"), list));
    EXPECT_EQ(list.value(2), QStringLiteral("Down"));
    // The run must give the counter back, or later commands would find it still raised.
    EXPECT_EQ(MainState().MainMenuCommandCounter, 0);
}

TEST_F(SortByTest, ClearEmptiesEveryKeyAndSetsThemAscending)
{
    TSortDialogModel model = SortByDialogModel(QString(), sortSpec(QString(), {"Winery", "Down", "Stock", "Down"}));
    SortByClear(model);
    for (int k = 0; k < kSortDialogKeys; ++k) {
        EXPECT_EQ(model.keyFields[k], QString()) << k;
        EXPECT_TRUE(model.ascending[k]) << k;
    }
}

// Sorting the cellar: a mode is needed and the cellar must be writable; any direction but "Up" or empty
// sorts descending.
TEST_F(SortByTest, SortOrdersTheOpenCellarByTheSortList)
{
    struct Case {
        QString mode;
        const char *direction;
        bool readOnly;
        QStringList expected;
    };
    // The stored order 2, 3, 1 is neither ascending nor descending, so a sort that did not run
    // cannot pass for one that did.
    const QStringList stored{"Winery 2", "Winery 3", "Winery 1"};
    for (const Case &c : {Case{QStringLiteral("Y"), "Up", false, {"Winery 1", "Winery 2", "Winery 3"}},
                          Case{QStringLiteral("Y"), "Down", false, {"Winery 3", "Winery 2", "Winery 1"}},
                          Case{QStringLiteral("Y"), "Sideways", false, {"Winery 3", "Winery 2", "Winery 1"}},
                          Case{QString(), "Down", false, stored}, Case{QStringLiteral("Y"), "Down", true, stored}}) {
        SCOPED_TRACE(c.direction);
        QStringList lines;
        for (int i = 0; i < stored.size(); ++i)
            lines << line(wine(stored.at(i), QStringLiteral("L"), QStringLiteral("V")), i + 1);
        ASSERT_TRUE(CellarUserOpenCellar(writeCellarFile(QStringLiteral("sort.clr"), lines)));
        // Set after the open and taken back before the close, so that the forced state covers the
        // sort alone and does not reach the next case.
        IOCellarSetForcedReadOnly(c.readOnly);
        // The first key is empty on purpose: the sort has to pass over it and still use "Winery".
        Sort(c.mode, sortSpec(c.mode, {"", "Up", "Winery", c.direction}));
        EXPECT_EQ(wineries(), c.expected);
        IOCellarSetForcedReadOnly(false);
        IOCellarClose();
    }
}

// From the cellar's sort command (no title) OK sorts by "Sort By"; from a report's setup it does not.
TEST_F(SortByTest, OnlyTheCellarsOwnDialogSortsTheCellar)
{
    for (const QString &title : {QString(), QStringLiteral("Sort Report by")}) {
        QStringList lines;
        for (int i = 1; i <= 3; ++i)
            lines << line(wine(QStringLiteral("Winery %1").arg(i), QStringLiteral("L"), QStringLiteral("V")), i);
        ASSERT_TRUE(CellarUserOpenCellar(writeCellarFile(QStringLiteral("cellar.clr"), lines)));
        QStringList reportList;
        // Without a title the reference is the program's own "Sort By" list, so the dialog's
        // changes land in the settings the cellar is sorted by. With a title they stay in the
        // local list.
        QStringList &list = title.isEmpty() ? IniProgram().SortBy : reportList;
        list = sortSpec(QString(), {"Winery", "Up"});
        // The file is stored ascending and OK asks for descending, so the order of the rows tells
        // whether the cellar was sorted.
        answerOk(title, list, [](TSortDialogModel &m) { m.ascending[0] = false; });
        ASSERT_TRUE(SortByDialog(title, list));
        const QStringList ascending{"Winery 1", "Winery 2", "Winery 3"};
        const QStringList descending{"Winery 3", "Winery 2", "Winery 1"};
        EXPECT_EQ(wineries(), title.isEmpty() ? descending : ascending);
        IOCellarClose();
    }
}

} // namespace
