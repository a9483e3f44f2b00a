/*
 * Checks the decisions behind the main window as plain functions, without building a form. Tables
 * of inputs and expected results cover the tool buttons, the refused cellar names and the maturity
 * legends, while the recent-cellars list is built up step by step. MainToolButtonStates takes one
 * struct of inputs and returns the captions and enabled flags together, so a test sets only the
 * inputs it cares about and leaves the rest at their defaults.
 */
#include "mainwindow/MainWindowState.h"

#include "mainwindow/DoMain.h"
#include "store/IOCellarColours.h"

#include <gtest/gtest.h>

namespace
{

TEST(MainWindowStateTest, TheActionButtonsFollowThePageTheCellarPageStateAndReadOnlyMode)
{
    // State 2 shows Update and state 1 with no stock shows Delete; the other Cellar rows show
    // BroskOrModify. Read-only mode does not change which button is shown: it turns off Brosk but
    // leaves Update enabled. Off the Cellar page no action button is shown, the caption is empty
    // and both flags are off, even for state 2 with stock.
    struct Row {
        const char *what;
        int page;
        int state;
        int stock;
        bool globalReadOnly;
        TActionButton shown;
        const char *caption; // of SpeedButtonBroskOrModify
        bool broskEnabled;
        bool updateEnabled;
    } rows[] = {
        {"no wine shown", kPageCellar, 0, 3, false, TActionButton::BroskOrModify, "   Brosk", false, false},
        {"a wine shown", kPageCellar, 1, 3, false, TActionButton::BroskOrModify, "   Brosk", true, true},
        {"a wine without stock", kPageCellar, 1, 0, false, TActionButton::Delete, "   Brosk", true, true},
        {"the wine edited", kPageCellar, 2, 3, false, TActionButton::Update, "   Brosk", true, true},
        {"just sorted", kPageCellar, 3, 3, false, TActionButton::BroskOrModify, "   Brosk", true, true},
        {"read-only, a wine shown", kPageCellar, 1, 3, true, TActionButton::BroskOrModify, "   Brosk", false, true},
        {"read-only, edited", kPageCellar, 2, 3, true, TActionButton::Update, "   Brosk", false, true},
        {"read-only, no stock", kPageCellar, 1, 0, true, TActionButton::Delete, "   Brosk", false, true},
        {"Search page", kPageSearch, 1, 3, false, TActionButton::None, "", false, false},
        {"Add-Wine page", kPageAddWine, 2, 3, false, TActionButton::None, "", false, false},
    };
    for (const Row &row : rows) {
        TToolButtonInputs in;
        in.page = row.page;
        in.cellarState = row.state;
        in.cellarStock = row.stock;
        in.globalReadOnly = row.globalReadOnly;
        const TToolButtonStates s = MainToolButtonStates(in);
        EXPECT_EQ(s.shown, row.shown) << row.what;
        EXPECT_EQ(s.broskCaption, QString::fromLatin1(row.caption)) << row.what;
        EXPECT_EQ(s.broskEnabled, row.broskEnabled) << row.what;
        EXPECT_EQ(s.updateEnabled, row.updateEnabled) << row.what;
        // The New button depends on read-only mode alone, so it stays enabled on each page and in
        // each state listed without it, even with no wine shown.
        EXPECT_EQ(s.newEnabled, !row.globalReadOnly) << row.what;
    }
}

TEST(MainWindowStateTest, TheAddButtonReadsAddOrNextAndIsOffInReadOnlyMode)
{
    // The same tag means different things by page: "Y" gives Next on the Search page and "N" gives
    // Next on the Add-Wine page. A tag starting with D gives Add on both, and the Cellar page
    // reads Add for either letter.
    struct Row {
        int page;
        const char *tagEnable;
        const char *caption;
    } rows[] = {{kPageSearch, "DY", "Add"},  {kPageSearch, "DN", "Add"},  {kPageSearch, "Y", "Next"},
                {kPageAddWine, "N", "Next"}, {kPageAddWine, "DY", "Add"}, {kPageCellar, "Y", "Add"},
                {kPageCellar, "N", "Add"}};
    for (const Row &row : rows) {
        TToolButtonInputs in;
        in.page = row.page;
        in.tagEnable = QString::fromLatin1(row.tagEnable);
        EXPECT_EQ(MainToolButtonStates(in).addCaption, QString::fromLatin1(row.caption))
            << row.page << " " << row.tagEnable;
    }

    TToolButtonInputs in;
    in.page = kPageSearch;
    EXPECT_TRUE(MainToolButtonStates(in).addEnabled);
    in.globalReadOnly = true;
    EXPECT_FALSE(MainToolButtonStates(in).addEnabled);

    // On the Cellar page the Add button also needs a named record, which the Search page inputs
    // above did not.
    TToolButtonInputs cellar;
    cellar.page = kPageCellar;
    EXPECT_FALSE(MainToolButtonStates(cellar).addEnabled) << "nothing named on the Cellar page";
    cellar.cellarRecordNamed = true;
    EXPECT_TRUE(MainToolButtonStates(cellar).addEnabled);
    cellar.cellarReadOnly = true;
    EXPECT_FALSE(MainToolButtonStates(cellar).writeEnabled) << "a read-only cellar takes no barcodes or pictures";
}

TEST(MainWindowStateTest, RecentCellarsKeepTenNewestFirstWithoutDuplicatesOfAnyCase)
{
    QStringList recent;
    for (int i = 1; i <= 11; ++i)
        MainRecentCellarsInsert(recent, QStringLiteral("/c/Cellar %1.clr").arg(i));
    // Eleven inserts into a list of ten: number 11 is in front and number 1 has gone, so the last
    // entry is number 2.
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("/c/Cellar 11.clr"));
    EXPECT_EQ(recent.last(), QStringLiteral("/c/Cellar 2.clr")) << "the eleventh drops the oldest";

    // A name already listed in another case moves to the front with the new spelling. The old
    // entry is removed, so the size stays at 10 and nothing else drops off the end.
    MainRecentCellarsInsert(recent, QStringLiteral("/C/CELLAR 5.CLR"));
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("/C/CELLAR 5.CLR"));
    EXPECT_EQ(recent.filter(QStringLiteral("cellar 5"), Qt::CaseInsensitive).size(), 1);

    MainRecentCellarsInsert(recent, QString());
    EXPECT_EQ(recent.first(), QStringLiteral("/C/CELLAR 5.CLR")) << "an empty name changes nothing";
}

TEST(MainWindowStateTest, LogFilesAndBackupCsvFilesAreNotCellars)
{
    // "Backup of" is matched in any case, but a file named just Backup is accepted. The text
    // ".csv" is refused anywhere in the path, so a cellar inside a folder such as my.csv.folder is
    // refused despite its .clr ending.
    struct Row {
        const char *name;
        bool refused;
    } rows[] = {{"/home/u/Cellars/My Cellar.clr", false},
                {"/home/u/Cellars/My Cellar.log", true},
                {"/home/u/Backups/Backup of My Cellar.clr", true},
                {"/home/u/Backups/BACKUP OF My Cellar.clr", true},
                {"/home/u/Cellars/Export.CSV", true},
                {"/home/u/my.csv.folder/Mine.clr", true},
                {"/home/u/Cellars/Backup.clr", false}};
    for (const Row &row : rows)
        EXPECT_EQ(MainIsRefusedCellarName(QString::fromLatin1(row.name)), row.refused) << row.name;

    // The prefix goes on the file name, not the folder, and is not added twice: a name that
    // already starts with it in any case comes back unchanged.
    EXPECT_EQ(MainWebCellarName(QStringLiteral("/Data/Shared.clr")), QStringLiteral("/Data/www.Shared.clr"));
    EXPECT_EQ(MainWebCellarName(QStringLiteral("/Data/WWW.Shared.clr")), QStringLiteral("/Data/WWW.Shared.clr"));
}

TEST(MainWindowStateTest, EachMaturityColourHasItsWordAndAnyOtherColourNone)
{
    // The last row is a colour outside the named set; it must give the same empty word, font
    // colour and swatch as kMaturityNone.
    struct Row {
        quint32 colour;
        const char *word;
        quint32 font;
        const char *swatch;
    } rows[] = {{kMaturityDrinkNow, "DRINK NOW", 0xFF000000u, "#00FF00"},
                {kMaturityYoung, "YOUNG", 0xFFFFFFFFu, "#4169E1"},
                {kMaturityImproving, "IMPROVING", 0xFFFFFFFFu, "#4CBB17"},
                {kMaturityMature, "MATURE", 0xFF000000u, "#FFA500"},
                {kMaturityAged, "AGED", 0xFFFFFFFFu, "#FF0000"},
                {kMaturityNone, "", kNoMaturityFontColour, "#FFFFFF"},
                {0xFF123456u, "", kNoMaturityFontColour, "#FFFFFF"}};
    for (const Row &row : rows) {
        const TMaturityLegend legend = MainMaturityLegend(row.colour);
        EXPECT_EQ(legend.word, QString::fromLatin1(row.word)) << std::hex << row.colour;
        EXPECT_EQ(legend.fontColour, row.font) << std::hex << row.colour;
        EXPECT_EQ(legend.swatch, QString::fromLatin1(row.swatch)) << std::hex << row.colour;
    }
}

} // namespace
