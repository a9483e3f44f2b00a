// The cellar file commands of the main window (new, open, save under a new name, delete, back up, import
// and restore), its print and help commands: the file-name rules, what the store holds afterwards and
// what the user was asked; and File > New in the real window.
#include "CellarWindowFixture.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "platform/UrlOpener.h"
#include "reports/DoPrint.h"
#include "reports/ReportDriver.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"

#include <QAction>
#include <QTabWidget>

#include <memory>
#include <utility>

namespace
{

// An empty start means not refused.
bool refusedWith(const TCellarNameCheck &check, const QString &start)
{
    // Every string starts with the empty string, so an expected start that is empty needs a check
    // of its own; otherwise a name refused by mistake would pass as accepted.
    return start.isEmpty() ? check.refusal.isEmpty() : check.refusal.startsWith(start);
}

// The rules for the name of a new cellar, as a table of the chosen path and the prefix given by
// the web question. Each row ends either in a path or in a refusal, and nothing is created on
// disk.
TEST(MainFileCommandNames, ANewCellarsNameIsTidiedOrRefused)
{
    const QString kBlank = QStringLiteral("Your cellar filename cannot be blank");
    const QString kClipboard = QStringLiteral("Sorry, you cannot create clipboard wines as a normal cellar.");
    // The error flag is a matter of its own beside the refusal: only the rows with the clipboard's
    // name set it, while blank names, points and folders in the name are refused without it.
    struct Case {
        const char *what;
        QString chosen;
        QString prefix;
        QString path;    // empty: refused
        QString refusal; // the start of the refusal
        bool error;
    } cases[] = {
        {"a named cellar stays", "/c/Home.clr", "", "/c/Home.clr", "", false},
        {"the extension is added", "/c/Home", "", "/c/Home.clr", "", false},
        {"the extension in capitals is not added again", "/c/Home.CLR", "", "/c/Home.CLR", "", false},
        {"a local answer keeps no web prefix", "/c/www.Home.clr", "", "/c/Home.clr", "", false},
        {"nor in capitals", "/c/WWW.Home", "", "/c/Home.clr", "", false},
        {"the web answer gives the prefix", "/c/Home.clr", "www.", "/c/www.Home.clr", "", false},
        {"two points become one", "/c/Home..clr", "", "/c/Home.clr", "", false},
        {"a point in the name", "/c/2024.Red", "", "", kDecimalInNameMessage, false},
        {"a point in a web name", "/c/2024.Red.clr", "www.", "", kDecimalInNameMessage, false},
        {"only the prefix typed", "/c/www..clr", "", "", kBlank, false},
        {"only the extension", "/c/.clr", "www.", "", kBlank, false},
        {"the clipboard's file", "/c/Wine Clipboard.clr", "", "", kClipboard, true},
        {"the clipboard's name without the extension", "/c/Wine Clipboard", "", "", kClipboard, true},
        {"the clipboard's name in other letters", "/c/wine clipboard.CLR", "", "", kClipboard, true},
        {"a web cellar of the clipboard's name is not the clipboard", "/c/Wine Clipboard", "www.",
         "/c/www.Wine Clipboard.clr", "", false},
        {"a name typed up out of the folder", "/c/../../outside", "", "", kPathInNameMessage, false},
        {"a name typed up and back", "/c/../c/Home", "", "", kPathInNameMessage, false},
        {"a name typed from the folder itself", "/c/./Home", "", "", kPathInNameMessage, false},
        {"the folder above alone", "/c/..", "", "", kPathInNameMessage, false},
        {"a backslash in the name", "/c/Red\\White", "", "", kPathInNameMessage, false},
    };
    for (const Case &c : cases) {
        const TCellarNameCheck check = MainNewCellarPath(c.chosen, c.prefix);
        EXPECT_EQ(check.path, c.path) << c.what;
        EXPECT_TRUE(refusedWith(check, c.refusal)) << c.what << ": " << check.refusal.toStdString();
        EXPECT_EQ(check.error, c.error) << c.what;
    }
}

// Saving under another name follows looser rules than making a new cellar: a prefix typed by the
// user stays in the name, and a local name may hold a dash. Only a web name is limited to letters,
// digits and blanks.
TEST(MainFileCommandNames, ANameToSaveUnderIsCompletedOrRefused)
{
    const QString kAlphaNumeric = QStringLiteral("Raz Idiriz names can only contain Alpha-numeric characters.");
    const QString kBlank = QStringLiteral("Your cellar filename cannot be blank");
    const QString kClipboard = QStringLiteral("Sorry, you cannot create clipboard wines as a normal cellar.");
    // There is no error flag in this table, because the loop compares the path and the refusal
    // only.
    struct Case {
        const char *what;
        QString chosen;
        QString prefix;
        QString path;
        QString refusal;
    } cases[] = {
        {"the extension is added once", "/c/Renamed", "", "/c/Renamed.clr", ""},
        {"and not twice", "/c/Renamed.Clr", "", "/c/Renamed.Clr", ""},
        {"a local name may hold any character", "/c/Home-1.clr", "", "/c/Home-1.clr", ""},
        {"a web name of letters, digits and blanks", "/c/www.Home Cellar 2.clr", "", "/c/www.Home Cellar 2.clr", ""},
        {"a web name with a dash", "/c/www.Home-1.clr", "", "", kAlphaNumeric},
        {"a name with a dash saved to the web", "/c/Home-1.clr", "www.", "", kAlphaNumeric},
        {"only the prefix", "/c/www..clr", "", "", kBlank},
        {"only the extension", "/c/.clr", "", "", kBlank},
        {"the clipboard's name", "/c/Wine Clipboard", "", "", kClipboard},
        {"the clipboard's file", "/c/Wine Clipboard.clr", "", "", kClipboard},
        {"saved to the web it is another name", "/c/Wine Clipboard.clr", "www.", "/c/Wine Clipboard.clr", ""},
        {"a name typed up out of the folder", "/c/../outside", "", "", kPathInNameMessage},
        {"a backslash in the name", "/c/Red\\White", "", "", kPathInNameMessage},
    };
    for (const Case &c : cases) {
        const TCellarNameCheck check = MainSaveAsCellarPath(c.chosen, c.prefix);
        EXPECT_EQ(check.path, c.path) << c.what;
        EXPECT_TRUE(refusedWith(check, c.refusal)) << c.what << ": " << check.refusal.toStdString();
    }
}

// Opening starts from a file that was picked, so files that go with a cellar lead to the cellar
// itself: a log or lock file has its extension replaced by .clr. The clipboard test comes out the
// same for its log as for its cellar.
TEST(MainFileCommandNames, AChosenFileOpensItsCellarOrIsRefused)
{
    const QString kClipboard = QStringLiteral("Sorry, you cannot open clipboard wines as a normal cellar.");
    const QString kCsv = QStringLiteral("Sorry, you cannot open backup CSV files as a normal cellar.");
    struct Case {
        const char *what;
        QString chosen;
        QString path;
        QString refusal;
    } cases[] = {
        {"a cellar", "/c/My Cellar.clr", "/c/My Cellar.clr", ""},
        {"its transaction log", "/c/My Cellar.log", "/c/My Cellar.clr", ""},
        {"its lock file in capitals", "/c/My Cellar.LOK", "/c/My Cellar.clr", ""},
        {"a backup", "/b/Backup of My Cellar.csv", "", kCsv},
        {"a backup in capitals", "/b/Export.CSV", "", kCsv},
        {"the clipboard", "/c/Wine Clipboard.clr", "", kClipboard},
        {"the clipboard's log", "/c/Wine Clipboard.log", "", kClipboard},
        {"a cellar reached through the folder above", "/c/sub/../My Cellar.clr", "/c/My Cellar.clr", ""},
    };
    // A path through the folder above is accepted here and comes back tidied: /c/sub/../My
    // Cellar.clr gives /c/My Cellar.clr. For new and saved names the same detour is refused.
    for (const Case &c : cases) {
        const TCellarNameCheck check = MainOpenCellarPath(c.chosen);
        EXPECT_EQ(check.path, c.path) << c.what;
        EXPECT_TRUE(refusedWith(check, c.refusal)) << c.what << ": " << check.refusal.toStdString();
        // For opening, every refusal is also an error, so the flag needs no column of its own in
        // the table.
        EXPECT_EQ(check.error, !c.refusal.isEmpty()) << c.what;
    }
}

// The commands run on an open cellar of two wines, "Home.clr"; the web login, the print dialog and the
// import are fakes that record what they were asked.
class MainFileCommandsTest : public CellarLifeTest
{
protected:
    // The base set-up has to run first, since this one opens its cellar with it. The fakes are
    // filled in afterwards; the seam holds a pointer to the member, so it sees them without being
    // set again.
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        homeCellar = openCellar(QStringLiteral("Home.clr"), 2);
        // Each question is noted with its argument before the answer is given. An empty answer
        // means a local cellar, and CANCEL ends the command before a file dialog opens.
        file.DoWebOpenLogin = [this](bool ask) {
            logins << ask;
            return loginAnswer;
        };
        file.DoPrintReportDialog = [this](const QString &name) { printed << name; };
    }

    // Counts the wines of whichever cellar is open, so a test sees with it both that a new cellar
    // is empty and that the old one is complete after a return to it.
    static int wines() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }
    static void run(const char *operation)
    {
        // Commands are started by their operation name, so a test also covers the lookup from name
        // to function and not only the function itself.
        TMainEvent event;
        event.command = true;
        DoMainRun(QString::fromLatin1(operation), event);
    }
    // Finds the first dialog whose text or caption holds the part, or gives null when there was
    // none. The tests only compare the result with null, and clear the dialogs between steps so
    // that an older message cannot answer for a newer one.
    const platform::DialogRequest *askedWith(const QString &part) const
    {
        for (const platform::DialogRequest &r : dialogs.asked())
            if (r.text.contains(part) || r.caption.contains(part)) return &r;
        return nullptr;
    }

    QString homeCellar;
    // Left empty, this is the answer for a local cellar. A test sets it before the command it is
    // meant for, and it holds until it is changed.
    QString loginAnswer;
    QList<bool> logins;
    QStringList printed;
    // The file dialogs the restore and import commands opened (the scripted answer cancels them).
    QList<QStringList> imported() const
    {
        // Only dialogs for opening a file are gathered, each as caption, filter and default
        // extension, so messages shown in between do not disturb the comparison.
        QList<QStringList> asked;
        for (const platform::DialogRequest &r : dialogs.asked())
            if (r.kind == platform::DialogKind::OpenFile) asked << QStringList{r.caption, r.filter, r.defaultExt};
        return asked;
    }
    // Must be declared before the seam below it. Members are destroyed in reverse order, so the
    // seam lets go of this object while it still exists.
    TMainFileNeighbours file;
    TMainFileSeam::Scoped scopedFile{&file};
};

// The whole path of File > New: the web question, the chooser, the file on disk, the switch to it,
// and then a look back into the cellar that was open before.
TEST_F(MainFileCommandsTest, ANewCellarIsMadeEmptyAndOpenedInPlaceOfTheOpenOne)
{
    // The name is given without its extension, so the checks below also show that .clr is added
    // before the file is made.
    const QString fresh = UtilFolders().DataDir + QStringLiteral("Fresh");
    dialogs.answer(platform::mrOk, fresh);
    DoMainFileNew();

    EXPECT_EQ(logins, QList<bool>{true}) << "the web question is asked first";
    ASSERT_FALSE(dialogs.asked().isEmpty());
    const platform::DialogRequest &chooser = dialogs.asked().first();
    EXPECT_EQ(chooser.kind, platform::DialogKind::SaveFile);
    EXPECT_EQ(chooser.caption, QStringLiteral("Create a New Cellar"));
    EXPECT_EQ(chooser.folder, UtilFolders().DataDir);
    EXPECT_EQ(chooser.defaultExt, QStringLiteral("clr"));
    EXPECT_EQ(chooser.filter, QStringLiteral("Cellar (*.clr)|*.clr"));

    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral(".clr")));
    EXPECT_EQ(IOCellarFileName(), fresh + QStringLiteral(".clr"));
    EXPECT_EQ(wines(), 0);
    EXPECT_TRUE(traceWritten(QStringLiteral(" > CellarCreate ") + fresh + QStringLiteral(".clr")));
    EXPECT_EQ(MainState().MainCommandCounter, 0);

    // The old cellar can only be counted once it is the open one again, so it is opened anew at
    // the end.
    CellarUserOpenCellar(homeCellar);
    EXPECT_EQ(wines(), 2) << "the cellar that was open is untouched";
}

// Whatever the reason for a refusal, it has to come before the open cellar is closed and before a
// file is touched. The checks therefore look at the store and at the disk as well as at the
// message.
TEST_F(MainFileCommandsTest, ARefusedNewCellarLeavesTheOpenCellarAndTheClipboardAsTheyWere)
{
    const QString clipboard = UtilFolders().DataDir + QLatin1String(kWineClipboardName);
    // The clipboard's file gets contents that are easy to recognise, so that writing over it would
    // show in the comparison at the end.
    ASSERT_TRUE(WriteFileBytes(clipboard, "the clipboard's wines"));
    const QString kTypedPath = QStringLiteral("Your cellar filename cannot contain \"/\"");
    const QDir above(UtilFolders().DataDir + QStringLiteral(".."));
    // The folder above is listed before any case runs. The names with ../ would land there, and
    // the same listing afterwards proves that nothing was left behind.
    const QStringList aboveBefore = above.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    struct Case {
        const char *what;
        QString chosen;
        QString told;
    } cases[] = {
        {"the clipboard's name", QStringLiteral("Wine Clipboard"), QStringLiteral("cannot create clipboard wines")},
        {"a point in the name", QStringLiteral("2024.Red"), kDecimalInNameMessage},
        {"a name typed into a folder that is not there", QStringLiteral("a/b"), kTypedPath},
        {"a name typed up out of the cellars folder", QStringLiteral("../x"), kTypedPath},
        {"a name typed far up", QStringLiteral("../../../../outside"), kTypedPath},
    };
    for (const Case &c : cases) {
        // The dialogs of the case before are dropped, so that the message found below belongs to
        // this case.
        dialogs.clear();
        dialogs.answer(platform::mrOk, UtilFolders().DataDir + c.chosen);
        DoMainFileNew();
        EXPECT_NE(askedWith(c.told), nullptr) << c.what;
        EXPECT_EQ(IOCellarFileName(), homeCellar) << c.what;
        EXPECT_TRUE(IOCellarIsOpen()) << c.what;
        EXPECT_EQ(wines(), 2) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(clipboard), QByteArray("the clipboard's wines"));
    EXPECT_FALSE(QFile::exists(UtilFolders().DataDir + QStringLiteral("2024.Red.clr")));
    // The chosen a/b would need a folder a, which must not have been made on the way to the
    // refusal.
    EXPECT_FALSE(QFileInfo::exists(UtilFolders().DataDir + QStringLiteral("a")));
    EXPECT_EQ(above.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), aboveBefore)
        << "nothing is made beside the cellars folder";
}

// Two ways to fail at different moments: a No while the open cellar has not been given up yet, and
// a write error when it is already closed. In both cases the user must end up in the cellar that
// was open.
TEST_F(MainFileCommandsTest, ANewCellarThatIsNotMadeLeavesTheOpenCellarOpen)
{
    const QString taken = writeCellarFile(
        QStringLiteral("Taken.clr"),
        {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz")), 1)});
    const QByteArray takenBytes = ReadFileBytes(taken);
    // The answers are used in order: OK for the chooser with its path, then No to the question
    // about the existing file.
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Taken")).answer(platform::mrNo);
    DoMainFileNew();
    EXPECT_NE(askedWith(QStringLiteral("Delete the existing cellar ?")), nullptr);
    EXPECT_EQ(ReadFileBytes(taken), takenBytes) << "No keeps the existing cellar";
    EXPECT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), homeCellar);
    EXPECT_EQ(wines(), 2);

    // The disk fills while the new cellar is written, after the open one was closed for it.
    dialogs.clear();
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Full"));
    {
        // The limit holds only inside this block. It has to be gone before the test goes on, since
        // it would hit other files that are written as well.
        FileSizeLimit full(40);
        DoMainFileNew();
    }
    EXPECT_NE(askedWith(QStringLiteral("Unable to create ")), nullptr);
    EXPECT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), homeCellar);
    // The setting has to go back together with the store; otherwise the program would look for a
    // cellar at its next start that was not made.
    EXPECT_EQ(IniProgram().ActiveCellar, homeCellar) << "still the cellar the next start opens";
    EXPECT_EQ(wines(), 2);
}

TEST_F(MainFileCommandsTest, CancellingTheWebQuestionOrTheDialogMakesNoCellar)
{
    // Both commands put the web question before the file chooser, so one answer stops both: two
    // questions are noted and not a single dialog.
    loginAnswer = QStringLiteral("CANCEL");
    DoMainFileNew();
    DoMainFileSaveAs();
    EXPECT_EQ(logins.size(), 2);
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "no file chooser after a cancelled web question";

    // With an empty answer the command goes on to the chooser. No answer is scripted for it, and
    // that counts as Cancel.
    loginAnswer.clear();
    DoMainFileNew();
    ASSERT_EQ(dialogs.asked().size(), 1) << "the chooser, answered Cancel";
    EXPECT_EQ(IOCellarFileName(), homeCellar);
    // Listing the folder catches a cellar made under any name, not just under an expected one.
    EXPECT_EQ(QDir(UtilFolders().DataDir).entryList({QStringLiteral("*.clr")}, QDir::Files),
              QStringList{QStringLiteral("Home.clr")});
}

// Three saves in a row: one refused as the clipboard, one that succeeds and moves the program over
// to the new file, and one refused for its path, after which the renamed cellar must still be the
// open one.
TEST_F(MainFileCommandsTest, SavingUnderANewNameAddsTheExtensionAndNeverWritesTheClipboard)
{
    const QString clipboard = UtilFolders().DataDir + QLatin1String(kWineClipboardName);
    ASSERT_TRUE(WriteFileBytes(clipboard, "the clipboard's wines"));
    // Without the extension the name does not yet look like the clipboard's file. It has to be
    // compared after .clr is added, or the clipboard would be overwritten.
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Wine Clipboard"));
    DoMainFileSaveAs();
    EXPECT_NE(askedWith(QStringLiteral("cannot create clipboard wines")), nullptr);
    EXPECT_EQ(ReadFileBytes(clipboard), QByteArray("the clipboard's wines"));
    EXPECT_EQ(IOCellarFileName(), homeCellar);

    dialogs.clear();
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Renamed"));
    DoMainFileSaveAs();
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Save as Cellar"));
    const QString renamed = UtilFolders().DataDir + QStringLiteral("Renamed.clr");
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(IOCellarFileName(), renamed);
    // The setting for the next start has to follow the save; with the old name in it, the next
    // start would go back to the cellar from before.
    EXPECT_EQ(IniCellar().Cellar, renamed) << "the cellar the next start opens";
    EXPECT_EQ(wines(), 2);

    dialogs.clear();
    // The name after ../ is the one just saved, so a check that looked at the last part alone
    // would take it for the open cellar instead of refusing the path.
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("../Renamed"));
    DoMainFileSaveAs();
    EXPECT_NE(askedWith(QStringLiteral("Your cellar filename cannot contain")), nullptr);
    EXPECT_FALSE(QFile::exists(UtilFolders().DataDir + QStringLiteral("../Renamed.clr")));
    EXPECT_EQ(IOCellarFileName(), renamed);
}

TEST_F(MainFileCommandsTest, ALogChosenToOpenOpensItsCellarAndAWebCellarNeedsTheAccount)
{
    const QString mine = writeCellarFile(
        QStringLiteral("My Cellar.clr"),
        {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz")), 1)});
    // The test writes no log file: the chosen name alone leads to the cellar beside it.
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("My Cellar.log"));
    // The result does not tell whether opening worked. False means that the command is finished,
    // true that the caller should go on to the dialog for web cellars, as the second half of the
    // test shows.
    EXPECT_FALSE(DoMainOpenCellarFile());
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Open a Cellar"));
    EXPECT_EQ(IOCellarFileName(), mine);
    EXPECT_EQ(wines(), 1);

    // An account is set but not logged in, which brings up the request to log in. The cellar
    // opened before stays open meanwhile.
    IniProgram().RazIdirizAccountEmail = QStringLiteral("me@example.com");
    dialogs.clear();
    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("www.Shared.clr"));
    EXPECT_TRUE(DoMainOpenCellarFile()) << "the web cellars dialog is wanted";
    EXPECT_NE(askedWith(QStringLiteral("You must log in to your Raz Idiriz Account before opening")), nullptr);
    EXPECT_EQ(IOCellarFileName(), mine);
}

// Each delete ends with the same cellar open and its two wines in place, whether it was refused,
// cancelled or carried out.
TEST_F(MainFileCommandsTest, TheOpenCellarCannotBeDeletedAndIsOpenAgainAfterEveryDelete)
{
    dialogs.answer(platform::mrOk, homeCellar);
    DoMainDeleteCellarFile();
    EXPECT_NE(askedWith(QStringLiteral("Cannot delete ") + homeCellar +
                        QStringLiteral("\r\n\r\nIt is the current open "
                                       "cellar")),
              nullptr);
    EXPECT_TRUE(QFile::exists(homeCellar));
    EXPECT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), homeCellar);
    EXPECT_EQ(wines(), 2);

    const QString link = UtilFolders().DataDir + QStringLiteral("Link.clr");
    // On Unix this makes a symbolic link. The path differs from that of the open cellar but the
    // file is the same, so comparing the names would not be enough to protect it.
    ASSERT_TRUE(QFile::link(homeCellar, link));
    dialogs.clear();
    // A second OK stands ready for the warning. Should the link not be recognised, the delete
    // would be confirmed and the checks below would fail.
    dialogs.answer(platform::mrOk, link).answer(platform::mrOk);
    DoMainDeleteCellarFile();
    EXPECT_NE(askedWith(QStringLiteral("It is the current open cellar")), nullptr) << "another name of the same file";
    EXPECT_TRUE(QFile::exists(homeCellar));
    EXPECT_EQ(wines(), 2);

    const QString old = writeCellarFile(QStringLiteral("Old.clr"), {});
    dialogs.clear();
    dialogs.answer(platform::mrOk, old).answer(platform::mrCancel);
    DoMainDeleteCellarFile();
    EXPECT_NE(askedWith(QStringLiteral("Pressing OK will PERMANENTLY remove ") + old), nullptr);
    EXPECT_TRUE(QFile::exists(old)) << "Cancel keeps the file";

    dialogs.clear();
    // The same file once more, now with OK to the warning. Since the Cancel before it kept the
    // file, both answers are tried on equal terms.
    dialogs.answer(platform::mrOk, old).answer(platform::mrOk);
    DoMainDeleteCellarFile();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(MainState().PendingStatusText, old + QStringLiteral(" deleted"));
    EXPECT_TRUE(web.queue.isEmpty()) << "a local cellar is not asked about the web";
    EXPECT_EQ(IOCellarFileName(), homeCellar);
    EXPECT_EQ(wines(), 2);
}

TEST_F(MainFileCommandsTest, AWebCellarIsDeletedFromTheWebOnlyAfterYes)
{
    web.stuck = true;
    const QString shared = writeCellarFile(QStringLiteral("www.Shared.clr"), {});
    // Three answers for three questions in order: the chooser, the warning before the delete, and
    // whether the web copy should go as well.
    dialogs.answer(platform::mrOk, shared).answer(platform::mrOk).answer(platform::mrNo);
    DoMainDeleteCellarFile();
    EXPECT_NE(askedWith(QStringLiteral("from the web?")), nullptr);
    EXPECT_TRUE(web.queue.isEmpty());

    // The OK in the first round removed the local file, although the web question was answered No.
    // It has to be written again for the second round.
    writeCellarFile(QStringLiteral("www.Shared.clr"), {});
    dialogs.clear();
    dialogs.answer(platform::mrOk, shared).answer(platform::mrOk).answer(platform::mrYes);
    DoMainDeleteCellarFile();
    // A Yes queues two deletes, the cellar and then its transaction log, so that no log stays on
    // the web without its cellar. Each entry is the command, the path and a closing comma.
    EXPECT_EQ(web.queue, (QStringList{QStringLiteral("DELETE,") + shared + QLatin1Char(','),
                                      QStringLiteral("DELETE,") + LogFilename(shared) + QLatin1Char(',')}));
    EXPECT_EQ(IOCellarFileName(), homeCellar);
}

TEST_F(MainFileCommandsTest, HiddenRemindersStillAskBeforeACellarIsDeletedAndCancelKeepsItsWebCopy)
{
    // Hiding the reminders covers optional prompts only. The warning before a delete cannot be
    // undone by an answer given later, so it has to appear all the same.
    MainHideAllOptionalPrompts();
    const QString old = writeCellarFile(QStringLiteral("Old.clr"), {});
    dialogs.answer(platform::mrOk, old).answer(platform::mrCancel);
    DoMainDeleteCellarFile();
    EXPECT_NE(askedWith(QStringLiteral("Pressing OK will PERMANENTLY remove ") + old), nullptr);
    EXPECT_TRUE(QFile::exists(old));

    web.stuck = true;
    const QString shared = writeCellarFile(QStringLiteral("www.Shared.clr"), {});
    dialogs.clear();
    // The Yes at the end is there to catch a mistake: if the web question still came after the
    // Cancel, it would be answered with Yes and the delete would show in the queue.
    dialogs.answer(platform::mrOk, shared).answer(platform::mrCancel).answer(platform::mrYes);
    DoMainDeleteCellarFile();
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_EQ(askedWith(QStringLiteral("from the web?")), nullptr) << "after Cancel nothing more is asked";
    EXPECT_TRUE(web.queue.isEmpty());
}

// The same backup is tried twice on an existing file. Cancel has to leave its bytes alone, and OK
// replaces them with the wines of the open cellar.
TEST_F(MainFileCommandsTest, ABackupOverAnExistingFileIsWrittenOnlyAfterOk)
{
    const QString backup = UtilFolders().BackupDir + QStringLiteral("Copy.csv");
    // Old contents that are no cellar at all make it plain whether the file was written.
    ASSERT_TRUE(WriteFileBytes(backup, "older contents"));
    dialogs.answer(platform::mrOk, backup).answer(platform::mrCancel);
    DoMainBackupCellar();
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Backup Cellar"));
    EXPECT_EQ(dialogs.asked().first().folder, UtilFolders().BackupDir);
    EXPECT_EQ(dialogs.asked().first().filter, QStringLiteral("CSV Files (*.csv; *.txt)|*.csv;"));
    EXPECT_NE(askedWith(QStringLiteral("CAUTION: ") + backup + QStringLiteral(" already Exists..")), nullptr);
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("older contents"));
    // The status line must not report an export that the user cancelled.
    EXPECT_FALSE(MainState().PendingStatusText.contains(QStringLiteral("exported")));

    dialogs.clear();
    dialogs.answer(platform::mrOk, backup).answer(platform::mrOk);
    DoMainBackupCellar();
    EXPECT_TRUE(ReadFileBytes(backup).contains("Winery 2"));
    // The status text shows the path in capitals, so the expected path is changed the same way
    // before it is compared.
    EXPECT_EQ(MainState().PendingStatusText, backup.toUpper() + QStringLiteral(" exported"));
    // Unlike Save As, a backup does not move the program over to the file it wrote.
    EXPECT_EQ(IOCellarFileName(), homeCellar);
}

// The backup command writes the cellar's transaction log into the backup, not the note that points to it.
TEST_F(MainFileCommandsTest, TheBackupCommandCarriesTheTransactionLog)
{
    ASSERT_TRUE(WriteFileBytes(LogFilename(QString()), "Cellar Log,2021\r\nYear,Month,Day\r\n2021,3,5\r\n"));
    const QString backup = UtilFolders().BackupDir + QStringLiteral("Logged.csv");
    // One answer is enough, because this backup file does not exist yet and no question about
    // overwriting comes up.
    dialogs.answer(platform::mrOk, backup);
    DoMainBackupCellar();
    TCellarFile written;
    // The backup is read back with the store's own reader, which keeps the log apart from the
    // wines. The line of 5 March 2021 has to turn up there and not merely somewhere in the file.
    ASSERT_EQ(IOCellarReadCellarFile(backup, written), TCellarFileStatus::Ok);
    EXPECT_TRUE(written.cellarLog.contains(QStringLiteral("2021,3,5"))) << written.cellarLog.join('|').toStdString();
}

// All three commands differ only in the caption, filter and extension of their dialog. None has a
// scripted answer, so each is cancelled and the two wines stay.
TEST_F(MainFileCommandsTest, ImportAndRestoreAskForTheirFileUnlessTheCellarIsReadOnly)
{
    run("DoMainMenuCellarImportCSVClick");
    run("DoMainMenuCellarImportTabClick");
    run("DoMainRestoreCellar1Click");
    // The expected dialogs stand in the order in which the commands were run, since the lists are
    // compared entry by entry.
    const QList<QStringList> expected = {
        {"Import Cellar from CSV file", "CSV Files (*.csv; *.txt)|*.csv;", "csv"},
        {"Import Cellar from TAB file", "TAB Files (*.tab; *.txt)|*.tab;", "tab"},
        {"Restore Cellar from CSV file", "CSV Files (*.csv; *.txt)|*.csv;", "csv"},
    };
    EXPECT_EQ(imported(), expected);
    EXPECT_EQ(wines(), 2);

    dialogs.clear();
    // Declared before its seam, so that the seam is taken away first at the end of the test and
    // does not point to a destroyed object.
    TMainStoreQueries readOnly;
    readOnly.IsReadOnly = [] { return true; };
    TMainStoreSeam::Scoped scopedReadOnly{&readOnly};
    run("DoMainRestoreCellar1Click");
    // The refusal has to come before the file dialog; the user should not pick a file for a cellar
    // that cannot take it.
    EXPECT_TRUE(imported().isEmpty());
    EXPECT_NE(askedWith(QStringLiteral("This Cellar is Read-Only")), nullptr);
}

TEST_F(MainFileCommandsTest, EachPrintCommandOpensThePrintDialogOnItsReport)
{
    // The page matters as much as the command: the print button gives the Cellar page's report on
    // the Cellar page, but no report name on the Search page.
    struct Case {
        const char *operation;
        int page;
        QString report;
    } cases[] = {
        {"DoMainFilePrint", kPageCellar, QString()},
        {"DoMainMenuViewReportsClick", kPageSearch, QString()},
        {"DoMainMenuItemPrintSheetOfTagsClick", kPageSearch, "( Print a Sheet of 12 Tags )"},
        {"DoMainMenuPrintBlankTagsClick", kPageSearch, "( Print Barcoded Tags )"},
        {"DoMainMenuCellarSummaryClick", kPageSearch, "( Cellar Summary )"},
        {"DoMainPrintButtonClick", kPageCellar, "( Cellar Page View )"},
        {"DoMainImageBtnPrintClick", kPageAddWine, "( Add Wine Page View )"},
        {"DoMainPrintButtonClick", kPageSearch, QString()},
    };
    for (const Case &c : cases) {
        printed.clear();
        MainSetCurrentPageIndex(c.page);
        run(c.operation);
        // The list has to hold exactly one entry. For a command without a report that entry is an
        // empty name, which is not the same as an empty list: the dialog must have been opened
        // once either way.
        EXPECT_EQ(printed, QStringList{c.report}) << c.operation << " on page " << c.page;
    }
    EXPECT_TRUE(traceWritten(QStringLiteral("> DoMainPrint")));
    EXPECT_TRUE(traceWritten(QStringLiteral("< DoMainPrint")));

    // Without a fake every print command opens the print dialog itself, on its report; an empty name
    // offers the report printed last.
    file.DoPrintReportDialog = nullptr;
    IniProgram().ReportName.clear();
    for (const Case &c : cases) {
        dialogs.clear();
        MainState().PendingStatusText.clear();
        MainSetCurrentPageIndex(c.page);
        // Worked out before the command runs, so that the expected name comes from the same state
        // that the command starts from.
        const QString offered = c.report.isEmpty() ? PrintLastChosenReport() : c.report;
        run(c.operation);
        const TPrintDialogModel *shown = nullptr;
        // Other dialogs may be among the requests. The payload is null for any that is not the
        // print form, so those are passed over.
        for (const platform::DialogRequest &r : dialogs.asked())
            if (const auto *model = platform::FormPayload(kPrintForm, r)) shown = model;
        ASSERT_NE(shown, nullptr) << c.operation;
        EXPECT_EQ(shown->ReportName, offered) << c.operation;
        EXPECT_FALSE(MainState().PendingStatusText.contains(QStringLiteral("not available"))) << c.operation;
    }
}

TEST_F(MainFileCommandsTest, EachHelpCommandOpensItsPageOfTheHelpArchive)
{
    // The opener writes down the addresses and starts no browser, so the pages can be checked
    // without leaving the test.
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    // With no help address set, the pages are looked for below the configuration folder, which
    // points to the data in the source tree. Both settings have to be made before the first
    // command.
    UtilFoldersForUpdate().HelpAddress.clear();
    UtilFoldersForUpdate().ConfigDir = QStringLiteral(BROSK_SOURCE_DIR "/data/");
    const std::pair<const char *, const char *> pages[] = {
        {"DoMainHelpContents", "Getting Started/Contents.htm"},
        {"DoMainGettingStarted1Click", "Getting Started/Getting Started.htm"},
        {"DoMainWhatsNew1Click", "Getting Started/Whats New.htm"},
        {"DoMainHowDoIClick", "How Do I/How Do I.htm"},
        {"DoMainMenuContactBroskClick", "How Do I/HowdoI-Contact Brosk.htm"},
        {"DoMainHelpGlossary", "Glossary of Wine Terms/Glossary of Wine Terms.htm"},
        {"DoMainHelpInformation", "The Zurodoz Cellar/Information.htm"},
    };
    for (const auto &[operation, page] : pages) {
        opener.opened.clear();
        run(operation);
        ASSERT_EQ(opener.opened.size(), 1) << operation << ": the page is missing from the archive";
        // canonicalFilePath gives an empty string for a file that does not exist and resolves
        // links for one that does. The comparison thus checks the address and also that the page
        // is really there.
        EXPECT_EQ(
            opener.opened.first().toLocalFile(),
            QFileInfo(QStringLiteral(BROSK_SOURCE_DIR "/data/Help-Mac/") + QLatin1String(page)).canonicalFilePath())
            << operation;
    }
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The real main window offscreen, with a cellar of wines open.
class MainFileCommandsWindowTest : public CellarWindowTest
{
};

// Starts with three wines open, so that an empty grid at the end can only come from the new cellar
// and not from a window that had shown nothing yet.
TEST_F(MainFileCommandsWindowTest, FileNewCreatesACellarThatOpensEmpty)
{
    form = std::make_unique<TMainForm>();
    const QString homeCellar = openCellar(QStringLiteral("Home.clr"), 3);
    // The cellar is opened again through the menu, so that the window goes through its own steps
    // for an opened cellar before the new one takes its place.
    dialogs.answer(platform::mrOk, homeCellar);
    form->findChild<QAction *>(QStringLiteral("MenuCellarOpen"))->trigger();
    ASSERT_EQ(IOCellarFileName(), homeCellar);
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);

    const QString fresh = UtilFolders().DataDir + QStringLiteral("Fresh Start");
    dialogs.answer(platform::mrOk, fresh);
    form->findChild<QAction *>(QStringLiteral("MenuCellarNew"))->trigger();

    EXPECT_EQ(IOCellarFileName(), fresh + QStringLiteral(".clr"));
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral(".clr")));
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 0);
    // Both values have to be in place before the page is drawn below, because the task for the
    // page runs with them.
    MainState().MainStartupCountdown = 0;
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    // The display task is called directly, so the grid is up to date for the next check without
    // waiting for the timer.
    BgndDisplayTask(kPageCellar);
    // Record 0 stands for a row without a wine. Any other number in the first row would be a
    // leftover from the three wines of the cellar before.
    EXPECT_EQ(IOCellarRowRecord(1), 0) << "the grid shows no wine";
    EXPECT_EQ(form->findChild<QTabWidget *>(QStringLiteral("WinePages"))->currentIndex(), kPageCellar);
    EXPECT_EQ(IniProgram().RecentCellars.value(0), fresh + QStringLiteral(".clr"));
    EXPECT_EQ(MainState().MainCellarPageState, 0);
}

// The window title and the text of the Cellar tab have to change together, so they are compared as
// a pair after every command that changes the open cellar.
TEST_F(MainFileCommandsWindowTest, TheCaptionNamesTheCellarOpenedMadeSavedOrClosed)
{
    form = std::make_unique<TMainForm>();
    auto *pages = child<QTabWidget>(QStringLiteral("WinePages"));
    // The tab is found by its sheet and not by a fixed number, and its place is looked up once for
    // the whole test.
    const int cellarTab = pages->indexOf(child(QStringLiteral("TabSheetCellar")));
    const auto caption = [&] { return std::pair{form->windowTitle(), pages->tabText(cellarTab)}; };
    // The name stands alone on the tab, but with the program's name after it in the title: Renamed
    // gives the title Renamed - The Zurodoz Cellar.
    const auto shows = [](const char *name) {
        return std::pair{QLatin1String(name) + QStringLiteral(" - The Zurodoz Cellar"), QString::fromLatin1(name)};
    };
    EXPECT_EQ(form->windowTitle(), QStringLiteral("The Zurodoz Cellar")) << "before a cellar is opened";

    // The file name is in small letters on purpose: the caption shows it as Home Cellar, with
    // capitals and without folder or extension.
    const QString homeCellar = writeCellarFile(
        QStringLiteral("home cellar.clr"),
        {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz")), 1)});
    dialogs.answer(platform::mrOk, homeCellar);
    form->findChild<QAction *>(QStringLiteral("MenuCellarOpen"))->trigger();
    ASSERT_EQ(IOCellarFileName(), homeCellar);
    EXPECT_EQ(caption(), shows("Home Cellar"));
    MainSelectPage(child(QStringLiteral("TabSheetSearch")), false);
    EXPECT_EQ(caption(), shows("Home Cellar")) << "a page change keeps it";

    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Fresh Start"));
    form->findChild<QAction *>(QStringLiteral("MenuCellarNew"))->trigger();
    EXPECT_EQ(caption(), shows("Fresh Start"));

    dialogs.answer(platform::mrOk, UtilFolders().DataDir + QStringLiteral("Renamed"));
    form->findChild<QAction *>(QStringLiteral("MenuCellarSaveAs"))->trigger();
    ASSERT_EQ(IOCellarFileName(), UtilFolders().DataDir + QStringLiteral("Renamed.clr"));
    EXPECT_EQ(caption(), shows("Renamed"));

    // A closed cellar has no file name to show, so a fixed text takes its place in the title and
    // on the tab, in the same form as a name.
    form->findChild<QAction *>(QStringLiteral("MenuCellarClose"))->trigger();
    ASSERT_FALSE(IOCellarIsOpen());
    EXPECT_EQ(caption(), shows("The Cellar is Closed"));
}

} // namespace

// Only asks whether each operation is known, without running it. That allows commands such as
// FileExit in the list, which would disturb a test if they really ran.
TEST(MainFileCommandOperations, EveryFilePrintAndHelpHandlerReachesItsOperation)
{
    // The names stand here without the DoMain in front of them, which the loop adds. A handler
    // that is renamed has to be changed here too, or the lookup fails and prints its name.
    const char *handlers[] = {"FileNew",
                              "FileOpen",
                              "MenuCellarWebClick",
                              "OpenWebCellar1Click",
                              "MenuCellarSaveAsClick",
                              "MenuDeleteClick",
                              "ExportClick",
                              "MenuCellarBackupClick",
                              "MenuCellarImportCSVClick",
                              "MenuCellarImportTabClick",
                              "RestoreCellar1Click",
                              "ResetDefaultCellarFolder1Click",
                              "FileExit",
                              "EditUndo",
                              "FilePrint",
                              "MenuViewReportsClick",
                              "ImageBtnPrintClick",
                              "PrintButtonClick",
                              "MenuItemPrintSheetOfTagsClick",
                              "MenuPrintBlankTagsClick",
                              "MenuCellarSummaryClick",
                              "HelpContents",
                              "GettingStarted1Click",
                              "WhatsNew1Click",
                              "HowDoIClick",
                              "MenuContactBroskClick",
                              "HelpGlossary",
                              "HelpInformation",
                              "HelpAbout"};
    for (const char *handler : handlers)
        EXPECT_TRUE(DoMainHasOperation(QStringLiteral("DoMain") + QLatin1String(handler))) << handler;
}
