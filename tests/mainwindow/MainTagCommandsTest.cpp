// Tag numbers for every untagged bottle of the open cellar, and the wine clipboard filled and emptied from
// the window's commands.
#include "CellarWindowFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainTagCommands.h"
#include "mainwindow/TMainForm.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarWinery.h"
#include "support/FieldPickAnswer.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

namespace
{

class MainTagCommandsTest : public CellarLifeTest
{
protected:
    // A wine whose bottles carry these tags ("" untagged); its stock is the number of tags.
    static TCellar tagged(const QString &winery, const QStringList &tags)
    {
        TCellar r = wine(winery, QStringLiteral("Label"), QStringLiteral("Shiraz"), int(tags.size()));
        // Tags are set bottle by bottle, counted from 0, so the position in the list is the
        // bottle's position in the record.
        for (int b = 0; b < tags.size(); ++b)
            IOCellarSetFieldText(QString(), r, 215_fn, b, tags.at(b));
        return r;
    }
    void openWith(const QList<TCellar> &wines)
    {
        // Gives each call its own file, tags1.clr, then tags2.clr, so a test that opens several
        // cellars does not write over the one still open.
        ++opened;
        QStringList lines;
        // Record numbers start at 1, so the wine at list position 0 becomes record 1, the number
        // tagsOfRow() reads it back by.
        for (int i = 0; i < wines.size(); ++i)
            lines << line(wines.at(i), i + 1);
        const QString path = writeCellarFile(QStringLiteral("tags%1.clr").arg(opened), lines);
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Reads one tag for each bottle in stock, with an empty text for an untagged bottle, so the
    // result compares directly with the lists given to tagged().
    static QStringList tagsOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        QStringList tags;
        for (int b = 0; b < r.CellarData.nwQty; ++b)
            tags << IOCellarGetFieldText(QString(), r, 215_fn, b);
        return tags;
    }
    int opened = 0;

    // Runs a window command by its name, as a menu or button would; arg is the number by which one
    // handler serves several commands.
    static void run(const QString &operation, int arg = 0)
    {
        TMainEvent event;
        event.arg = arg;
        event.command = true;
        DoMainRun(operation, event);
    }
};

TEST_F(MainTagCommandsTest, UntaggedBottlesGetTheNextFreeTagsWhateverTheStartTagAndPrefix)
{
    // In the first case bottle 1 gets A0012, bottle 2 keeps A0013, and bottle 3 gets A0014 because
    // A0013 is taken; A0015 is left as the next tag. In the third case 0007 to 0009 are in use, so
    // the free bottle gets 0010 and the next tag is 0011. Used tags count across all records, not
    // just the one being filled.
    struct Case {
        const char *name;
        QString start;
        QList<QStringList> before; // the tags of each record
        QList<QStringList> after;
        QString nextAfter;
    } cases[] = {
        {"a prefix is kept and a tag in use is skipped",
         "A0012",
         {{"", "A0013", ""}},
         {{"A0012", "A0013", "A0014"}},
         "A0015"},
        {"a start tag already on a bottle is not handed out again",
         "A0012",
         {{"A0012"}, {"", ""}},
         {{"A0012"}, {"A0013", "A0014"}},
         "A0015"},
        {"a start tag in use skips every used tag after it",
         "0007",
         {{"0007", "0008", "0009"}, {""}},
         {{"0007", "0008", "0009"}, {"0010"}},
         "0011"},
        {"five digits keep the first as prefix", "12345", {{""}}, {{"12345"}}, "12346"},
        {"a short start keeps its digits only", "T-7", {{""}}, {{"0007"}}, "0008"},
        {"no tag left starts from the first tag", "------", {{""}}, {{"0001"}}, "0002"},
        {"a text tag is replaced, a number tag stays", "0100", {{"Box 3", "0007"}}, {{"0100", "0007"}}, "0101"},
        {"the per-record command tags every bottle", "0001", {{"", "", ""}}, {{"0001", "0002", "0003"}}, "0004"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<TCellar> wines;
        for (int i = 0; i < c.before.size(); ++i)
            wines << tagged(QStringLiteral("Winery %1").arg(i + 1), c.before.at(i));
        openWith(wines);
        // Differs from the start tag of every case, so what the prompt offers cannot be confused
        // with what is typed into it.
        IniProgram().TagNext = QStringLiteral("0500");
        dialogs.clear();
        dialogs.answer(platform::mrOk, c.start);
        // The case's name decides the command: one containing "per-record" runs with 0, the others
        // with 1. Rewording that name would change what is tested, and the expected caption below
        // hangs on the same words.
        run(QStringLiteral("DoMainAllocateTagNumbers"), QString::fromLatin1(c.name).contains("per-record") ? 0 : 1);
        ASSERT_EQ(dialogs.asked().size(), 1);
        const QString word = QString::fromLatin1(c.name).contains("per-record") ? "Record" : "Bottle";
        EXPECT_EQ(dialogs.asked().first().caption, "Allocate a tag number to every " + word);
        EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Starting Tag Number"));
        EXPECT_EQ(dialogs.asked().first().editText, QStringLiteral("0500")) << "the prompt offers \"Tag Next\"";
        // All records are compared, so a tag that should have stayed where it was is checked along
        // with the new ones.
        for (int i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(tagsOfRow(i + 1), c.after.at(i)) << "record " << i + 1;
        EXPECT_EQ(IniProgram().TagNext, c.nextAfter);
    }
}

TEST_F(MainTagCommandsTest, CancelInThePromptChangesNeitherTheCellarNorTagNext)
{
    openWith({tagged(QStringLiteral("Winery 1"), {"", ""})});
    IniProgram().TagNext = QStringLiteral("A0012");
    // The cancelled prompt still carries a typed text, so a command that used the text without
    // looking at the button would fail here.
    dialogs.answer(platform::mrCancel, QStringLiteral("B0001"));
    run(QStringLiteral("DoMainAllocateTagNumbers"), 1);
    EXPECT_EQ(tagsOfRow(1), (QStringList{"", ""}));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("A0012"));
    EXPECT_FALSE(IOCellarIsDirty());
}

TEST_F(MainTagCommandsTest, NoRecordStillNormalisesTagNext)
{
    openWith({});
    // The letter is dropped and the number filled up to four digits, as with T-7 above. There is
    // no bottle to take 0012, so it stays the next tag instead of moving on to 0013.
    dialogs.answer(platform::mrOk, QStringLiteral("a12"));
    run(QStringLiteral("DoMainAllocateTagNumbers"), 1);
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("0012"));
}

TEST_F(MainTagCommandsTest, TheWineClipboardMergesCopiesOfOneWineTakesTheAddWinePageAndEmpties)
{
    openWith({tagged(QStringLiteral("Acacia Ridge"), {"0001", "0002"}), tagged(QStringLiteral("Banksia Hill"), {""})});
    // Reads the clipboard as "winery:bottles:tags", one text per wine. Record access is switched
    // to the clipboard first and is back on the open cellar after the save at the end; without
    // that, the later reads with an empty file name would not be sure to reach the cellar.
    auto clipboardWines = [] {
        IOCellarUseWineClipboard();
        QStringList wines;
        const QString file = IOCellarWineClipboardFileName();
        for (int row = 1; row <= IOCellarRecordCount(file, BlankCellarRecord()); ++row) {
            TCellar r;
            IOCellarReadRecord(file, r, row);
            wines << r.WineData.Text.sWinery + QLatin1Char(':') + QString::number(r.CellarData.nwQty) +
                         QLatin1Char(':') + r.CellarData.sTagCSV;
        }
        IOCellarSaveWineClipboard();
        return wines;
    };

    // Run before any row is selected, so the copies counted further down come from the two later
    // runs alone.
    run(QStringLiteral("DoMainAddtoWineClipboard1Click"));
    EXPECT_TRUE(clipboardWines().isEmpty()) << "no row selected: nothing is copied";

    IOCellarSetRowRecord(1, 1); // the grid's first row shows the first record
    MainMultiSelect().Select(1, Qt::NoModifier, Qt::LeftButton);
    // Makes sure the selection really leads to record 1 before the copy relies on it.
    ASSERT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("1")), 1);
    run(QStringLiteral("DoMainAddtoWineClipboard1Click"));
    run(QStringLiteral("DoMainAddtoWineClipboard1Click"));
    // The wine has 2 bottles, so two copies make 4. The empty last part shows that tags 0001 and
    // 0002 did not come along; they stay with the bottles in the cellar.
    EXPECT_EQ(clipboardWines(), QStringList{"Acacia Ridge:4:"}) << "copied twice: one wine, bottles added, no tags";
    EXPECT_FALSE(IOCellarClipboardSelected()) << "record access is back on the open cellar";
    EXPECT_EQ(tagsOfRow(1), (QStringList{"0001", "0002"})) << "the cellar keeps its wine";

    // This command takes its wine from the Add Wine page's record, not from the grid, where Acacia
    // Ridge is still the selected row.
    MainState().MainAddWinePageRecord =
        wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 1);
    run(QStringLiteral("DoMainAddtoWineClipboard2Click"));
    EXPECT_EQ(clipboardWines(), (QStringList{"Acacia Ridge:4:", "Coal River:1:"}));

    run(QStringLiteral("DoMainClearWineClipboard1Click"));
    EXPECT_TRUE(clipboardWines().isEmpty());
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2) << "clearing the clipboard leaves the cellar";
}

} // namespace

namespace
{

// The page-detail handlers in the real window over an opened cellar.
class MainPageDetailsTest : public CellarWindowTest
{
protected:
    // The form is made before the cellar is opened, so the open happens with the window already
    // there. The one record is the wine that the winery details test names again.
    void SetUp() override
    {
        CellarWindowTest::SetUp();
        form = std::make_unique<TMainForm>();
        const QString path = writeCellarFile(
            QStringLiteral("details.clr"),
            {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz")), 1)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
};

TEST_F(MainPageDetailsTest, TheMeritLabelsShowThePickAndCancelKeepsThem)
{
    // The pick is queued before the command runs, because the command asks its question and uses
    // the answer in the same call.
    AnswerFieldPick(dialogs, QStringLiteral("Rating"));
    // Both labels start from a known text, which is also what makes the index expected below 1:
    // Merit is the second item offered.
    child<QLabel>("LabelCellMerit")->setText(QStringLiteral("Merit"));
    child<QLabel>("LabelAddwineMerit")->setText(QStringLiteral("Merit"));
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainLabelRatingOrMeritClick"), click);
    ASSERT_EQ(dialogs.asked().size(), 1);
    // Fetches the model that was handed to the dialog, so the offered choices can be checked
    // without building the real form.
    const TFieldSelectModel *offered = platform::FormPayload(kDlgFieldSelectForm, dialogs.asked().first());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->caption, QStringLiteral("Display Wine Merit or Consensus Rating"));
    EXPECT_EQ(offered->items, (QStringList{QStringLiteral("Rating"), QStringLiteral("Merit")}));
    EXPECT_EQ(offered->itemIndex, 1) << "the caption shown is the current choice";
    EXPECT_EQ(child<QLabel>("LabelCellMerit")->text(), QStringLiteral("Rating"));
    EXPECT_EQ(child<QLabel>("LabelAddwineMerit")->text(), QStringLiteral("Rating"));
    EXPECT_EQ(IniProgram().VRLRatingOrMerit, QStringLiteral("Rating"));

    // Cancelled after Rating was picked, so the labels and the setting must keep Rating and not
    // fall back to the Merit they began with.
    dialogs.answer(platform::mrCancel);
    DoMainRun(QStringLiteral("DoMainLabelRatingOrMeritClick"), click);
    EXPECT_EQ(child<QLabel>("LabelCellMerit")->text(), QStringLiteral("Rating"));
    EXPECT_EQ(IniProgram().VRLRatingOrMerit, QStringLiteral("Rating"));
}

TEST_F(MainPageDetailsTest, WineryDetailsTypedOnTheAddWinePageBecomeTheCellarsOwn)
{
    MainState().MainAddWinePageRecord =
        wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"));
    // The blanks in front and the line break at the end must be gone from the stored text, while
    // the blanks between the words stay.
    child<QPlainTextEdit>("AddWineWineryDetails")->setPlainText(QStringLiteral("  Open daily 10-5\n"));
    TMainEvent leave;
    // Runs the handler for leaving the field directly, so the test does not depend on moving the
    // keyboard focus in an offscreen window.
    DoMainRun(QStringLiteral("DoMainxAddWineWineryDetailsExit"), leave);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), MainState().MainAddWinePageRecord),
              QStringLiteral("Open daily 10-5"));
}

} // namespace
