// The access password of a protected cellar and restoring or importing into the open cellar from the
// window, over the real store with the questions answered through the scripted dialogs.
#include "../store/CellarLifeFixture.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "mainwindow/MainCellarAccess.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/Restore.h"

#include <QDir>
#include <QFile>

namespace
{

// Gives the tests a backup file, a CSV file and an open target cellar. makeBackup() has to come
// before openTarget(), because it opens a cellar of its own and closes it again. The paths in
// backup, csv and target are empty until the helper that sets them has run.
class MainCellarAccessTest : public CellarLifeTest
{
protected:
    // A backup of a cellar of two wines of its own, and the cellar itself (closed).
    void makeBackup()
    {
        // The winery names differ from those in the target cellar, so wineries() alone tells
        // whether the backup was taken over.
        const QString source = writeCellarFile(
            QStringLiteral("Source.clr"),
            {line(wine(QStringLiteral("Restored One"), QStringLiteral("L"), QStringLiteral("Shiraz")), 1),
             line(wine(QStringLiteral("Restored Two"), QStringLiteral("L"), QStringLiteral("Merlot")), 2)});
        LogCreateLogfile(source);
        // ASSERT_TRUE returns from the function it stands in, which is why the helpers that use it
        // return void.
        ASSERT_TRUE(CellarUserOpenCellar(source));
        const QString kind = QString::fromLatin1(kBackupKindSingle);
        const QString joiner = QString::fromLatin1(kBackupJoiner);
        // The same kind and joiner go into the writing call and the naming call, so that backup
        // holds the path of the file just written.
        ASSERT_TRUE(IOCellarBackupToCsv(QString(), kind, joiner));
        backup = IOCellarBackupFileName(QString(), kind, joiner);
        ASSERT_TRUE(IOCellarClose());
    }
    void makeCsv()
    {
        csv = UtilFolders().BackupDir + QStringLiteral("in.csv");
        // The QFile is closed when the helper returns, so the line is on disk before an import
        // opens the path.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Vintage,Winery,Label,Qty\r\n2015,Imported,Reserve,6\r\n");
    }
    // The test with unusable backups looks for "Winery 3" in this cellar's file, so the 3 cannot
    // be lowered without changing that check.
    void openTarget() { target = openCellar(QStringLiteral("Target.clr"), 3); }

    // Lists the wineries of the open cellar in row order, so comparing two lists also catches a
    // changed order.
    static QStringList wineries()
    {
        QStringList names;
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        // Records are numbered from 1, so the last one is n itself. A record that cannot be read
        // is skipped and shows up as a shorter list.
        for (int row = 1; row <= n; ++row) {
            TCellar r;
            if (IOCellarReadRecord(QString(), r, row)) names << r.WineData.Text.sWinery;
        }
        return names;
    }
    // What a stopped restore or import must leave as it was: the open cellar's wines, its file and its log.
    struct TTargetState {
        QStringList wineries;
        QByteArray file;
        QByteArray log;
        // The defaulted comparison takes in every member, so a member added here is checked by the
        // tests of stopped commands without further change.
        bool operator==(const TTargetState &) const = default;
    };
    // The wines come from the open cellar, the file and the log from disk, so a change that
    // reached only one of them is noticed too. Needs openTarget() first.
    TTargetState targetState() const { return {wineries(), ReadFileBytes(target), ReadFileBytes(LogFilename(target))}; }
    // The restore dialog answered with the wines ticked.
    void answerRestoreDialog(bool supportLabelClicked = false)
    {
        // The model is built from the good backup, whatever file the test later chooses, so
        // makeBackup() must have run. All items are unticked before the wines are ticked, so the
        // result does not depend on what the dialog offers ticked.
        int count = 0;
        TDlgRestoreModel model = RestoreDialogModel(backup, count);
        for (TRestoreChoice &c : model.items)
            c.checked = false;
        model.item(kRestoreRecords).checked = true;
        model.supportLabelClicked = supportLabelClicked;
        // The answer is queued, not given at once: it has to be placed between the answer for the
        // file dialog and those for the questions that follow.
        dialogs.answerForm(kDlgRestoreForm, platform::mrOk, model);
    }

    QString backup;
    QString csv;
    QString target;
};

TEST_F(MainCellarAccessTest, TheAccessPasswordIsTakenInAnyCaseAndSpacingAndAWrongOneForgetsTheStartCellar)
{
    const QString file = UtilFolders().DataDir + QStringLiteral("Secret.clr");
    // The pair holds the read-only password first and the access password second. Here only the
    // second is set; the check at the end of the test sets only the first.
    const QString pair = IniJoinPair(QString(), IniPasswordToStored(QStringLiteral("Cork42")));
    struct Case {
        const char *shows;
        int result;
        const char *typed;
        bool accepted;
    } cases[] = {
        {"the password as set", platform::mrOk, "Cork42", true},
        {"other case, blanks and punctuation", platform::mrOk, "c-o r.k 4 2", true},
        {"a wrong password", platform::mrOk, "Cork43", false},
        {"a cancelled question", platform::mrCancel, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        dialogs.clear();
        // Set again for each case, because a refused password empties it and the next case would
        // start without a cellar to forget.
        IniCellar().Cellar = file;
        dialogs.answer(c.result, QString::fromLatin1(c.typed));
        EXPECT_EQ(MainAskCellarPassword(file, 0, pair), c.accepted);
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_GE(dialogs.asked().size(), 1);
        EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("Access to Secret.clr is protected")));
        // A cancelled question counts as a wrong password: it brings the same message and also
        // empties the start cellar.
        EXPECT_EQ(asked(QStringLiteral("does not match the current password")), !c.accepted);
        EXPECT_EQ(IniCellar().Cellar.isEmpty(), !c.accepted) << "the next start opens no cellar";
    }

    dialogs.clear();
    EXPECT_TRUE(MainAskCellarPassword(file, 0, IniJoinPair(IniPasswordToStored(QStringLiteral("Reader")), QString())));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "a read-only password alone asks nothing";
}

TEST_F(MainCellarAccessTest, ACancelledRestoreOrImportLeavesTheCellarAsItWas)
{
    makeBackup();
    makeCsv();
    openTarget();
    // Taken once for all cases. The target is not opened again in the loop, so wines changed by
    // one case would fail the later ones too.
    const QStringList before = wineries();
    // The answers are used up in the order the questions come. With 3 steps they are the file, the
    // ticked wines and OK to the replace question, so the Cancel falls on the caution about
    // deleting. When the open cellar itself is chosen, the last request still carries the
    // command's title and no replace question has come.
    struct Case {
        const char *shows;
        QString kind;
        int steps; // answers OK before the Cancel: file chosen, restore dialog, replace question
        const char *lastAsked;
        bool self = false;
    } cases[] = {
        {"the file dialog cancelled", kRestoreKindBackup, 0, "Restore Cellar from CSV file"},
        {"the replace question cancelled", kRestoreKindBackup, 2, "This will REPLACE the selected items in "},
        {"the caution before deleting every wine cancelled", kRestoreKindBackup, 3, "PERMANENTLY delete all wines"},
        {"the open cellar itself chosen", kRestoreKindBackup, 1, "Restore Cellar from CSV file", true},
        {"the import's add question cancelled", kRestoreKindCsv, 1, "This will add all wines in "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        dialogs.clear();
        const bool restore = c.kind == kRestoreKindBackup;
        const QString file = c.self ? target : restore ? backup : csv;
        if (c.steps >= 1) dialogs.answer(platform::mrOk, file);
        if (restore && c.steps >= 2) answerRestoreDialog();
        if (restore && c.steps >= 3) dialogs.answer(platform::mrOk);
        // Queued last, after the OK answers the case asks for, so it meets the question named in
        // lastAsked.
        dialogs.answer(platform::mrCancel);
        MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                            QStringLiteral("csv"), c.kind);
        EXPECT_EQ(wineries(), before);
        EXPECT_TRUE(IOCellarIsOpen());
        ASSERT_FALSE(dialogs.asked().isEmpty());
        const platform::DialogRequest &last = dialogs.asked().last();
        // The table holds dialog titles in some rows and question wording in others, so text and
        // caption are searched together.
        EXPECT_TRUE((last.text + last.caption).contains(QString::fromLatin1(c.lastAsked))) << last.text.toStdString();
    }
}

TEST_F(MainCellarAccessTest, ARestoreReplacesTheWinesAndAnImportAddsThem)
{
    makeBackup();
    makeCsv();
    openTarget();
    dialogs.answer(platform::mrOk, backup);
    answerRestoreDialog();
    // The two OKs after the restore dialog answer the replace question and the caution before all
    // wines are deleted.
    dialogs.answer(platform::mrOk);
    dialogs.answer(platform::mrOk);
    MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                        QStringLiteral("csv"), kRestoreKindBackup);
    EXPECT_EQ(wineries(), (QStringList{QStringLiteral("Restored One"), QStringLiteral("Restored Two")}));
    ASSERT_GE(dialogs.asked().size(), 4);
    EXPECT_TRUE(asked(QStringLiteral("This will REPLACE the selected items in ")));
    EXPECT_TRUE(asked(QStringLiteral("Pressing OK will PERMANENTLY delete all wines from ")));

    // The import runs on the cellar just restored, so its one wine is expected behind the two from
    // the backup. It asks a single question after the file.
    dialogs.clear();
    dialogs.answer(platform::mrOk, csv);
    dialogs.answer(platform::mrOk);
    MainRestoreOrImport(QStringLiteral("Import Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                        QStringLiteral("csv"), kRestoreKindCsv);
    EXPECT_EQ(wineries(), (QStringList{QStringLiteral("Restored One"), QStringLiteral("Restored Two"),
                                       QStringLiteral("Imported")}));
    EXPECT_TRUE(asked(QStringLiteral("This will add all wines in ")));
}

// A long restore or import offers its progress display's Cancel and looks at it while it runs: pressed, or
// the program ending, it stops and takes nothing of the file. The wines, the cellar file and its log stay.
TEST_F(MainCellarAccessTest, ARestoreOrImportStoppedWhileItRunsLeavesTheCellarAndItsFilesAsTheyWere)
{
    QStringList many;
    QByteArray csvBytes("Vintage,Winery,Label,Qty\r\n");
    // Sixty wines make the run long enough for a second look at the Cancel, which the stop below
    // waits for and the check on looks confirms.
    for (int row = 1; row <= 60; ++row) {
        many << line(wine(QStringLiteral("Restored %1").arg(row), QStringLiteral("L"), QStringLiteral("Shiraz")), row);
        csvBytes += "2015,Imported " + QByteArray::number(row) + ",Reserve,6\r\n";
    }
    const QString source = writeCellarFile(QStringLiteral("Many.clr"), many);
    LogCreateLogfile(source);
    ASSERT_TRUE(CellarUserOpenCellar(source));
    const QString kind = QString::fromLatin1(kBackupKindSingle);
    const QString joiner = QString::fromLatin1(kBackupJoiner);
    ASSERT_TRUE(IOCellarBackupToCsv(QString(), kind, joiner));
    backup = IOCellarBackupFileName(QString(), kind, joiner);
    // The source has to be closed before openTarget() opens the cellar that the commands work on.
    ASSERT_TRUE(IOCellarClose());
    csv = UtilFolders().BackupDir + QStringLiteral("many.csv");
    ASSERT_TRUE(WriteFileBytes(csv, csvBytes));
    openTarget();
    const TTargetState before = targetState();

    const struct {
        const char *shows;
        QString kind;
        bool byProgramEnd;
    } cases[] = {
        {"a restore cancelled", kRestoreKindBackup, false},
        {"an import cancelled", kRestoreKindCsv, false},
        {"a restore ended by the program's end", kRestoreKindBackup, true},
        {"an import ended by the program's end", kRestoreKindCsv, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shows);
        int looks = 0;
        // The function holds references to looks and c, which end with this pass of the loop, so
        // it is taken out again after the command.
        neighbours.ProcessEvents = [&looks, &c] {
            // Events handled while no cancellable progress runs do not count, so looks numbers
            // only the real chances to stop.
            if (!ConfirmObject().IsThisProgressCancellable) return;
            // The user presses Cancel, or a logout's signal comes, while the second batch of lines runs.
            if (++looks != 2) return;
            if (c.byProgramEnd)
                UtilSetAppTerminating(true);
            else
                ConfirmObject().IsThisProgressCancelled = true;
        };
        dialogs.clear();
        const bool restore = c.kind == kRestoreKindBackup;
        dialogs.answer(platform::mrOk, restore ? backup : csv);
        if (restore) answerRestoreDialog();
        dialogs.answer(platform::mrOk);
        // The restore uses both OKs. The import asks only one question, so the second is left over
        // for it and goes with dialogs.clear() in the next case.
        dialogs.answer(platform::mrOk);
        MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                            QStringLiteral("csv"), c.kind);
        // The flag holds for the whole program; left set, it would stop the next case from its
        // start.
        UtilSetAppTerminating(false);
        neighbours.ProcessEvents = nullptr;
        EXPECT_GE(looks, 2) << "the Cancel is looked at while the lines are read";
        EXPECT_TRUE(targetState() == before) << "wines " << wineries().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(ConfirmObject().IsThisProgressCancellable) << "the Cancel goes with the progress display";
    }
}

// A big file is read piece by piece, each read under a progress display of its own whose Cancel is looked
// at between the pieces: a restore reads its backup to check it, to offer its sections and to import it, an
// import counts its lines and imports them. Pressed (or the program ending) during any of these reads, the
// command stops before it takes a line, and the wines, the cellar file and its log stay as they were.
TEST_F(MainCellarAccessTest, ARestoreOrImportStoppedWhileItsFileIsReadLeavesTheCellarAndItsFilesAsTheyWere)
{
    makeBackup();
    QByteArray backupBytes = ReadFileBytes(backup);
    const QByteArray logHeading("\r\nCellar Log\r\n");
    const qsizetype logAt = backupBytes.indexOf(logHeading);
    // indexOf() gives -1 when the heading is absent, and the log lines would then be inserted at a
    // wrong place.
    ASSERT_GT(logAt, 0);
    QByteArray logLines;
    QByteArray csvBytes("Vintage,Winery,Label,Qty\r\n");
    // The Cancel is looked at between pieces, so the file must span several. The loop ends once
    // the CSV text reaches three pieces; a log line is longer than a CSV line, so the backup grows
    // at least as far.
    for (int row = 1; csvBytes.size() < 3 * kCellarReadPieceBytes; ++row) {
        logLines += "Bottle " + QByteArray::number(row) + " of Restored One taken out for a dinner\r\n";
        csvBytes += "2015,Imported " + QByteArray::number(row) + ",Reserve,6\r\n";
    }
    // The extra lines go into the log section, right below its heading, so the backup grows while
    // its two wines stay as they are.
    backupBytes.insert(logAt + logHeading.size(), logLines);
    ASSERT_TRUE(WriteFileBytes(backup, backupBytes));
    // An empty answer means that the enlarged backup is accepted. Without this check, a restore
    // refused for a damaged file could pass for a stopped one.
    ASSERT_TRUE(RestoreCheckBackup(backup).isEmpty()) << RestoreCheckBackup(backup).toStdString();
    csv = UtilFolders().BackupDir + QStringLiteral("big.csv");
    ASSERT_TRUE(WriteFileBytes(csv, csvBytes));
    openTarget();
    const TTargetState before = targetState();

    const struct {
        const char *shows;
        QString kind;
        // Counts the "Reading" displays from 1: a restore has three, an import two.
        int stoppedRead;
        bool byProgramEnd;
    } cases[] = {
        {"a restore cancelled while its backup is checked", kRestoreKindBackup, 1, false},
        {"a restore cancelled while its sections are looked for", kRestoreKindBackup, 2, false},
        {"a restore cancelled while its backup is read for the import", kRestoreKindBackup, 3, false},
        {"an import cancelled while its lines are counted", kRestoreKindCsv, 1, false},
        {"an import cancelled while its file is read for the import", kRestoreKindCsv, 2, false},
        {"a restore ended by the program's end while its backup is checked", kRestoreKindBackup, 1, true},
        {"a restore ended by the program's end while its backup is read for the import", kRestoreKindBackup, 3, true},
        {"an import ended by the program's end while its file is read for the import", kRestoreKindCsv, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shows);
        dialogs.clear();
        const bool restore = c.kind == kRestoreKindBackup;
        dialogs.answer(platform::mrOk, restore ? backup : csv);
        if (restore) answerRestoreDialog();
        dialogs.answer(platform::mrOk);
        dialogs.answer(platform::mrOk);
        QStringList shown;
        QStringList shownAtPress;
        int looks = 0;
        // The captions are kept in the order the displays start, which tells the function below
        // which read is running.
        neighbours.ProgressStart = [&shown](int, int, int, const QString &caption, const QString &) {
            shown << caption;
        };
        neighbours.ProcessEvents = [&] {
            // Once shownAtPress is filled the stop has been given, so it happens one time only and
            // looks no longer grows.
            if (!ConfirmObject().IsThisProgressCancellable || !shownAtPress.isEmpty()) return;
            ++looks;
            // With stoppedRead 3, the looks during the first two reads only count; the third
            // "Reading" caption makes the numbers equal and the stop is given at the next look.
            if (shown.count(QStringLiteral("Reading")) != c.stoppedRead) return;
            shownAtPress = shown;
            if (c.byProgramEnd)
                UtilSetAppTerminating(true);
            else
                ConfirmObject().IsThisProgressCancelled = true;
        };
        MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                            QStringLiteral("csv"), c.kind);
        // The flag and both functions are undone before the checks, because the functions refer to
        // variables of this pass and the flag would end the next command at once.
        UtilSetAppTerminating(false);
        neighbours.ProcessEvents = nullptr;
        neighbours.ProgressStart = nullptr;
        // Also fails if the stop was never given, as shownAtPress is then empty, or if a display
        // with another caption started before it.
        EXPECT_EQ(shownAtPress.join(QLatin1Char('|')).toStdString(),
                  QStringList(c.stoppedRead, QStringLiteral("Reading")).join(QLatin1Char('|')).toStdString())
            << "pressed while that read ran, each read before it looked at the Cancel too (" << looks << " looks)";
        EXPECT_EQ(shown.count(QStringLiteral("Reading")), c.stoppedRead) << "no read after the stopped one";
        EXPECT_FALSE(shown.contains(QStringLiteral("Importing"))) << "no line of the file was taken";
        EXPECT_TRUE(targetState() == before) << "wines " << wineries().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(ConfirmObject().IsThisProgressCancellable) << "the Cancel goes with the progress display";
    }
}

TEST_F(MainCellarAccessTest, ARestoreFromAFileThatIsNoGoodBackupLeavesTheCellarAndItsFileAsTheyWere)
{
    makeBackup();
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray backupBytes = whole.readAll();
    whole.close();
    openTarget();
    const QStringList before = wineries();
    QFile targetFile(target);
    // The two damaged files are cut from the good backup: one ends just before "Restored Two",
    // inside the records, the other just before the last "EOF". The words in why must appear in
    // the refusal, so each kind of bad file has to be told apart from an accepted one.
    struct Case {
        const char *shows;
        QByteArray bytes;
        bool folder = false;
        const char *why;
    } cases[] = {
        {"an empty file", QByteArray(), false, "the file is empty"},
        {"twelve bytes of text", QByteArray("hello there\n"), false, "not a backup"},
        {"a backup cut off in its records", backupBytes.left(backupBytes.indexOf("Restored Two")), false, "damaged"},
        {"a backup cut off in its last section", backupBytes.left(backupBytes.lastIndexOf("EOF")), false, "damaged"},
        {"a folder", QByteArray(), true, "folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        const QString bad = UtilFolders().BackupDir + QStringLiteral("Bad.csv");
        // The path is used again for each case and may hold a file or a folder; each of the two
        // calls removes only its own kind.
        QDir(bad).removeRecursively();
        QFile::remove(bad);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(bad));
        } else {
            // The block closes the file, so its bytes are on disk before the restore reads it.
            QFile file(bad);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        dialogs.clear();
        dialogs.answer(platform::mrOk, bad);
        // These answers should stay unused. They are queued so that a restore that went on past
        // the check would run through and show in the wines.
        answerRestoreDialog();
        dialogs.answer(platform::mrOk);
        dialogs.answer(platform::mrOk);
        MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                            QStringLiteral("csv"), kRestoreKindBackup);
        EXPECT_EQ(wineries(), before);
        EXPECT_TRUE(asked(QStringLiteral("Cannot restore from ") + bad));
        EXPECT_TRUE(asked(QString::fromLatin1(c.why)));
        EXPECT_FALSE(asked(QStringLiteral("PERMANENTLY delete all wines"))) << "refused before the questions";
        // Brings a pending change to disk first, so that the file read below would show it.
        IOCellarSaveIfDirty(false);
        ASSERT_TRUE(targetFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), int(before.size()));
        EXPECT_TRUE(targetFile.readAll().contains("Winery 3")) << "the wines stay on disk";
        // targetFile is shared by all cases, and open() fails on a QFile that is still open.
        targetFile.close();
    }
}

TEST_F(MainCellarAccessTest, RestoringIntoAnEmptyCellarAsksNoReplaceQuestion)
{
    makeBackup();
    const QString empty = UtilFolders().DataDir + QStringLiteral("Empty.clr");
    ASSERT_TRUE(IOCellarCreateEmptyCellar(empty));
    ASSERT_TRUE(CellarUserOpenCellar(empty));
    // Only the file dialog and the restore dialog get an answer; with no wines to lose, nothing
    // more is to be asked.
    dialogs.answer(platform::mrOk, backup);
    answerRestoreDialog();
    MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                        QStringLiteral("csv"), kRestoreKindBackup);
    EXPECT_EQ(wineries(), (QStringList{QStringLiteral("Restored One"), QStringLiteral("Restored Two")}));
    EXPECT_FALSE(asked(QStringLiteral("REPLACE")));
    EXPECT_FALSE(asked(QStringLiteral("PERMANENTLY")));
}

TEST_F(MainCellarAccessTest, ARestoreAfterTheSupportLabelForgetsTheBackupFolderAndTheAccountEmail)
{
    makeBackup();
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support ? "the support label clicked" : "a plain restore");
        // Opened anew in each pass, because the pass before replaced the wines and closed the
        // cellar.
        openTarget();
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
        IniProgram().RazIdirizAccountEmail = QStringLiteral("me@example.org");
        dialogs.clear();
        dialogs.answer(platform::mrOk, backup);
        // The click travels inside the dialog's model. The wines are restored in both passes; only
        // the two settings checked below differ.
        answerRestoreDialog(support);
        dialogs.answer(platform::mrOk);
        dialogs.answer(platform::mrOk);
        MainRestoreOrImport(QStringLiteral("Restore Cellar from CSV file"), QStringLiteral("CSV Files|*.csv"),
                            QStringLiteral("csv"), kRestoreKindBackup);
        EXPECT_EQ(wineries(), (QStringList{QStringLiteral("Restored One"), QStringLiteral("Restored Two")}));
        // Both settings must be emptied after the click and must keep their values without it, so
        // the one comparison covers both passes.
        EXPECT_EQ(IniCellar().BackupDirectory.isEmpty(), support);
        EXPECT_EQ(IniProgram().RazIdirizAccountEmail.isEmpty(), support);
        ASSERT_TRUE(IOCellarClose());
    }
}

} // namespace
