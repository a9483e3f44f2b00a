// SKU numbers handed out, the shown wine written as a page for the browser, the region display mode and
// a bottle list blanked in every record, over the real store with the scripted dialogs.
#include "CellarWindowFixture.h"

#include "foundation/DoColor.h"
#include "foundation/DoFldSelect.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/MainWindowServices.h"
#include "platform/UrlOpener.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "support/FieldPickAnswer.h"
#include "support/TestHome.h"

#include <QDateEdit>
#include <QFile>
#include <QTabWidget>

#include <memory>

namespace
{

class MainOtherRecordCommandsTest : public CellarLifeTest
{
protected:
    // A cellar whose records carry these SKUs, one record each.
    void openWithSkus(const QStringList &skus)
    {
        // The same counter numbers the winery and the record's line from 1, so the list returned
        // by skus() lines up with the list passed in here.
        QStringList lines;
        for (int i = 0; i < skus.size(); ++i) {
            TCellar r = wine(QStringLiteral("Winery %1").arg(i + 1), QStringLiteral("L"), QStringLiteral("Shiraz"));
            r.CellarData.sSKU = skus.at(i);
            lines << line(r, i + 1);
        }
        // The file name is fixed, so a second call in the same test overwrites the first cellar
        // and starts again from fresh records.
        const QString path = writeCellarFile(QStringLiteral("skus.clr"), lines);
        LogCreateLogfile(path);
        // A failing ASSERT in a helper returns from the helper alone. The test goes on, so its
        // later checks fail too.
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Reads the SKUs back from the open store in row order, 1 to n. A row that cannot be read is
    // left out, which makes the list shorter and so fails a comparison with the full one.
    static QStringList skus()
    {
        QStringList all;
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        for (int row = 1; row <= n; ++row) {
            TCellar r;
            if (IOCellarReadRecord(QString(), r, row)) all << r.CellarData.sSKU;
        }
        return all;
    }
    // Puts the template into the template folder while the setting names another folder. The page
    // is found only if the command takes the bare file name from the setting. The file is closed
    // when the helper returns, so its text is on disk before a command reads it.
    void writeTemplate(const QByteArray &text)
    {
        IniProgram().HtmlWineTemplate = QStringLiteral("/elsewhere/Wine Page.htm");
        QFile file(UtilFolders().TemplateDir + QStringLiteral("Wine Page.htm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Has to be called before the command that opens the field picker, because the answer must be
    // waiting when the dialog is asked.
    void pickField(const QString &field) { AnswerFieldPick(dialogs, field); }

    // Keeps the addresses a command asks to open, so a test can check them without starting a
    // browser. It is declared before scopedOpener, and members are destroyed in reverse order, so
    // the seam lets go of the pointer while the object still exists.
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

TEST_F(MainOtherRecordCommandsTest, SkusAreHandedOutPastEveryNumberInUseAndCancelChangesNothing)
{
    // The highest number in use is 1007, so the default start is 1008 and the three blank records
    // get 1008, 1009 and 1010. "Cask A" is no number: it keeps its text and does not count towards
    // the highest.
    const QStringList start{QStringLiteral("1005"),  QString(), QStringLiteral("1007"), QString(), QString(),
                            QStringLiteral("Cask A")};
    // With a start of 1006 the first blank record takes 1006, 1007 is passed over as in use, and
    // the next two take 1008 and 1009. A start of 1005 gives the same result, because 1005 is
    // taken as well.
    struct Case {
        const char *shows;
        // With 0 the command asks for the start; a positive value is used as it is.
        int start;
        int result; // of the question when asked
        // Left empty in the rows with a positive start, where no answer is queued.
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"the default start, after the highest in use",
         0,
         platform::mrOk,
         "1008",
         {"1005", "1008", "1007", "1009", "1010", "Cask A"}},
        {"a start below a number in use skips it",
         1006,
         platform::mrOk,
         "",
         {"1005", "1006", "1007", "1008", "1009", "Cask A"}},
        {"a start already in use is not handed out again",
         1005,
         platform::mrOk,
         "",
         {"1005", "1006", "1007", "1008", "1009", "Cask A"}},
        {"Cancel in the question", 0, platform::mrCancel, "1008", start},
        {"a start of 0 typed", 0, platform::mrOk, "0", start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // A row that allocates changes the store, so each row opens the same starting cellar anew.
        openWithSkus(start);
        // Forgets the dialogs of the opening and of the row before, so that first() below is the
        // question about the start.
        dialogs.clear();
        if (c.start <= 0) dialogs.answer(c.result, QString::fromLatin1(c.typed));
        MainAllocateSKUs(c.start);
        EXPECT_EQ(skus(), c.expected);
        // True for the first three rows, where the expected list differs from the starting one.
        const bool allocated = c.expected != start;
        // The closing message belongs to the asked form of the command. Of these rows just the
        // first shows it: the two with a given start allocate silently, and the last two allocate
        // nothing.
        EXPECT_EQ(asked(QStringLiteral("A unique SKU has been allocated to every record.")), allocated && c.start <= 0);
        EXPECT_EQ(asked(QStringLiteral("The Minimum SKU is 1")), QString::fromLatin1(c.typed) == QLatin1String("0"));
        if (c.start <= 0) {
            ASSERT_FALSE(dialogs.asked().isEmpty());
            // The question offers 1007 + 1 whatever is answered, so this holds for the cancelled
            // and refused rows too.
            EXPECT_EQ(dialogs.asked().first().editText, QStringLiteral("1008"));
        }
        ASSERT_TRUE(IOCellarClose());
    }
}

TEST_F(MainOtherRecordCommandsTest, WithoutAnySkuTheDefaultStartIs1001)
{
    // Both records are blank, so there is no highest number to count on from. The accepted 1001
    // goes to row 1 and 1002 to row 2.
    openWithSkus({QString(), QString()});
    dialogs.answer(platform::mrOk, QStringLiteral("1001"));
    MainAllocateSKUs(0);
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Allocate an SKU to every record"));
    EXPECT_EQ(dialogs.asked().first().editText, QStringLiteral("1001"));
    EXPECT_EQ(skus(), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
}

TEST_F(MainOtherRecordCommandsTest, AHostileWineIsWrittenEscapedIntoTheTempFolderAndOpenedFromThere)
{
    // The open cellar holds a different wine from the one written to the page, because the command
    // takes its wine from the page record set below.
    openWithSkus({QString()});
    // Each [-Name-] mark stands for a field of the wine and is replaced by its value; the markup
    // around the marks stays as it is.
    writeTemplate("<html><body><b>[-Vintage-]</b> [-Winery-] [-Label-] [-User Notes 1-]</body></html>");
    // The winery tries to bring in markup, and the label contains a mark of its own. Filling must
    // escape the first and leave the second as plain text, so a value is never searched for marks
    // again.
    TCellar r = wine(QStringLiteral("<script>alert('x')</script> & Sons"), QStringLiteral("\"Quoted\" [-Winery-]"),
                     QStringLiteral("Shiraz"));
    // The line break is held as a slash followed by n, not as a newline character. It has to
    // become <br>, while the angle brackets in the same text are escaped.
    r.CellarData.sUserNotes1 = QStringLiteral("line one/nline <two>");
    MainState().MainCellarPageRecord = r;
    // The command refuses to work from a page other than Cellar or Add-Wine, so the page is chosen
    // before the call.
    MainSetCurrentPageIndex(kPageCellar);
    MainViewWineInBrowser();

    // The page keeps the template's base name, but its ending changes from .htm to .html and its
    // folder from the template folder to the temp folder.
    const QString path = UtilFolders().TempDir + QStringLiteral("Wine Page.html");
    EXPECT_EQ(MainWinePagePath(UtilFolders().TemplateDir + QStringLiteral("Wine Page.htm")), path);
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>2015</b>")));
    // The apostrophe may be written as an entity or left as it is; both are harmless in element
    // text, so either form is accepted.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; Sons")) ||
                html.contains(QStringLiteral("&lt;script&gt;alert('x')&lt;/script&gt; &amp; Sons")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&quot;Quoted&quot; [-Winery-]"))) << "a value is not filled again";
    EXPECT_TRUE(html.contains(QStringLiteral("line one<br>line &lt;two&gt;")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(path));
}

TEST_F(MainOtherRecordCommandsTest, TheBrowserViewTellsWhatIsMissingAndWritesNothing)
{
    openWithSkus({QString()});
    struct Case {
        const char *shows;
        int page;
        // False puts a blank record on the page, which counts as no wine selected even though the
        // page is right.
        bool named;
        bool withTemplate;
        const char *told;
    } cases[] = {
        {"another page", kPageSearch, true, true, "Please select a wine on the Cellar or Add-Wine page"},
        {"a wine without names", kPageCellar, false, true, "Please select a wine"},
        {"no template file", kPageCellar, true, false, "Cannot find template file at "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        dialogs.clear();
        // Removes what an earlier row wrote, so that whether a template exists depends on this row
        // alone.
        QFile::remove(UtilFolders().TemplateDir + QStringLiteral("Wine Page.htm"));
        // The row without a template points the setting at a name that is never written, so the
        // path in the message can be foretold.
        if (c.withTemplate)
            writeTemplate("[-Winery-]");
        else
            IniProgram().HtmlWineTemplate = QStringLiteral("Missing.htm");
        MainState().MainCellarPageRecord =
            c.named ? wine(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")) : BlankCellarRecord();
        MainSetCurrentPageIndex(c.page);
        MainViewWineInBrowser();
        EXPECT_TRUE(asked(QString::fromLatin1(c.told)));
        // The opener is not emptied between rows, so an address opened in one row would also fail
        // the rows after it.
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_FALSE(QFile::exists(UtilFolders().TempDir + QStringLiteral("Wine Page.html")));
        EXPECT_FALSE(QFile::exists(UtilFolders().TempDir + QStringLiteral("Missing.html")));
    }
    // The dialogs of the last row are still held, so the full path is checked here, apart from the
    // opening words of the message.
    EXPECT_TRUE(asked(UtilFolders().TemplateDir + QStringLiteral("Missing.htm")));
}

// The turn goes from empty to S, R, C and back to empty. A value outside these, such as X, goes to
// C just as R does, so a damaged setting finds its way back into the turn.
TEST_F(MainOtherRecordCommandsTest, TheRegionFormatTurnsThroughItsFourModesWithTheirMessages)
{
    struct Case {
        const char *from;
        const char *to;
        const char *told;
    } cases[] = {
        {"", "S", "Only the sub region will be displayed in the region name"},
        {"S", "R", "Only the major region will be displayed in the region name"},
        {"R", "C", "Country code will be displayed in the region name"},
        {"C", "", "Country code will not be displayed in the region name"},
        {"X", "C", "Country code will be displayed in the region name"},
    };
    for (const Case &c : cases) {
        // The rows R and X expect the same message. Without clearing, the one told for R would
        // still be there and the check for X would prove nothing.
        dialogs.clear();
        IniCellar().RegionFormat = QString::fromLatin1(c.from);
        MainCycleRegionFormat();
        EXPECT_EQ(IniCellar().RegionFormat, QString::fromLatin1(c.to)) << c.from;
        EXPECT_TRUE(asked(QString::fromLatin1(c.told))) << c.from;
    }
}

TEST_F(MainOtherRecordCommandsTest, RemovingRackNamesBlanksEveryBottleListOnlyAfterOk)
{
    // The wine has two bottles, and its rack and tag lists carry one entry for each, separated by
    // commas.
    TCellar racked = wine(QStringLiteral("Racked"), QStringLiteral("L"), QStringLiteral("Shiraz"), 2);
    racked.CellarData.sRackNameCSV = QStringLiteral("Cave,Cave");
    racked.CellarData.sTagCSV = QStringLiteral("T1,T2");
    const QString path =
        writeCellarFile(QStringLiteral("racks.clr"), {line(racked, 1), line(wine(QStringLiteral("Plain"), {}, {}), 2)});
    LogCreateLogfile(path);
    ASSERT_TRUE(CellarUserOpenCellar(path));
    // Reads row 1 from the store at every call, so the checks see what was stored and not a copy
    // taken before the command.
    auto rackNames = [] {
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
        return r.CellarData.sRackNameCSV;
    };

    // Cancel comes first, while there are still names to lose; the same call with OK then shows
    // that the answer alone makes the difference.
    dialogs.answer(platform::mrCancel);
    MainRemoveFieldFromAllRecords(kFieldRackNames, QStringLiteral("Rack Names"), QStringLiteral("ALL Rack Names"));
    EXPECT_TRUE(asked(QStringLiteral("Are you sure you want to remove ALL Rack Names from this cellar?")));
    EXPECT_FALSE(rackNames().isEmpty());

    dialogs.answer(platform::mrOk);
    MainRemoveFieldFromAllRecords(kFieldRackNames, QStringLiteral("Rack Names"), QStringLiteral("ALL Rack Names"));
    // The blanked list may keep the commas between its bottles, so they are taken out before it is
    // checked for being empty.
    EXPECT_TRUE(rackNames().remove(QLatin1Char(',')).isEmpty());
    TCellar r;
    IOCellarReadRecord(QString(), r, 1);
    EXPECT_EQ(r.CellarData.sTagCSV, QStringLiteral("T1,T2")) << "the tags stay";
}

TEST_F(MainOtherRecordCommandsTest, ClosingSavesTheCellarAndForgetsItUnlessTheSaveFailed)
{
    for (const bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "the disk is full" : "the save succeeds");
        openWithSkus({QString()});
        const QString path = IOCellarFileName();
        // Both settings are filled by hand, so that a successful close has something to forget and
        // a failed one something to keep.
        IniCellar().Cellar = path;
        IniProgram().ActiveCellar = path;
        TCellar r;
        ASSERT_TRUE(IOCellarReadRecord(QString(), r, 1));
        // The change makes the cellar dirty, which gives the close something to save. The value is
        // looked for again after reopening.
        r.CellarData.sSKU = QStringLiteral("4242");
        IOCellarModifyRecordSameWine(QString(), r, 1);
        ASSERT_TRUE(IOCellarIsDirty());
        {
            // The limit exists in the failing row alone and ends with this block. The pointer
            // allows both: it stays null when the save is to succeed, and it lifts the limit
            // before the close further down.
            std::unique_ptr<FileSizeLimit> full;
            if (diskFull) full = std::make_unique<FileSizeLimit>(100);
            MainCloseCellar();
        }
        // A failed save must leave the cellar open, or the unsaved change would be lost. The two
        // settings follow the same rule and are emptied only when the cellar was really closed.
        EXPECT_EQ(IOCellarIsOpen(), diskFull);
        EXPECT_EQ(IniCellar().Cellar.isEmpty(), !diskFull);
        EXPECT_EQ(IniProgram().ActiveCellar.isEmpty(), !diskFull);
        if (diskFull) {
            EXPECT_TRUE(IOCellarIsDirty()) << "the change is still there to be saved";
            ASSERT_TRUE(IOCellarClose());
        } else {
            // Opening the file again proves that the change reached the disk, since the cellar in
            // memory was given up.
            ASSERT_TRUE(CellarUserOpenCellar(path));
            EXPECT_EQ(skus(), QStringList{QStringLiteral("4242")});
            ASSERT_TRUE(IOCellarClose());
        }
    }
}

TEST_F(MainOtherRecordCommandsTest, ALabelPictureIsLinkedAndUnlinkedOnlyAfterOk)
{
    openWithSkus({QString(), QString()});
    // Each event is noted as its text and row joined by a colon. The list and the rules are
    // declared before the scoped seam, so they outlive it and the store is not left calling into
    // destroyed objects.
    QStringList events;
    TIOCellarRecordNeighbours rules;
    rules.RuleProcessEvent = [&](const QString &event, int row) {
        events << event + QLatin1Char(':') + QString::number(row);
    };
    TIOCellarRecordSeam::Scoped scopedRules{&rules};
    // The command works on the current row. Row 2 is used so that a command that always took the
    // first record would be noticed.
    MainState().MainCurrentRecordRow = 2;
    auto picture = [] {
        TCellar r;
        IOCellarReadRecord(QString(), r, 2);
        return r.CellarData.sImageFilename;
    };

    dialogs.answer(platform::mrCancel);
    MainLinkLabelPicture();
    EXPECT_EQ(dialogs.asked().size(), 1) << "no picture: nothing to unlink";
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Open a Label"));

    // The test does not create this file: what is checked is that the chosen path is stored in the
    // record as given.
    const QString file = UtilFolders().WineImageDir + QStringLiteral("label.png");
    dialogs.answer(platform::mrOk, file);
    MainLinkLabelPicture();
    EXPECT_EQ(picture(), file);

    // Now that a picture is linked, cancelling the file dialog leads to a second question, whether
    // to clear the label. The first answer is for the dialog and the second for that question.
    dialogs.clear();
    dialogs.answer(platform::mrCancel);
    dialogs.answer(platform::mrCancel);
    MainLinkLabelPicture();
    EXPECT_TRUE(asked(QStringLiteral("Press OK to clear this label")));
    EXPECT_EQ(picture(), file);
    // Neither linking the picture nor refusing to clear it has raised an event up to here.
    EXPECT_TRUE(events.isEmpty());

    // Cancel in the file dialog followed by OK in the question is the way to unlink: the path is
    // emptied and one event is raised with row 2.
    dialogs.answer(platform::mrCancel);
    dialogs.answer(platform::mrOk);
    MainLinkLabelPicture();
    EXPECT_TRUE(picture().isEmpty());
    EXPECT_EQ(events, QStringList{QStringLiteral("Unlinked from a label:2")});
    EXPECT_EQ(MainState().MainCellarPageState, 1);
}

TEST_F(MainOtherRecordCommandsTest, AColumnInsertedAtTheClickedColumnShowsItsFieldAndIsRemovedByItsHeading)
{
    openWithSkus({QString(), QString()});
    TGrid grid;
    // The command finds its grid through this registration, so it has to be made before the first
    // call.
    GridSetMainGrids(&grid, nullptr);
    IOCellarDisplayWines(QString(), BlankWineFilter(), &grid, 0, QStringLiteral("Winery,Label"), kDisplayCellar);
    pickField(QStringLiteral("Vintage"));
    // Columns count from 0, so inserting at 1 puts Vintage between Winery and Label. The result is
    // the place of the new column.
    EXPECT_EQ(MainCellarInsertColumn(1), 1);
    EXPECT_EQ(IniCellar().Columns,
              (QStringList{QStringLiteral("Winery"), QStringLiteral("Vintage"), QStringLiteral("Label")}));
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("2015"));

    dialogs.answer(platform::mrCancel);
    // A cancelled picker gives -1 in place of a column, and the grid keeps its three.
    EXPECT_EQ(MainCellarInsertColumn(1), -1);
    EXPECT_EQ(grid.ColumnCount(), 3);

    // The heading decides, not the number: Vintage stands at column 1 although 2 is passed, and it
    // is column 1 that goes and is returned.
    EXPECT_EQ(MainCellarDeleteColumn(QStringLiteral("Vintage"), 2), 1);
    EXPECT_EQ(IniCellar().Columns, (QStringList{QStringLiteral("Winery"), QStringLiteral("Label")}));
    // The grid is a local object, so it is taken out of the registration before it is destroyed.
    // The checks in between are EXPECTs, which do not leave the test early.
    GridSetMainGrids(nullptr, nullptr);
}

TEST_F(MainOtherRecordCommandsTest, TheOptionFieldAndColourChoicesGoThroughThePickers)
{
    dialogs.answer(platform::mrCancel);
    EXPECT_EQ(MainPickColor(0x112233), 0x112233) << "a cancelled picker keeps the colour";
    dialogs.answerForm(kColorPickerForm, platform::mrOk, TColorPickModel{0x445566});
    EXPECT_EQ(MainPickColor(-65794), 0x445566);
    const TColorPickModel *started = platform::FormPayload(kColorPickerForm, dialogs.asked().last());
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->colour, 0xFFFFFFFFu) << "the no-colour value starts the picker empty";

    // The setting has a single entry, so option 3 lies beyond its end. The choice must still be
    // kept at index 3.
    IniProgram().ShowFields = {QStringLiteral("Price")};
    pickField(QStringLiteral("SKU"));
    MainSelectOptionField(3);
    const TFieldSelectModel *offered = platform::FormPayload(kDlgFieldSelectForm, dialogs.asked().last());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->caption, QStringLiteral("Select Field To Display"));
    EXPECT_EQ(offered->itemIndex, -1) << "option 3 showed no field yet";
    // Asserted and not just expected, because first() and last() may not be called on an empty
    // list.
    ASSERT_EQ(offered->items.size(), 29);
    EXPECT_EQ(offered->items.first(), QStringLiteral("Actual Cost"));
    EXPECT_EQ(offered->items.last(), QStringLiteral("Wine Type"));
    EXPECT_EQ(IniProgram().ShowFields.value(3), QStringLiteral("SKU"));

    dialogs.answer(platform::mrCancel);
    MainSelectOptionField(0);
    // Taken anew, since the last dialog asked is now the second picker and the earlier pointer
    // belongs to the first.
    offered = platform::FormPayload(kDlgFieldSelectForm, dialogs.asked().last());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->items.value(offered->itemIndex), QStringLiteral("Price")) << "the shown field comes first";
    EXPECT_EQ(IniProgram().ShowFields.value(0), QStringLiteral("Price")) << "a cancelled choice changes nothing";
}

// The same over the real main window offscreen.
class MainOtherRecordCommandsFormTest : public CellarWindow<MainOtherRecordCommandsTest>
{
protected:
    // The form is created after the base has set up, so it is built over the prepared
    // surroundings.
    void SetUp() override
    {
        CellarWindow::SetUp();
        form = std::make_unique<TMainForm>();
    }
};

TEST_F(MainOtherRecordCommandsFormTest, OptionDatesTakeTodayWhenEmptyAndShowThePickersDateAsText)
{
    const QDate today = platform::Today();
    // Option 0 is on the Cellar page and option 20 on the Add-Wine page; the two pages have their
    // own handlers for a changed date.
    TField *cellar = MainOptionField(0);
    TField *addWine = MainOptionField(20);
    ASSERT_NE(cellar, nullptr);
    ASSERT_NE(addWine, nullptr);
    auto *cellarPicker = qobject_cast<QDateEdit *>(cellar->DatePicker());
    ASSERT_NE(cellarPicker, nullptr);

    cellar->SetText(QString());
    MainOptionDateEnter(0);
    EXPECT_EQ(cellar->Text(), StrDate(today));
    EXPECT_EQ(cellar->Date(), today);

    // A text that already holds a date is kept on entry, and the picker is moved to it instead of
    // to today.
    cellar->SetText(QStringLiteral("05 Mar 2021"));
    MainOptionDateEnter(0);
    EXPECT_EQ(cellar->Date(), QDate(2021, 3, 5));

    cellarPicker->setDate(QDate(2020, 7, 1));
    MainCellarOptionDateChange(0);
    EXPECT_EQ(cellar->Text(), QStringLiteral("01 Jul 2020"));

    addWine->SetText(QString());
    // The picker holds a date of its own, but the text is empty. On the Add-Wine page the empty
    // text decides, so both end up at today and 2001 is dropped.
    addWine->SetDate(QDate(2001, 1, 1));
    MainAddWineOptionDateChange(20);
    EXPECT_EQ(addWine->Date(), today);
    EXPECT_EQ(addWine->Text(), StrDate(today));
}

// A hand turns back into the default shape, but an hourglass stays, so a reset during a long task
// does not hide that the program is busy.
TEST_F(MainOtherRecordCommandsTest, TheCursorIsResetOnlyFromAnotherShape)
{
    struct Case {
        int shown;
        int after;
    } cases[] = {{platform::kCursorHandPoint, platform::kCursorDefault},
                 {platform::kCursorHourGlass, platform::kCursorHourGlass},
                 {platform::kCursorDefault, platform::kCursorDefault}};
    for (const Case &c : cases) {
        MainSetCursor(c.shown);
        MainResetCursor();
        // Setting the "unchanged" shape alters nothing and returns the present one, which makes it
        // the way to read the cursor.
        EXPECT_EQ(MainSetCursor(platform::kCursorUnchanged), c.after) << c.shown;
    }
}

TEST_F(MainOtherRecordCommandsTest, AStoppedSearchBringsANewDisplaySoonAndTheRequestIsForgotten)
{
    // Without a request the check must leave the countdown at 0, or every call would bring on a
    // new display.
    MainState().MainPageDisplayCountdown = 0;
    MainStopSearchCheck();
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 0);

    // The request works once: the check starts the countdown and clears the flag, so the next
    // check does not start it again.
    MainTimerState().MainStopSearchRequest = true;
    MainStopSearchCheck();
    EXPECT_GT(MainState().MainPageDisplayCountdown, 0);
    EXPECT_FALSE(MainTimerState().MainStopSearchRequest);
}

TEST_F(MainOtherRecordCommandsFormTest, TheWineClipboardIsShownOnABlankCellarPage)
{
    openWithSkus({QString()});
    // A wine is put on the page first, so that the empty winery checked below is the work of the
    // command.
    MainState().MainCellarPageRecord = wine(QStringLiteral("Shown"), QStringLiteral("L"), QStringLiteral("V"));
    MainViewWineClipboard();
    EXPECT_TRUE(IOCellarClipboardSelected());
    EXPECT_EQ(MainCurrentPageIndex(), kPageCellar);
    EXPECT_TRUE(MainState().MainCellarPageRecord.WineData.Text.sWinery.isEmpty());
    // Saving the clipboard also ends its selection, and the store works on the open cellar again.
    IOCellarSaveWineClipboard();
    EXPECT_FALSE(IOCellarClipboardSelected()) << "the open cellar is back";
}

} // namespace
