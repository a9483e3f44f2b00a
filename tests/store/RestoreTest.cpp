/*
 * Checks restoring a cellar from a CSV backup: which items are offered for a file, how its record
 * lines are counted, and what an import brings back. RestoreDialogModel turns a file into items
 * with enabled and ticked states, RestoreSelectItems shows them and returns one Y or N per item,
 * and the import takes that string to decide what to restore. Prepared dialog answers must be set
 * before the call that shows the form. The round trip backs up a cellar and restores it into an
 * empty one, closing and opening cellars in between.
 */
#include "CellarLifeFixture.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "platform/RtlText.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarImport.h"
#include "store/Restore.h"
#include "store/TListCellar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

class RestoreTest : public CellarLifeTest
{
protected:
    // The wines of the open cellar as the store reads them, each bottle list without its trailing empty
    // items (the in-memory cellar pads the lists to the stock).
    static std::vector<TCellar> wines()
    {
        // Records are numbered from 1, and the empty file name stands for the open cellar, so a
        // cellar must be open when this is called.
        std::vector<TCellar> all;
        for (int row = 1; row <= IOCellarRecordCount(QString(), BlankCellarRecord()); ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            TCellarData &c = r.CellarData;
            for (QString *list : {&c.sTagCSV, &c.sRackNameCSV, &c.sRackColCSV, &c.sRackRowCSV}) {
                QStringList items;
                IOCellarSplitStoredLine(*list, items);
                // Empty items are dropped from the end alone; one in the middle stays, because an
                // item's position ties it to its bottle. So "T7," becomes "T7", while ",T7" stays
                // as it is.
                while (!items.isEmpty() && items.constLast().isEmpty())
                    items.removeLast();
                *list = items.join(QLatin1Char(','));
            }
            all.push_back(r);
        }
        return all;
    }
    QString writeText(const QString &name, const QByteArray &text)
    {
        const QString path = tempFolder() + QLatin1Char('/') + name;
        WriteFileBytes(path, text);
        return path;
    }
};

// The fixture of a backup with records, a rack layout and a configuration; OK pressed at once.
TEST_F(RestoreTest, ABackupOffersTheItemsItHolds)
{
    // "Racks Hill,Estate" is a wine that begins like the section heading "Racks" further down. The
    // file has racks and a configuration but no wineries, rules, reports or backups section.
    const QString file = writeText(QStringLiteral("backup.csv"), "Cellar,2021\r\n"
                                                                 "Record ID,Winery,Label\r\n"
                                                                 "1,Ridge,Reserve\r\n"
                                                                 "Racks Hill,Estate\r\n"
                                                                 "EOF\r\n"
                                                                 "Racks\r\n"
                                                                 "Rack A,ooo\r\n"
                                                                 "EOF\r\n"
                                                                 "Config\r\n"
                                                                 "[Program]\r\n"
                                                                 "EOF\r\n");
    // Starting from -1 shows that the call sets the count itself.
    int count = -1;
    const TDlgRestoreModel model = RestoreDialogModel(file, count);
    // The header line and the first wine; the wine whose line begins with a heading word is not counted.
    EXPECT_EQ(count, 2);
    struct Expected {
        TRestoreItem item;
        bool enabled;
        bool checked;
    };
    // An item can be enabled and still start unticked, as the complete configuration and the
    // renaming do. The sections this file lacks are both disabled and unticked.
    for (const Expected &e : {Expected{kRestoreRecords, true, true}, Expected{kRestoreLog, true, true},
                              Expected{kRestoreWineries, false, false}, Expected{kRestoreRacks, true, true},
                              Expected{kRestoreRules, false, false}, Expected{kRestoreReports, false, false},
                              Expected{kRestoreBackups, false, false}, Expected{kRestoreUserFieldnames, true, true},
                              Expected{kRestoreConsolidate, true, true}, Expected{kRestoreCompleteConfig, true, false},
                              Expected{kRestoreRenameWinesWithID, true, false}}) {
        EXPECT_EQ(model.item(e.item).enabled, e.enabled) << e.item;
        EXPECT_EQ(model.item(e.item).checked, e.checked) << e.item;
    }

    // The letters follow the order of the table above, and a letter tells whether the item is
    // ticked. The last two are N although both items are enabled.
    EXPECT_EQ(RestoreSelectItems(file, count), QStringLiteral("YYNYNNNYYNN"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).formName, QStringLiteral("TDlgRestore"));
    EXPECT_EQ(dialogs.asked().at(0).caption, QStringLiteral("Restore Options"));
}

TEST_F(RestoreTest, AMissingFileOffersTheItemsAlwaysAvailableAndAnUnreadableOneIsReported)
{
    int count = -1;
    // Records, log and consolidating stay ticked even without a file. A missing file is no error
    // here: the count becomes 0 and no message appears.
    EXPECT_EQ(RestoreItemsText(RestoreDialogModel(tempFolder() + QStringLiteral("/none.csv"), count)),
              QStringLiteral("YYNNNNNNYNN"));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // A folder under the file's name exists but cannot be read as a file, which leads to the
    // reported case instead of the missing one. The items offered are the same; the message is the
    // difference.
    const QString folder = tempFolder() + QStringLiteral("/folder.csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(RestoreItemsText(RestoreDialogModel(folder, count)), QStringLiteral("YYNNNNNNYNN"));
    EXPECT_TRUE(asked(QStringLiteral("Cannot read ") + platform::UpperAscii(folder)));
}

// Ticking the complete configuration disables the four global items but keeps their ticks; unticking
// enables all four, also one whose section the file lacks.
TEST_F(RestoreTest, CompleteConfigurationTakesTheGlobalItemsOutOfTheUsersHands)
{
    // The file has Rules and Config sections but none for wineries or reports, so those two start
    // out disabled.
    const QString file =
        writeText(QStringLiteral("rules.csv"), "Record ID,Winery\r\nRules\r\nEOF\r\nConfig\r\nEOF\r\n");
    int count = 0;
    TDlgRestoreModel model = RestoreDialogModel(file, count);
    model.item(kRestoreCompleteConfig).checked = true;
    // Setting the tick changes the model's data alone; this call applies its effect on the other
    // items, so it must follow each change of the tick.
    RestoreCompleteConfigChanged(model);
    for (TRestoreItem i : {kRestoreUserFieldnames, kRestoreWineries, kRestoreRules, kRestoreReports})
        EXPECT_FALSE(model.item(i).enabled) << i;
    // The fifth and eighth letters stay Y although rules and user field names are now disabled:
    // the text is made from the ticks, not from the enabled states.
    EXPECT_EQ(RestoreItemsText(model), QStringLiteral("YYNNYNNYYYN"));

    model.item(kRestoreCompleteConfig).checked = false;
    RestoreCompleteConfigChanged(model);
    for (TRestoreItem i : {kRestoreUserFieldnames, kRestoreWineries, kRestoreRules, kRestoreReports})
        EXPECT_TRUE(model.item(i).enabled) << i;
    EXPECT_EQ(RestoreItemsText(model), QStringLiteral("YYNNYNNYYNN"));
}

// Titles, a long line ending at byte at with the line end, "1,A", then "EOF" and a line after it.
QByteArray withLineEndingAt(qint64 at, const QByteArray &lineEnd)
{
    const QByteArray titles("Titles\r\n");
    // The offset counts from the start of the file, so the 8 bytes of the titles are taken off the
    // filler and the line end's first byte lands exactly at that offset. It must be at least 8.
    // The count wanted is 3: the titles, the long line and "1,A"; "2,B" stands after EOF.
    return titles + QByteArray(at - titles.size(), 'x') + lineEnd + "1,A" + lineEnd + "EOF" + lineEnd + "2,B";
}

TEST_F(RestoreTest, RecordLinesAreCountedUpToTheFirstEof)
{
    struct Case {
        const char *name;
        QByteArray text;
        int expected;
    };
    // The title line counts as a record line, and so does a last line without a line end. A line
    // that merely begins with EOF, such as "EOFX", also ends the count. With CR as the last byte
    // of one piece and LF as the first of the next, counting both would give 4 instead of 3.
    const Case cases[] = {
        {"no EOF line", "Record ID,Winery\r\n1,A\r\n2,B", 3},
        {"EOF after two lines", "Record ID,Winery\n1,A\nEOF\n2,B\n", 2},
        {"EOF first", "EOF\r\n1,A\r\n", 0},
        {"lone CR line ends", "1,A\r2,B\rEOFX\r3,C", 2},
        {"empty file", "", 0},
        // A big file is read in pieces: a line break or a line across the end of a piece counts as one.
        {"CR LF across a piece's end", withLineEndingAt(kCellarReadPieceBytes - 1, "\r\n"), 3},
        {"a lone CR at a piece's end", withLineEndingAt(kCellarReadPieceBytes - 1, "\r"), 3},
        {"LF as a piece's first byte", withLineEndingAt(kCellarReadPieceBytes, "\n"), 3},
        {"a line across a piece's end", withLineEndingAt(kCellarReadPieceBytes + 2, "\r\n"), 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RestoreCountRecords(writeText(QStringLiteral("count.csv"), c.text)), c.expected) << c.name;
    // A missing file counts as 0, the same as an empty one, so the count alone cannot tell them
    // apart.
    EXPECT_EQ(RestoreCountRecords(tempFolder() + QStringLiteral("/missing.csv")), 0);
}

TEST_F(RestoreTest, TheSupportLabelSetsTheFlagForTheRun)
{
    const QString file = writeText(QStringLiteral("plain.csv"), "Record ID,Winery\r\nEOF\r\n");
    int count = 0;
    TDlgRestoreModel left = RestoreDialogModel(file, count);
    // The unticked log is the trace of this answer: it turns the second letter of the result into
    // N.
    left.item(kRestoreLog).checked = false;
    left.supportLabelClicked = true;
    EXPECT_FALSE(RestoreSupportFlag());
    // Even with Cancel the choices and the clicked label are taken from the answered model. A
    // caller cannot tell from the returned string that the form was cancelled.
    dialogs.answerForm(kDlgRestoreForm, platform::mrCancel, left);
    EXPECT_EQ(RestoreSelectItems(file, count), QStringLiteral("YNNNNNNYYNN"));
    EXPECT_TRUE(RestoreSupportFlag());

    // This second answer comes from a fresh model without the click, so the flag that is still set
    // shows that a later dialog does not take it back.
    dialogs.answerForm(kDlgRestoreForm, platform::mrOk, RestoreDialogModel(file, count));
    RestoreSelectItems(file, count);
    EXPECT_TRUE(RestoreSupportFlag());
}

// A backup this program wrote, restored section by section into an empty cellar, gives the same records
// and sections back.
TEST_F(RestoreTest, ABackupRestoredIntoAnEmptyCellarGivesTheSameRecordsAndSections)
{
    TCellarFile original;
    original.recordLines = QStringList{titleLine()};
    TCellar tagged = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
    // Only item 0 of the tag and rack lists is set for this wine of two bottles. That leaves the
    // second bottle without a place, which is where padded lists can differ from stored ones and
    // why wines() trims them.
    IOCellarSetFieldText(QString(), tagged, 215_fn, 0, QStringLiteral("T7"));
    IOCellarSetFieldText(QString(), tagged, 216_fn, 0, QStringLiteral("Main"));
    IOCellarSetFieldText(QString(), tagged, 217_fn, 0, QStringLiteral("2"));
    IOCellarSetFieldText(QString(), tagged, 218_fn, 0, QStringLiteral("3"));
    // The line break and the comma must come through the CSV as part of one field, not as a new
    // line or a new field. The third wine below adds the case of no stock.
    tagged.CellarData.sUserNotes1 = QStringLiteral("Two lines\r\nof notes, with a comma");
    original.recordLines << line(tagged, 1)
                         << line(wine(QStringLiteral("Other"), QStringLiteral("Label"), QStringLiteral("Merlot"), 5), 2)
                         << line(wine(QStringLiteral("Third"), QStringLiteral("Label"), QStringLiteral("Merlot"), 0),
                                 3);
    const QString source = cellarFolder() + QStringLiteral("/Home.clr");
    ASSERT_TRUE(IOCellarWriteCellarFile(source, original));
    LogCreateLogfile(source);
    ASSERT_TRUE(CellarUserOpenCellar(source));
    // The sections as the modules that own them hold them while the cellar is open.
    TCellarSections &held = IOCellarSections();
    held.Rules = QStringList{QStringLiteral("Rule one,Y,Added")};
    held.ReportTemplates = QStringList{QStringLiteral("Template one,1,2")};
    held.Backups = QStringList{QStringLiteral("Backup 01 Mar 2021 of Home.csv")};
    // A copy is needed here, because the reference would show the lists of whichever cellar is
    // opened later.
    const TCellarSections sections = held;
    const QString kind = QString::fromLatin1(kBackupKindSingle);
    const QString joiner = QString::fromLatin1(kBackupJoiner);
    // The backup is made from the open cellar, so it must come before the close. The name is then
    // built from the same kind and joiner, which makes it the file just written.
    ASSERT_TRUE(IOCellarBackupToCsv(QString(), kind, joiner));
    const QString backup = IOCellarBackupFileName(QString(), kind, joiner);
    ASSERT_TRUE(IOCellarClose());
    // The records as the saved cellar file holds them.
    ASSERT_TRUE(CellarUserOpenCellar(source));
    // The expected records are read after a close and a reopening, just as the restored ones are
    // further down, so both sides have passed through a saved file.
    const std::vector<TCellar> stored = wines();
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_TRUE(IOCellarClose());

    const QString empty = cellarFolder() + QStringLiteral("/Restored.clr");
    ASSERT_TRUE(IOCellarCreateEmptyCellar(empty));
    ASSERT_TRUE(CellarUserOpenCellar(empty));
    int count = 0;
    TDlgRestoreModel model = RestoreDialogModel(backup, count);
    EXPECT_EQ(count, 4) << "the header line and three wines";
    // Everything the file offers, the configuration and the renaming aside.
    for (TRestoreChoice &c : model.items)
        c.checked = c.enabled;
    model.item(kRestoreCompleteConfig).checked = false;
    model.item(kRestoreRenameWinesWithID).checked = false;
    dialogs.answerForm(kDlgRestoreForm, platform::mrOk, model);
    const QString items = RestoreSelectItems(backup, count);
    EXPECT_EQ(items, QStringLiteral("YYYYYYYYYNN"));
    TCellar work = BlankCellarRecord();
    // The import works on the open, empty cellar and takes both the item string and the count from
    // the dialog step.
    ASSERT_TRUE(IOCellarImportViaListCellar(backup, work, QStringLiteral("RestoreCSV"), items, QString(), count));

    // The sections are compared first as held in memory, then after the close as read from the
    // files, which also shows that they were saved.
    EXPECT_EQ(IOCellarSectionLists().Rules, sections.Rules);
    EXPECT_EQ(IOCellarSectionLists().ReportTemplates, sections.ReportTemplates);
    EXPECT_EQ(IOCellarSectionLists().Backups, sections.Backups);
    ASSERT_TRUE(IOCellarClose());
    TCellarFile restoredFile;
    TCellarFile backupFile;
    ASSERT_EQ(IOCellarReadCellarFile(empty, restoredFile), TCellarFileStatus::Ok);
    ASSERT_EQ(IOCellarReadCellarFile(backup, backupFile), TCellarFileStatus::Ok);
    EXPECT_EQ(restoredFile.rules, backupFile.rules);
    EXPECT_EQ(restoredFile.reportTemplates, backupFile.reportTemplates);
    ASSERT_TRUE(CellarUserOpenCellar(empty));
    const std::vector<TCellar> restored = wines();
    // The sizes must agree before the loop, since it indexes both lists with the same number.
    ASSERT_EQ(restored.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_TRUE(restored[i] == stored[i]) << IOCellarWineName(restored[i]).toStdString();
}

// A restored configuration may name folders: a backup folder is taken only when it exists inside the
// user's home; the one held now stays otherwise (an empty one stands for the default).
TEST_F(RestoreTest, ARestoredConfigurationTakesOnlyFoldersInsideTheHomeFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The cases below mean something only if the second temporary folder is not inside the home
    // folder, so the test stops here otherwise.
    ASSERT_FALSE(outside.path().startsWith(home.path()));
    const QString inside = home.path() + QStringLiteral("/Elsewhere/Backups");
    ASSERT_TRUE(QDir().mkpath(inside));
    const QString link = home.path() + QStringLiteral("/LinkOut");
    ASSERT_TRUE(QFile::link(outside.path(), link));
    struct Case {
        const char *name;
        QString folder;
        bool taken;
    };
    // The link and the detour both begin with the home folder's path, so comparing the beginnings
    // of paths would take them. Four steps up from Elsewhere/Backups pass the home folder itself.
    // The last case lies inside but does not exist.
    const Case cases[] = {
        {"inside the home folder", inside, true},
        {"outside the home folder", outside.path(), false},
        {"a link inside leading outside", link, false},
        {"a detour out and back in", inside + QStringLiteral("/../../../..") + outside.path(), false},
        {"missing inside the home folder", home.path() + QStringLiteral("/Gone"), false},
    };
    IniState().IniConfigPath = tempFolder() + QStringLiteral("/Brosk.ini");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's folder goes into the ini file first, so that the export below can carry it in
        // the backup's configuration.
        IniCellar().BackupDirectory = c.folder;
        IniReadWriteIniFile(QString(), IniState().IniConfigPath);
        TListCellar cellar;
        const QString file = tempFolder() + QStringLiteral("/Config backup.csv");
        ASSERT_TRUE(cellar.ExportToFile(file, QStringLiteral("CSV"), false, false, QString()));

        // The held folder is set to a known other one before the import. Without this it would
        // still equal the case's folder, and a refusal could not be seen.
        IniCellar().BackupDirectory = backupFolder();
        TListCellar restored;
        // The tenth letter is the complete configuration; with N for the others, nothing but the
        // configuration is restored.
        ASSERT_TRUE(restored.ImportFromFile(file, QStringLiteral("RestoreCSV"), QStringLiteral("NNNNNNNNNY"), QString(),
                                            0, false));
        EXPECT_EQ(IniCellar().BackupDirectory == c.folder, c.taken) << IniCellar().BackupDirectory.toStdString();
    }
    // This path is shared state, so it is emptied again for the tests that follow.
    IniState().IniConfigPath.clear();
}

} // namespace
