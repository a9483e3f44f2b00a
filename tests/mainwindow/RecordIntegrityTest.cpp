// The Cellar and Add-Wine pages driven in the real window offscreen: each action is followed by a save, and
// the cellar file read back must differ from what it held only in the columns the action meant to change.
#include "WindowWithCellarFixture.h"

#include "foundation/Country.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarWinery.h"
#include "store/TListCellar.h"
#include "support/StoredWineDiff.h"

#include <QAbstractButton>
#include <QAction>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The columns a take-out of one bottle changes.
const QStringList kTakeOutColumns = {"Qty", "Modified", "Log", "Date Zurodoz", "Ref Yr"};

class RecordIntegrityTest : public WindowWithCellarTest
{
protected:
    // A wine with every kind of text the pages show: notes of several lines, a country of its own.
    static TCellar richWine(const QString &winery, const QString &country = QStringLiteral("NZ"))
    {
        TCellar r = BlankCellarRecord();
        const std::pair<int, QString> fields[] = {
            {170, winery},
            {171, QStringLiteral("Label")},
            {172, QStringLiteral("Pinot Noir")},
            {173, country + QStringLiteral(" Marlborough")},
            {169, QStringLiteral("2015")},
            {180, QStringLiteral("3")},
            {181, QStringLiteral("12")},
            {175, QStringLiteral("R")},
            {196, QStringLiteral("First line\r\nSecond line")},
            {193, QStringLiteral("Bought at the door")},
            {210, QStringLiteral("Dark cherry.")},
            {194, QStringLiteral("02 Jan 2023")},
            {195, QStringLiteral("25.00")},
        };
        for (const auto &[field, text] : fields)
            IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        r.CellarData.sCountry = country;
        r.CellarData.sModified = QStringLiteral("03 Feb 2023");
        r.CellarData.sDateAdded = QStringLiteral("02 Jan 2023");
        return r;
    }

    // The wine with its bottles tagged and placed on rack "Cave" (column b + 1, row 1).
    static TCellar placedWine(const QString &winery, const QStringList &tags)
    {
        TCellar r = richWine(winery);
        for (int b = 0; b < 3; ++b) {
            IOCellarSetFieldText(QString(), r, 215_fn, b, tags.value(b));
            IOCellarSetFieldText(QString(), r, 216_fn, b, QStringLiteral("Cave"));
            IOCellarSetFieldText(QString(), r, 217_fn, b, QString::number(b + 1));
            IOCellarSetFieldText(QString(), r, 218_fn, b, QStringLiteral("1"));
        }
        return r;
    }
    void clickAddWine() { child<QAbstractButton>(QStringLiteral("SpeedButtonAddAWine"))->click(); }

    // Writes the wines as a cellar file, opens it in the window and shows the first.
    void openWines(std::vector<TCellar> wines)
    {
        path = UtilFolders().DataDir + QStringLiteral("Integrity.clr");
        TListCellar cellar;
        for (size_t i = 0; i < wines.size(); ++i) {
            wines[i].wID = qint16(i + 1);
            TListRecord wine;
            wine.CsvToList(
                StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), wines[i], IOCellarCellarFileColumns())));
            cellar.Add(wine, 0, QStringLiteral("*"));
        }
        QDir().mkpath(UtilFolders().DataDir);
        ASSERT_TRUE(cellar.ExportToFile(path, QStringLiteral("CSV"), false, false, QString()));
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
        ASSERT_EQ(IOCellarFileName(), path);
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
        BgndDisplayTask(kPageCellar);
        showRow(1);
        stored = StoredWines(path);
    }
    void showRow(int row)
    {
        MainCellarDisplayWineFromRow(row, QString());
        BgndDisplayTask(kPageCellar);
    }
    // The Cellar page's action button, answered OK.
    void takeOut()
    {
        dialogs.answer(platform::mrOk);
        TMainEvent click;
        DoMainRun(QStringLiteral("DoMainCellarAction"), click);
    }
    // The cellar saved and its file read back.
    QList<TStoredWine> saved()
    {
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        return StoredWines(path);
    }

    QList<TStoredWine> stored;
};

// Two take-outs, each followed by a save: the notes, the winemaker notes and the country stay as stored.
TEST_F(RecordIntegrityTest, TakeOutsAndSavesOfTheCellarPageChangeOnlyTheStock)
{
    openWines({richWine(QStringLiteral("Kowhai Bay")), richWine(QStringLiteral("Other"))});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        takeOut();
        child<QAction>(QStringLiteral("MenuCellarSave"))->trigger();
        const QList<TStoredWine> now = saved();
        ASSERT_EQ(now.size(), 2);
        EXPECT_EQ(now.at(0).value(QStringLiteral("Qty")), QString::number(3 - round));
        ExpectOnlyChanged(stored.at(0), now.at(0), kTakeOutColumns);
        ExpectOnlyChanged(stored.at(1), now.at(1));
        showRow(1);
    }
}

// An edited value saved with the page's action: the value changes, the notes, the winemaker notes and the
// country stay as stored, at the first save and the next.
TEST_F(RecordIntegrityTest, ASavedEditChangesOnlyTheEditedField)
{
    openWines({richWine(QStringLiteral("Kowhai Bay"))});
    for (const char *value : {"31", "32"}) {
        SCOPED_TRACE(value);
        QLineEdit *box = this->box("sCellarValue");
        box->selectAll();
        type(box, QString::fromLatin1(value));
        ASSERT_EQ(MainState().MainCellarPageState, 2);
        TMainEvent click;
        DoMainRun(QStringLiteral("DoMainCellarAction"), click);
        const QList<TStoredWine> now = saved();
        ASSERT_EQ(now.size(), 1);
        EXPECT_EQ(now.at(0).value(QStringLiteral("Value")).toDouble(), QString::fromLatin1(value).toDouble());
        ExpectOnlyChanged(stored.at(0), now.at(0), {"Value", "Modified", "Log", "Ref Yr"});
        showRow(1);
    }
}

// An add of the shown wine answered Cancel at either question changes nothing: a save of the page that
// follows keeps the bottles' places and the purchase date.
TEST_F(RecordIntegrityTest, ACancelledAddOfTheShownWineLeavesItsBottlesForTheNextTakeOut)
{
    for (const int cancelAt : {0, 1}) {
        SCOPED_TRACE(cancelAt);
        openWines({placedWine(QStringLiteral("Kowhai Bay"), {"", "", ""})});
        dialogs.clear();
        if (cancelAt == 0) {
            dialogs.answer(platform::mrCancel, QStringLiteral("2"));
        } else {
            dialogs.answer(platform::mrOk, QStringLiteral("2"));
            dialogs.answer(platform::mrCancel);
        }
        clickAddWine();
        ASSERT_EQ(StoredWines(path).at(0).value(QStringLiteral("Qty")), QStringLiteral("3")) << "nothing added";

        QLineEdit *value = box("sCellarValue");
        value->selectAll();
        type(value, QStringLiteral("31"));
        TMainEvent click;
        DoMainRun(QStringLiteral("DoMainCellarAction"), click);
        const QList<TStoredWine> now = saved();
        ASSERT_EQ(now.size(), 1);
        EXPECT_EQ(now.at(0).value(QStringLiteral("Value")).toDouble(), 31.0);
        ExpectOnlyChanged(stored.at(0), now.at(0), {"Value", "Modified", "Log", "Ref Yr"});
    }
}

// Adding bottles of the shown wine: the stock grows by the number asked, the notes are not repeated under
// a heading of added notes, and the bottles already there keep their tags and places.
TEST_F(RecordIntegrityTest, AddingBottlesOfTheShownWineChangesOnlyItsStock)
{
    openWines({placedWine(QStringLiteral("Kowhai Bay"), {"T1", "T2", "T3"})});
    dialogs.clear();
    dialogs.answer(platform::mrOk, QStringLiteral("1"));
    dialogs.answer(platform::mrOk);
    dialogs.answer(platform::mrYes); // add to the stored record
    for (int i = 0; i < 4; ++i)
        dialogs.answer(platform::mrOk);
    clickAddWine();
    const QList<TStoredWine> now = saved();
    QStringList asked;
    for (const platform::DialogRequest &r : dialogs.asked())
        asked << r.text;
    ASSERT_EQ(now.size(), 1) << "added to the stored record: " << asked.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(now.at(0).value(QStringLiteral("Qty")), QStringLiteral("4"));
    ExpectOnlyChanged(stored.at(0), now.at(0),
                      {"Qty", "Modified", "Log", "Date Added", "Ref Yr", "Tags", "Rack Names", "Rack Cols", "Rack Rows",
                       "Price", "Value"});
    EXPECT_TRUE(now.at(0).value(QStringLiteral("Tags")).startsWith(QStringLiteral("T1;T2;T3")));
    EXPECT_TRUE(now.at(0).value(QStringLiteral("Rack Cols")).startsWith(QStringLiteral("1;2;3")));
}

// An edited page adds one bottle, as an add from an unedited page does by default.
TEST_F(RecordIntegrityTest, AddingFromAnEditedPageAddsOneBottle)
{
    openWines({richWine(QStringLiteral("Kowhai Bay"))});
    QLineEdit *value = box("sCellarValue");
    value->selectAll();
    type(value, QStringLiteral("31"));
    ASSERT_EQ(MainState().MainCellarPageState, 2);
    dialogs.clear();
    dialogs.answer(platform::mrYes); // add to the stored record
    for (int i = 0; i < 4; ++i)
        dialogs.answer(platform::mrOk);
    clickAddWine();
    const QList<TStoredWine> now = saved();
    QStringList asked;
    for (const platform::DialogRequest &r : dialogs.asked())
        asked << r.text;
    ASSERT_EQ(now.size(), 1) << asked.join(QLatin1String(" | ")).toStdString();
    EXPECT_FALSE(asked.join(QLatin1Char('|')).contains(QStringLiteral("Add how many"))) << "no question of the count";
    EXPECT_EQ(now.at(0).value(QStringLiteral("Qty")), QStringLiteral("4"));
}

// A save of the next wine before the background display refilled the winery memo: the winery details
// shown for the wine before are not stored under this one, and each winery keeps its own.
TEST_F(RecordIntegrityTest, ASaveBeforeTheWineryMemoIsRefilledKeepsEveryWinerysDetails)
{
    openWines({richWine(QStringLiteral("Kowhai Bay")), richWine(QStringLiteral("Totara Hill"))});
    TCellar first;
    TCellar second;
    ASSERT_TRUE(IOCellarReadRecord(QString(), first, 1));
    ASSERT_TRUE(IOCellarReadRecord(QString(), second, 2));
    IOCellarSetWineryDetails(QString(), first, QStringLiteral("Kowhai Bay,PO Box 3"), false);
    showRow(1);
    ASSERT_TRUE(child<QPlainTextEdit>(QStringLiteral("CellarWineryDetailsMemo"))
                    ->toPlainText()
                    .contains(QStringLiteral("PO Box 3")));

    MainCellarDisplayWineFromRow(2, QString());
    QLineEdit *value = box("sCellarValue");
    value->selectAll();
    type(value, QStringLiteral("31"));
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainCellarAction"), click);
    const QList<TStoredWine> now = saved();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now.at(1).value(QStringLiteral("Value")).toDouble(), 31.0);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), second), QString());
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), first), QStringLiteral("Kowhai Bay,PO Box 3"));
}

// The record of a wine without stock deleted from the Cellar page: the grid is shown again at once, so no
// row keeps the deleted wine or points at the row another wine holds now.
TEST_F(RecordIntegrityTest, ADeletedRecordLeavesTheGridAtOnce)
{
    TCellar empty = richWine(QStringLiteral("Bare Rock"));
    empty.CellarData.nwQty = 0;
    openWines({richWine(QStringLiteral("Apple Tree")), empty, richWine(QStringLiteral("Cedar Creek"))});
    TGrid *grid = GridCellarGrid();
    ASSERT_EQ(GridDataRowCount(grid), 3);
    showRow(2);
    ASSERT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Bare Rock"));
    dialogs.clear();
    dialogs.answer(platform::mrOk);
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainCellarAction"), click);
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);

    EXPECT_EQ(GridDataRowCount(grid), 2);
    const int winery = GridColumnOfText(grid, 0, QStringLiteral("Winery"));
    ASSERT_GE(winery, 0);
    for (int row = 1; row <= GridDataRowCount(grid); ++row) {
        TCellar r;
        ASSERT_TRUE(IOCellarReadRecord(QString(), r, MainCellarRowRecord(row))) << row;
        EXPECT_EQ(grid->Cell(winery, row), r.WineData.Text.sWinery) << row;
        EXPECT_NE(r.WineData.Text.sWinery, QStringLiteral("Bare Rock"));
    }
}

// Each wine-type button of the Add-Wine page sets its own colour bit in the page's wine.
TEST_F(RecordIntegrityTest, TheAddWinePagesTypeButtonsSetTheirColourBits)
{
    const struct {
        const char *button;
        quint8 bit;
    } rows[] = {{"ButtonAddWineRed", 1},
                {"ButtonAddWineWhite", 2},
                {"ButtonAddWineSparkling", 4},
                {"ButtonAddWineOther", 8},
                {"ButtonAddWineBlush", 16}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.button);
        auto *button = child<QAbstractButton>(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(MainState().MainAddWinePageRecord.WineData.Wine.bRedOrWhite, row.bit);
    }
}

} // namespace
