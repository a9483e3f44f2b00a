// The Cellar and Add-Wine pages driven in the real window offscreen: each action is followed by a save, and
// the cellar file read back must differ from what it held only in the columns the action meant to change.
#include "WindowWithCellarFixture.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSave.h"
#include "store/TListCellar.h"
#include "support/StoredWineDiff.h"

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

} // namespace
