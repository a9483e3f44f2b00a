// The scan engine over real cellar files: tag scans queued and run one per timer step, the queue line
// read back, the tag take-out that searches further cellars and returns to the one open before, and the
// bottle-barcode add and take-out. The main window's take-out and add are stand-ins that change the
// stored record as the main window does (a bottle and its tag out; the Add-Wine record appended).
#include "racks/DoTag.h"
#include "racks/ScanModel.h"

#include "store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/MainTimer.h"
#include "foundation/StrDate.h"
#include "platform/AtomicFile.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarRecords.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Each test starts with two cellar files on disk and the first of them open. Scans go in through
// the form state as from the dialog, and the results are read from the log, the recorded take-outs
// and the stored records.
class Scan : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        // The fixed day makes 2024 the current year, which the vintage checks depend on.
        setDay(2024, 6, 14);
        // The open cellar: a wine tagged 000123 and 0007 (two bottles), and one with a barcode.
        TCellar tagged = wine(QStringLiteral("Alpha"), QStringLiteral("Home"), QStringLiteral("Shiraz"), 2);
        // The two tags belong to the two bottles in stock, so this wine can serve two tag scans
        // before it is empty.
        IOCellarSetFieldText(QString(), tagged, 203_fn, 0, QStringLiteral("000123;0007"));
        TCellar coded = wine(QStringLiteral("Gamma"), QStringLiteral("Coded"), QStringLiteral("Merlot"), 3);
        IOCellarSetFieldText(QString(), coded, 182_fn, 0, QStringLiteral("9300001"));
        home = writeCellarFile(QStringLiteral("Home.clr"), {line(tagged, 1), line(coded, 2)});
        LogCreateLogfile(home);
        // A further cellar: a wine tagged 555 that the open cellar does not hold.
        TCellar away = wine(QStringLiteral("Beta"), QStringLiteral("Away"), QStringLiteral("Pinot"), 3);
        // Three bottles carry three tags, so one can be taken out while another still proves that
        // this cellar's tags are known.
        IOCellarSetFieldText(QString(), away, 203_fn, 0, QStringLiteral("555;556;557"));
        other = writeCellarFile(QStringLiteral("Other.clr"), {line(away, 1)});
        LogCreateLogfile(other);
        ASSERT_TRUE(CellarUserOpenCellar(home));

        // Each take-out is noted as file, row and tag before anything is changed, so a test can
        // tell which cellar was open at that moment.
        mainHooks.BroskABottle = [this](const QString &source, const TCellar &w, int row, int, bool) {
            takeOuts << QStringLiteral("%1:%2:%3").arg(IOCellarFileName()).arg(row).arg(w.CellarData.sTag);
            // The question is asked in the middle of the take-out, while a further cellar may be
            // the open one. That is the only moment at which a tag list left from the first cellar
            // would show.
            if (!uniquenessProbe.isEmpty())
                probeAnswers << TagIsUnique(QString(), BlankCellarRecord(), -1, nullptr, uniquenessProbe, QString());
            TCellar r;
            if (!IOCellarReadRecord(source, r, row)) return false;
            // A take-out by barcode brings no tag, and then the tag list is not searched.
            if (!w.CellarData.sTag.isEmpty()) TagReplaceTag(source, r, w.CellarData.sTag, QString(), QString());
            --r.CellarData.nwQty;
            // The lists per bottle are brought in line only after the stock has gone down, since
            // their length depends on it.
            TagNormaliseBottleLists(r);
            IOCellarModifyRecord(source, r, row, BlankCellarRecord(), QString(), QString(), false);
            return true;
        };
        // The record to add is picked up from the main window's state, where the scan engine must
        // have put it before this call.
        mainHooks.AddWineAddWine = [](bool) {
            TCellar r = MainState().MainAddWinePageRecord;
            return IOCellarAddRecord(QString(), r, QString(), QString());
        };
    }

    // The tests use three modes: 1 and 0 take out by tag, 0 and 0 take out by bottle barcode, 0
    // and 1 add by bottle barcode.
    static void setMode(int tag, int add) { ScanEngineSetMode(tag, add); }
    // These are the steps of a hand scanner that types its text and ends with Enter. The change is
    // announced before the key, as it would be in the dialog.
    void scan(const QString &text)
    {
        ScanForm().ScanField = text;
        ScanFieldChanged();
        ScanProcessKey(kScanKeyEnter);
    }
    void enableMultiCellars(const QString &items)
    {
        IniProgram().MultiCellarEnabled = QStringLiteral("Y");
        IniProgram().MultiCellars = items;
    }

    // Stock of a row of a cellar file as it is stored on disk now.
    int storedStock(const QString &path, int row)
    {
        // The open cellar is remembered because it has to be closed to read the other file, and it
        // is opened again below so that the test goes on where it was.
        const QString open = IOCellarFileName();
        EXPECT_TRUE(IOCellarClose());
        EXPECT_TRUE(IOCellarAccessOpen(path, BlankCellarRecord(), false));
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        EXPECT_TRUE(IOCellarClose());
        if (!open.isEmpty()) {
            EXPECT_TRUE(IOCellarAccessOpen(open, BlankCellarRecord(), false));
        }
        return r.CellarData.nwQty;
    }
    // This reads the cellar held open, including changes not yet saved; storedStock gives the
    // state of the file.
    static int openStock(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r.CellarData.nwQty;
    }
    static QString openField(int row, TFieldNumber field)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return IOCellarGetFieldText(QString(), r, field, 0);
    }
    static QStringList log() { return ScanForm().Log; }

    QString home;
    QString other;
    QStringList takeOuts;
    // A tag whose uniqueness the take-out asks about in the cellar it works in.
    QString uniquenessProbe;
    QList<bool> probeAnswers;
    // The hooks are declared before the scope that installs them. Members are destroyed in reverse
    // order, so the seam lets go of the hooks while they still exist.
    TScanMainHooks mainHooks;
    TScanMainHooksSeam::Scoped scopedMainHooks{&mainHooks};
};

TEST_F(Scan, ThreeQuickTagScansQueueThreeLinesThatRunOnePerTimerStep)
{
    int shown = 0;
    TScanFormHooks formHooks;
    // The callback counts how often the dialog would be redrawn.
    formHooks.ScanFormChanged = [&shown] { ++shown; };
    TScanFormHooksSeam::Scoped scopedFormHooks(&formHooks);
    setMode(1, 0);
    scan(QStringLiteral("000123"));
    scan(QStringLiteral("0007"));
    scan(QStringLiteral("999"));
    // Scanning only adds to the queue; the timer steps below do the work.
    EXPECT_EQ(ScanState().ScanQueue.size(), 3);
    EXPECT_TRUE(takeOuts.isEmpty()) << "a tag scan returns at once";
    EXPECT_TRUE(ScanForm().ScanField.isEmpty());

    ScanTimerTick();
    EXPECT_EQ(takeOuts.size(), 1);
    // The newest line stands first in the log, so the first entry belongs to the step just run.
    EXPECT_EQ(log().first(), QStringLiteral("Tag 000123 Zurodoz - 2015 Alpha Home Shiraz"));
    ScanTimerTick();
    EXPECT_EQ(takeOuts.size(), 2);
    EXPECT_EQ(log().first(), QStringLiteral("Tag 0007 Zurodoz - 2015 Alpha Home Shiraz"));
    ScanTimerTick();
    EXPECT_EQ(log().first(), QStringLiteral("Tag 999 not found"));
    EXPECT_EQ(MainTimerState().TimerScanCountdown, 3) << "the step is armed again";
    EXPECT_EQ(shown, 3) << "the dialog is told after each line";
    ScanTimerTick();
    EXPECT_EQ(shown, 3) << "a step with nothing to do leaves the dialog alone";

    // The wine began with two bottles, and both of its tags were scanned.
    EXPECT_EQ(openStock(1), 0);
    EXPECT_FALSE(ScanForm().ProgressVisible) << "the queue is done";
    scan(QStringLiteral("0007"));
    // The three finished lines are dropped when the next scan arrives, so the size is 1 and not 4.
    EXPECT_EQ(ScanState().ScanQueue.size(), 1) << "a scan after the queue ran starts a new one";
}

TEST_F(Scan, AQueueLineReadsBackAsTheRecordItWasWrittenFrom)
{
    const QString example = QStringLiteral("Action=Brosk,Tag=000123,2005Qty=1");
    QString action;
    TCellar r;
    ScanQueueParseLine(example, action, r);
    EXPECT_EQ(action, QStringLiteral("Brosk"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 215_fn, 0), QStringLiteral("000123"));
    EXPECT_EQ(r.CellarData.nwQty, 1);
    // Reading a line and writing it again must give the same text, because the queue holds its
    // scans as text and a later step works from nothing else.
    EXPECT_EQ(ScanQueueLine(QString(), r, action), example);

    struct Case {
        const char *shows;
        TFieldNumber field;
        const char *text;
    };
    // The comma and the quotes matter most: a comma separates the items of a line, so a name that
    // contains one must not be cut in two.
    const Case cases[] = {
        {"a barcode with leading zeros", 182_fn, "0093000012"},
        {"a vintage", 169_fn, "2015"},
        {"a price", 195_fn, "12.50"},
        {"a winery with a comma", 170_fn, "Smith, Jones & Sons"},
        {"a label with quotes", 171_fn, "The \"Big\" One"},
        {"a variety", 172_fn, "Pinot Noir"},
        {"a region", 173_fn, "Barossa Valley"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // A record without names shows no money: the queue record of a tag scan with a description has them.
        TCellar written = wine(QStringLiteral("W"), QString(), QString(), 0);
        // The tag is checked beside the field under test, so a value that swallowed its neighbour
        // would be noticed.
        IOCellarSetFieldText(QString(), written, 215_fn, 0, QStringLiteral("42"));
        IOCellarSetFieldText(QString(), written, c.field, 0, QString::fromUtf8(c.text));
        const QString text = ScanQueueLine(QString(), written, QStringLiteral("Brosk"));
        TCellar read;
        ScanQueueParseLine(text, action, read);
        const TIOCellarExactMoney exact;
        EXPECT_EQ(action, QStringLiteral("Brosk")) << text.toStdString();
        EXPECT_EQ(IOCellarGetFieldText(QString(), read, c.field, 0), QString::fromUtf8(c.text)) << text.toStdString();
        // A text that ran over its end would spoil this tag even when its own field reads back
        // correctly.
        EXPECT_EQ(IOCellarGetFieldText(QString(), read, 215_fn, 0), QStringLiteral("42"));
    }
}

TEST_F(Scan, AQueueLineWithACellarItemOrAnUnknownActionTakesNothingOutOfAnotherCellar)
{
    // The lines are put straight into the queue, since no scan in this test writes such items. The
    // first has a known action with two items to ignore, the second an action the engine does not
    // know.
    ScanState().ScanQueue = {QStringLiteral("Action=Brosk,Cellar=") + other + QStringLiteral(",Tag=0007,Colour=Blue"),
                             QStringLiteral("Action=Count,Tag=000123")};
    ScanQueueRunNext();
    ScanQueueRunNext();
    ASSERT_EQ(takeOuts.size(), 1);
    EXPECT_EQ(takeOuts.first(), home + QStringLiteral(":1:0007")) << "the cellar item is ignored";
    // One of the two bottles is gone; the line with the unknown action took none.
    EXPECT_EQ(openStock(1), 1);
}

TEST_F(Scan, ATagMatchesWithAndWithoutLeadingZeros)
{
    struct Case {
        const char *scanned;
        const char *takenTag;
    };
    // The second value is the tag as the cellar stores it, which the take-out needs to find it in
    // the list. An empty one means that nothing may be taken out.
    const Case cases[] = {{"123", "000123"}, {"7", "0007"}, {"00555", ""}};
    setMode(1, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scanned);
        takeOuts.clear();
        TCellar r = BlankCellarRecord();
        IOCellarSetFieldText(QString(), r, 215_fn, 0, QString::fromLatin1(c.scanned));
        // The record goes directly to the tag search, so neither the queue nor the timer takes
        // part.
        ScanBroskByTagRecord(QString(), r, false);
        if (*c.takenTag) {
            ASSERT_EQ(takeOuts.size(), 1);
            EXPECT_TRUE(takeOuts.first().endsWith(QString::fromLatin1(c.takenTag)));
        } else {
            EXPECT_TRUE(takeOuts.isEmpty()) << "555 is held by a cellar that is not searched";
            EXPECT_EQ(log().first(), QStringLiteral("Tag 00555 not found"));
        }
    }
}

TEST_F(Scan, ATagHeldOnlyByAFurtherCellarIsTakenOutThereAndTheOpenCellarComesBack)
{
    // The list has empty entries before and after the path, which must be passed over and not
    // tried as cellars.
    enableMultiCellars(QStringLiteral(",,") + other + QLatin1Char(','));
    setMode(1, 0);
    // This asks about the open cellar's tags before the scan, so an engine that keeps the list
    // from an earlier question would carry it into the other cellar.
    ASSERT_FALSE(TagIsUnique(QString(), BlankCellarRecord(), -1, nullptr, QStringLiteral("0007"), QString()));
    // Tag 557 exists only in the other cellar. It must count as taken during the take-out there
    // and as free once the first cellar is back.
    uniquenessProbe = QStringLiteral("557");
    scan(QStringLiteral("556"));
    ScanTimerTick();

    ASSERT_EQ(takeOuts.size(), 1);
    EXPECT_EQ(takeOuts.first(), other + QStringLiteral(":1:556"));
    EXPECT_EQ(log().first(), QStringLiteral("Tag 556 Zurodoz - 2015 Beta Away Pinot"));
    // The open file and two settings each name the current cellar, and all three must point back
    // to the first one.
    EXPECT_EQ(IOCellarFileName(), home);
    EXPECT_EQ(IniCellar().Cellar, home);
    EXPECT_EQ(IniProgram().ActiveCellar, home);
    EXPECT_EQ(openStock(1), 2) << "the open cellar's wine kept its bottles";
    // The other wine had three bottles. Reading the file shows that the change was saved before
    // the cellar was closed.
    EXPECT_EQ(storedStock(other, 1), 2) << "the other cellar's take-out is on disk";
    EXPECT_FALSE(QFile::exists(IOCellarLockFileName(other))) << "the other cellar is closed";
    EXPECT_EQ(probeAnswers, QList<bool>{false}) << "the other cellar's tags are checked against its own list";
    EXPECT_TRUE(TagIsUnique(QString(), BlankCellarRecord(), -1, nullptr, QStringLiteral("557"), QString()))
        << "the open cellar's tags are its own again, not those of the cellar searched";
    EXPECT_FALSE(TagIsUnique(QString(), BlankCellarRecord(), -1, nullptr, QStringLiteral("0007"), QString()));
}

TEST_F(Scan, ACellarWithUnsavedChangesIsSavedBeforeTheScanSwitchesAway)
{
    enableMultiCellars(other);
    TCellar r;
    IOCellarReadRecord(QString(), r, 2);
    // The new stock of 11 exists only in memory, so it would be lost if the cellar were closed
    // without saving.
    r.CellarData.nwQty = 11;
    IOCellarModifyRecord(QString(), r, 2, BlankCellarRecord(), QString(), QString(), false);
    ASSERT_TRUE(IOCellarIsDirty());

    TCellar tag = BlankCellarRecord();
    IOCellarSetFieldText(QString(), tag, 215_fn, 0, QStringLiteral("555"));

    // While the open cellar cannot be written, the scan stays in it: switching would drop the change.
    const QByteArray otherBefore = ReadFileBytes(other);
    platform::AtomicFileFaults faults;
    // The save fails when the new file is to take the place of the old one.
    faults.failRename = true;
    platform::SetAtomicFileFaults(faults);
    ScanBroskByTagRecord(QString(), tag, false);
    // The fault is lifted before the checks, because the second scan needs a save that works.
    platform::SetAtomicFileFaults({});
    EXPECT_TRUE(takeOuts.isEmpty());
    // The whole log is searched, since this line need not be the newest.
    EXPECT_TRUE(log().contains(QStringLiteral("Cellar ") + home +
                               QStringLiteral(" could not be saved - no other cellar searched")));
    EXPECT_EQ(IOCellarFileName(), home);
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(openStock(2), 11);
    EXPECT_EQ(ReadFileBytes(other), otherBefore);

    // The same scan now saves the first cellar, finds tag 555 in the other one and comes back.
    ScanBroskByTagRecord(QString(), tag, false);
    ASSERT_EQ(takeOuts.size(), 1);
    EXPECT_EQ(IOCellarFileName(), home);
    // The value 11 on disk proves the save, and the next line shows that the reopened cellar has
    // it too.
    EXPECT_EQ(storedStock(home, 2), 11);
    EXPECT_EQ(openStock(2), 11);
}

TEST_F(Scan, AFurtherCellarThatCannotBeOpenedOrIsReadOnlyIsReportedLeftAloneAndTheOpenCellarComesBack)
{
    // A read-only copy of the other cellar: its read-only password is set and not given.
    TCellar away = wine(QStringLiteral("Beta"), QStringLiteral("Away"), QStringLiteral("Pinot"), 3);
    IOCellarSetFieldText(QString(), away, 203_fn, 0, QStringLiteral("555;556;557"));
    TCellarFileHeader locked;
    // Opening the file without this password gives a cellar that can be read but not changed.
    locked.readOnlyPassword = IniPasswordToStored(QStringLiteral("Secret1"));
    const QString readOnly = writeCellarFile(QStringLiteral("Locked.clr"), {line(away, 1)}, locked);
    const QString missing = UtilFolders().DataDir + QStringLiteral("Gone.clr");
    const QString broken = UtilFolders().DataDir + QStringLiteral("Broken.clr");
    WriteFileBytes(broken, "not a cellar\r\n");

    struct Case {
        const char *shows;
        QString cellar;
        const char *line;
    };
    const Case cases[] = {
        {"read-only", readOnly, " is read-only - nothing zurodoz there"},
        {"missing", missing, " could not be opened"},
        {"not a cellar", broken, " could not be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // Only the cellar of this case is listed, so the scan has no further place to find the
        // tag.
        enableMultiCellars(c.cellar);
        takeOuts.clear();
        // Two cases expect the same ending, so the log is emptied to keep an old line from passing
        // for a new one.
        ScanForm().Log.clear();
        const QByteArray before = ReadFileBytes(c.cellar);
        TCellar tag = BlankCellarRecord();
        IOCellarSetFieldText(QString(), tag, 215_fn, 0, QStringLiteral("555"));
        ScanBroskByTagRecord(QString(), tag, false);

        EXPECT_TRUE(takeOuts.isEmpty());
        EXPECT_TRUE(log().contains(QStringLiteral("Cellar ") + c.cellar + QString::fromLatin1(c.line)))
            << log().join(QLatin1Char('|')).toStdString();
        // The report about the cellar comes before the final result, which is therefore on top of
        // the log.
        EXPECT_EQ(log().first(), QStringLiteral("Tag 555 not found"));
        EXPECT_EQ(ReadFileBytes(c.cellar), before) << "nothing changed there";
        EXPECT_EQ(IOCellarFileName(), home);
        EXPECT_EQ(IniCellar().Cellar, home);
        EXPECT_EQ(openStock(1), 2);
    }
}

TEST_F(Scan, TestScanOnlyLogsEachScanAndChangesNothing)
{
    // The second cellar is listed so that tag 556 is found there, which makes the scan switch
    // cellars without changing either.
    enableMultiCellars(other);
    const QByteArray homeBefore = ReadFileBytes(home);
    const QByteArray otherBefore = ReadFileBytes(other);
    ScanTestOnlyChanged(true);

    setMode(1, 0);
    scan(QStringLiteral("7"));
    scan(QStringLiteral("556"));
    // The two tag scans wait in the queue and need one step each; the barcode scans below run at
    // once.
    ScanTimerTick();
    ScanTimerTick();
    setMode(0, 0);
    scan(QStringLiteral("9300001"));
    setMode(0, 1);
    scan(QStringLiteral("9300001"));

    EXPECT_TRUE(takeOuts.isEmpty());
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    // A change left in memory would reach the file here, so the comparison of bytes that follows
    // covers it as well.
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(ReadFileBytes(home), homeBefore);
    EXPECT_EQ(ReadFileBytes(other), otherBefore);
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    // With the newest line first, index 0 is the barcode add and index 3 the first tag scan. The
    // lines name the wine found but no take-out and no added bottles.
    EXPECT_EQ(lines.at(0), QStringLiteral("Barcode 9300001 - 2015 Gamma Coded Merlot"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Barcode 9300001 - 2015 Gamma Coded Merlot"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Tag 556 - 2015 Beta Away Pinot"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Tag 7 - 2015 Alpha Home Shiraz"));
}

TEST_F(Scan, ABarcodeAddTakesTheVintageAsFourDigitsAtLeastOneBottleAndRefusesNextYear)
{
    // All cases work on one cellar that begins with two records, so the expected count rises from
    // 3 to 5 and stays there for the refused vintage. Changing their order means changing the
    // counts.
    struct Case {
        const char *shows;
        const char *vintage;
        const char *bottles;
        int records;
        const char *storedVintage;
        int stock;
    };
    const Case cases[] = {
        {"15 is 2015", "15", "2", 3, "2015", 2},
        {"51 is 1951", "51", "1", 4, "1951", 1},
        {"0 bottles add one", "2019", "0", 5, "2019", 1},
        {"next year is refused", "2025", "1", 5, "", 0},
    };
    setMode(0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // The fields are filled again for each case, because a finished scan clears them.
        ScanForm().VintageField = QString::fromLatin1(c.vintage);
        ScanForm().BottlesField = QString::fromLatin1(c.bottles);
        ScanForm().PriceField = QStringLiteral("20");
        // The wine in the cellar has this barcode without the leading zeros and must be recognised
        // all the same, as it supplies the names of the new record.
        scan(QStringLiteral("009300001"));
        EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), c.records);
        // A stock of 0 marks the case in which nothing may be added.
        if (c.stock == 0) {
            EXPECT_EQ(log().first(),
                      QStringLiteral("*** You cannot add wines with a vintage later than this year ***"));
            EXPECT_TRUE(ScanForm().VintageField.isEmpty()) << "the fields are cleared as after a scan";
            continue;
        }
        // New records go to the end, so the count is also the row of the one just added.
        const int row = c.records;
        EXPECT_EQ(openField(row, 169_fn), QString::fromLatin1(c.storedVintage));
        EXPECT_EQ(openStock(row), c.stock);
        EXPECT_EQ(openField(row, 170_fn), QStringLiteral("Gamma"));
        EXPECT_EQ(openField(row, 182_fn), QStringLiteral("009300001")) << "the scanned barcode is kept";
        EXPECT_EQ(
            log().first(),
            QStringLiteral("Add (%1) %2 Gamma Coded Merlot").arg(c.stock).arg(QString::fromLatin1(c.storedVintage)));
        // The number of bottles falls back to 1 and not to an empty field.
        EXPECT_EQ(ScanForm().BottlesField, QStringLiteral("1"));
    }
}

// One reference wine with a price, a value and a colour, found by its names.
class OneReferenceWine : public RefFindServices
{
public:
    int RefWineCount() override { return 1; }
    // The arguments are ignored, since there is just one wine to return.
    TCellar ID2Record(int, int) override
    {
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {QStringLiteral("Delta"), QStringLiteral("Ref"), QStringLiteral("Syrah"), QString()};
        r.WineData.Wine.bRedOrWhite = kColourRed;
        // Value, price and cost are all different, so a figure copied from the wrong field would
        // fail the test.
        r.WineData.Wine.rValue = 31.0f;
        r.CellarData.rPrice = 27.5f;
        r.CellarData.rActualCost = 26.0f;
        r.CellarData.sBarcode = QStringLiteral("7700");
        return r;
    }
};

TEST_F(Scan, ABarcodeAddWithoutAPriceTakesTheReferenceWinesPriceAndColour)
{
    OneReferenceWine reference;
    TRefFindSeam::Scoped scoped(&reference);
    setMode(0, 1);
    // No wine in the cellar has barcode 7700, so the names typed here are what leads to the
    // reference wine. The price field is left empty.
    ScanForm().WineryField = QStringLiteral("Delta");
    ScanForm().LabelField = QStringLiteral("Ref");
    ScanForm().VarietyField = QStringLiteral("Syrah");
    scan(QStringLiteral("7700"));

    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3) << log().join(QLatin1Char('|')).toStdString();
    // The first two records come from the fixture, so the added wine is in row 3.
    TCellar added;
    IOCellarReadRecord(QString(), added, 3);
    EXPECT_EQ(added.WineData.Text.sWinery, QStringLiteral("Delta"));
    EXPECT_FLOAT_EQ(added.CellarData.rPrice, 27.5f);
    EXPECT_FLOAT_EQ(added.WineData.Wine.rValue, 31.0f);
    EXPECT_EQ(added.WineData.Wine.bRedOrWhite, kColourRed);
    EXPECT_EQ(added.CellarData.sBarcode, QStringLiteral("7700"));
}

TEST_F(Scan, ABarcodeTakeOutPassesOverOtherVintagesAndSaysWhatWasNotFound)
{
    setMode(0, 0);
    // The wine with this barcode is from 2015, so asking for 2016 must leave it alone.
    ScanForm().VintageField = QStringLiteral("2016");
    scan(QStringLiteral("9300001"));
    EXPECT_TRUE(takeOuts.isEmpty());
    EXPECT_EQ(log().first(), QStringLiteral("Barcode on the Bottle 9300001 - Not found"));

    // The two digits are read as 2015 before the vintages are compared, and the barcode's leading
    // zero does not count.
    ScanForm().VintageField = QStringLiteral("15");
    scan(QStringLiteral("09300001"));
    ASSERT_EQ(takeOuts.size(), 1);
    // The text ends with a colon because a take-out by barcode hands over no tag.
    EXPECT_EQ(takeOuts.first(), home + QStringLiteral(":2:"));
    EXPECT_EQ(openStock(2), 2);
}

TEST_F(Scan, ClosingTheDialogPutsBackMaxVintagesAndTheCellarOpenWhenItOpened)
{
    // The value 7 differs from the 1 that applies while the dialog is open, so putting it back can
    // be seen.
    IniReference().MaxVintages = 7;
    // Opening also records which cellar is current, and closing relies on that record.
    ScanFormOpening();
    EXPECT_EQ(IniReference().MaxVintages, 1);
    // Something left the other cellar open while the dialog was up.
    ASSERT_TRUE(IOCellarClose());
    ASSERT_TRUE(IOCellarAccessOpen(other, BlankCellarRecord(), false));
    IniCellar().Cellar = other;
    // The countdown is running when the dialog closes, so a step left armed would show below.
    MainTimerState().TimerScanCountdown = 3;

    ScanFormClosed();
    EXPECT_EQ(IniReference().MaxVintages, 7);
    EXPECT_EQ(IOCellarFileName(), home);
    EXPECT_EQ(IniCellar().Cellar, home);
    EXPECT_EQ(MainTimerState().TimerScanCountdown, 0) << "the scan step stops with the dialog";
    EXPECT_TRUE(ScanState().ScanShowDialogs);
}

TEST_F(Scan, ATimerStepShowsTheWineOfTheTextTypedSoFarWhileNoQueueRuns)
{
    // The text is typed but Enter is never sent, so the queue stays empty and the timer step is
    // free to look the tag up.
    setMode(1, 0);
    ScanForm().ScanField = QStringLiteral("7");
    ScanFieldChanged();
    ScanTimerTick();
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Alpha"));
    EXPECT_TRUE(takeOuts.isEmpty()) << "a preview takes nothing out";

    // Clearing the record makes a second preview visible: if the step looked the same text up
    // again, the wine would return.
    MainState().MainCellarPageRecord = BlankCellarRecord();
    ScanTimerTick();
    EXPECT_TRUE(MainState().MainCellarPageRecord.WineData.Text.sWinery.isEmpty()) << "the same text is shown once";
}

TEST_F(Scan, ABarcodeNothingIdentifiesIsToldAndOpensTheDescriptionWithoutAnAdd)
{
    setMode(0, 1);
    ScanForm().VintageField = QStringLiteral("2018");
    // No wine has this barcode and no names are typed, so there is nothing to build a record from.
    scan(QStringLiteral("4711"));

    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_TRUE(asked(QStringLiteral("Bottle Barcode 4711 not found")));
    // The advice is logged first and the reason after it, so the reason is on top. A missing line
    // would give an empty text here and fail the comparison, not the access.
    EXPECT_EQ(log().value(0), QStringLiteral("Bottle Barcode 4711 not found"));
    EXPECT_EQ(log().value(1), QStringLiteral("Manually add on the \"Add Wine to Cellar\" page"));
    EXPECT_TRUE(ScanForm().DescriptionEnabled);
    EXPECT_EQ(ScanForm().VintageField, QStringLiteral("2018")) << "a scan not accepted keeps the fields";
    // Nothing was added, so there is nothing to undo.
    EXPECT_FALSE(ScanForm().UndoEnabled);
}

} // namespace
