// The tag and rack wizard over a real cellar: tags from "Tag Next" that skip the tags in use, places in the
// allocation rack, and what reaches the caller's record, "Tag Next" and the rack lines, with and without a
// dialog.
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "racks/RackView.h"

#include "store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"

#include <gtest/gtest.h>

namespace
{

// Writes a small cellar to disk and opens it for each test, so the wizard finds used tags and
// taken places in stored records and not in prepared run state.
class TagWizard : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        // A wine tagged 0007 and 0008, its first bottle in the top left place of the 3 x 2 rack "Cave".
        TCellar used = wine(QStringLiteral("Alpha"), QStringLiteral("Old"), QStringLiteral("Shiraz"), 2);
        IOCellarSetFieldText(QString(), used, 203_fn, 0, QStringLiteral("0007;0008"));
        IOCellarSetFieldText(QString(), used, 204_fn, 0, QStringLiteral("Cave"));
        IOCellarSetFieldText(QString(), used, 205_fn, 0, QStringLiteral("1"));
        IOCellarSetFieldText(QString(), used, 206_fn, 0, QStringLiteral("1"));
        TCellarFile file;
        file.recordLines = QStringList{titleLine(), line(used, 1)};
        file.racks = QStringList{QStringLiteral("Cave,\"ooo,ooo\"")};
        const QString path = UtilFolders().DataDir + QStringLiteral("wizard.clr");
        ASSERT_TRUE(IOCellarWriteCellarFile(path, file));
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        // The starting point for the tests: a tag for each bottle, and places given out from the
        // top of "Cave". The counter is put on 0007, a tag Alpha already has, so the first tag to
        // hand out is 0009.
        TIniProgram &p = IniProgram();
        p.TagEnable = QStringLiteral("Y");
        p.TagNext = QStringLiteral("0007");
        p.TagPerBottle = QStringLiteral("Y");
        p.RackAllocation = QStringLiteral("YT");
        p.RackAllocationName = QStringLiteral("Cave");
    }

    static TCellar newWine(int stock)
    {
        return wine(QStringLiteral("Beta"), QStringLiteral("New"), QStringLiteral("Merlot"), stock);
    }
    // Takes the record by value, since the getter wants one it may change and some callers pass a
    // const record.
    static QString field(TCellar r, TFieldNumber n) { return IOCellarGetFieldText(QString(), r, n, 0); }
    // Runs the wizard with an empty caption. The result tells whether the run counts as OK; tags
    // and places come back in r.
    static bool addOrModify(TCellar &r, int added)
    {
        return TagEditTags(QString(), r, 0, 21, 2, kTagModeAddOrModify, added, QString());
    }
    // Reads the rack line and not the view, so it shows only what has been written back. It takes
    // the row first, the other way round from the view's cells.
    static QChar placeInCave(int row, int column)
    {
        TCellarRack rack;
        rack.CSV2Rack(RackLineOfName(QStringLiteral("Cave")));
        return rack.GetRowCol(row, column);
    }
};

// Alpha holds the first place of the top row, which leaves columns 2 and 3 for the two bottles.
// The record gets both lists, but it is not stored here, so "Cave" still shows the place as free.
TEST_F(TagWizard, AnAddGetsTagsThatSkipThoseInUseAndTheFirstFreePlacesOfTheAllocationRack)
{
    TCellar r = newWine(2);
    EXPECT_TRUE(addOrModify(r, 2));

    EXPECT_EQ(field(r, 203_fn), QStringLiteral("0009;0010"));
    EXPECT_EQ(field(r, 204_fn), QStringLiteral("Cave;Cave"));
    EXPECT_EQ(field(r, 205_fn), QStringLiteral("2;3")) << "the top row first, its taken place passed over";
    EXPECT_EQ(field(r, 206_fn), QStringLiteral("1;1"));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("0011"));
    EXPECT_EQ(TagRun().tagNextAtOpen, QStringLiteral("0007")) << "kept for the undo of what the caller writes";
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(placeInCave(1, 2), kRackPlaceFree) << "the rack lines follow the stored records only";

    // The first wine was never stored, so only the counter can keep its tags from being given out
    // twice.
    TCellar next = newWine(1);
    EXPECT_TRUE(addOrModify(next, 1));
    EXPECT_EQ(field(next, 203_fn), QStringLiteral("0011")) << "the counter moved on";
}

TEST_F(TagWizard, WhatTheSettingsDoNotMakeAutomaticStaysAsItWasAndTheRunStillCountsAsOk)
{
    struct Case {
        const char *shows;
        const char *tagEnable;
        const char *rackAllocation;
        int stock;
        const char *tags;
        const char *columns;
        const char *tagNext;
        bool tooMany;
    };
    // Tags and places are switched separately: turning one off leaves the other working, and the
    // counter moves only when tags are handed out. The bottom fill starts at column 1, as Alpha
    // lies in the top row. With 151 bottles neither part is done, the user gets a message, and the
    // run still returns true.
    const Case cases[] = {
        {"tags off", "DN", "YT", 2, "", "2;3", "0007", false},
        {"tags typed by hand", "N", "YT", 2, "", "2;3", "0007", false},
        {"places chosen by hand", "Y", "NT", 2, "0009;0010", "", "0011", false},
        {"bottles placed from the bottom", "Y", "YB", 2, "0009;0010", "1;2", "0011", false},
        {"more bottles than the wizard allocates", "Y", "YT", 151, "", "", "0007", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        IniProgram().TagEnable = QString::fromLatin1(c.tagEnable);
        IniProgram().RackAllocation = QString::fromLatin1(c.rackAllocation);
        // Cases that hand out tags leave the counter at 0011, so it has to go back before each
        // one.
        IniProgram().TagNext = QStringLiteral("0007");
        dialogs.clear();
        TCellar r = newWine(c.stock);
        EXPECT_TRUE(addOrModify(r, c.stock));
        EXPECT_EQ(field(r, 203_fn), QString::fromLatin1(c.tags));
        EXPECT_EQ(field(r, 205_fn), QString::fromLatin1(c.columns));
        EXPECT_EQ(IniProgram().TagNext, QString::fromLatin1(c.tagNext));
        EXPECT_EQ(asked(QStringLiteral("You cannot auto-allocate more than 150 bottles per record")), c.tooMany);
    }
}

TEST_F(TagWizard, ADialogSeesTheAutomaticResultAndOnlyItsOkWritesItBack)
{
    QString seen;
    bool answer = false;
    bool nested = true;
    TTagWizardDialog dialog;
    // The dialog opens after the automatic part, so the run's record already holds the new tags
    // while the caller's is still untouched. The variables are captured by reference, which lets
    // the test change the answer between two runs.
    dialog.ShowDialog = [&](const TTagWizardCall &call) {
        seen = field(TagRun().record, 203_fn) + QLatin1Char('|') + call.caption;
        TCellar other = newWine(1);
        // The run state is shared, so a second run would overwrite the record the open dialog is
        // working on. It is refused by returning false.
        nested = addOrModify(other, 1);
        // The user makes the bottom left place unavailable.
        RackLeftView().setCell(1, 2, kRackCellUnavailable);
        RackLeftView().Modified = true;
        return answer;
    };
    // The dialog is in use until this object goes out of scope, so it covers both runs below.
    TTagWizardDialogSeam::Scoped scoped(&dialog);

    TCellar r = newWine(2);
    const TCellar before = r;
    EXPECT_FALSE(TagEditTags(QString(), r, 0, 0, 2, kTagModeAddOrModify, 2, QStringLiteral("Saved on OK")));
    EXPECT_EQ(seen, QStringLiteral("0009;0010|Saved on OK"));
    EXPECT_FALSE(nested) << "a second run while one is open is refused";
    EXPECT_EQ(r, before) << "Cancel";
    // The tags shown were already counted, so Cancel has to leave the counter where it was before
    // the run. If it did not, each cancelled dialog would use up two tags.
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("0007"));
    EXPECT_EQ(placeInCave(2, 1), kRackPlaceFree);

    // The same run again, now ending with OK. It hands out 0009 and 0010 once more, which shows
    // that the cancelled run kept nothing back.
    answer = true;
    EXPECT_TRUE(addOrModify(r, 2));
    EXPECT_EQ(field(r, 203_fn), QStringLiteral("0009;0010"));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("0011"));
    // Row 2, column 1 here is the cell the dialog set as column 1, row 2.
    EXPECT_EQ(placeInCave(2, 1), kRackPlaceNone) << "the racks edited are written back, and kept by the save";
    EXPECT_FALSE(TagRun().running);
}

// With one bottle in stock there is no choice to make. With two placed bottles someone has to say
// which one goes, and without a dialog nobody can, so the run returns false with a message.
TEST_F(TagWizard, WithoutADialogATakeOutIsRefusedOnlyWhenTheBottleWouldHaveToBePicked)
{
    struct Case {
        const char *shows;
        int stock;
        bool ok;
    };
    const Case cases[] = {
        {"the one bottle is the one taken out", 1, true},
        {"one of two placed bottles", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        dialogs.clear();
        TCellar r = newWine(c.stock);
        // Both cases get two places. With a stock of 1 the second entry has no bottle, and it does
        // not turn the take-out into a choice.
        IOCellarSetFieldText(QString(), r, 204_fn, 0, QStringLiteral("Cave;Cave"));
        IOCellarSetFieldText(QString(), r, 205_fn, 0, QStringLiteral("1;2"));
        IOCellarSetFieldText(QString(), r, 206_fn, 0, QStringLiteral("2;2"));
        const TCellar before = r;
        EXPECT_EQ(TagEditTags(QString(), r, 0, 0, 35, kTagModeTakeOut, 0, QString()), c.ok);
        EXPECT_EQ(field(r, 203_fn), field(before, 203_fn)) << "a take-out hands out no tags";
        // The wizard does not lower the stock, even when the take-out is accepted.
        EXPECT_EQ(r.CellarData.nwQty, c.stock);
        EXPECT_EQ(asked(QStringLiteral("Tag and Rack Wizard")), !c.ok);
    }
}

TEST_F(TagWizard, TheSampleCellarsRunShowsNoDialogAndStillTakesTheAutomaticResult)
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    TCellar r = newWine(2);
    EXPECT_TRUE(TagEditTags(QString(), r, 0, 2, 2, kTagModeAddOrModify, 0, QString()));
    EXPECT_EQ(field(r, 203_fn), QStringLiteral("0009;0010"));
    EXPECT_EQ(field(r, 205_fn), QStringLiteral("2;3"));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("0011"));
    EXPECT_EQ(ConfirmReminderFlag(2), QLatin1Char('N'));
    // The settings are held outside the fixture, so the switch is taken back for whatever runs
    // next.
    IniProgram().CreateSampleCellar.clear();
}

} // namespace
