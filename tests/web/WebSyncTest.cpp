/*
 * Checks how cellar files travel between the PC and the service, and how the stamp and the image
 * of a cellar steer that. A successful transfer leaves an image, a copy of the file as the service
 * has it, and the next upload compares the file with it to send changed lines, an append or the
 * whole file. The stamp holds the times that opening a cellar compares to choose a download, an
 * upload or nothing. Most tests therefore upload once to create the image, change the file, clear
 * the record and look at the second transfer.
 */
#include "WebFixture.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "web/DoWebUpload.h"
#include "web/WebSync.h"

namespace
{

// A cellar file as the store writes it: a header, the column titles, the records, "EOF" and a section.
QByteArray cellarText(int records, const QByteArray &mark = "Old")
{
    QByteArray text = "BroskCellar,1\r\nId,Winery,Label\r\n";
    for (int i = 1; i <= records; ++i)
        text += QByteArray::number(i) + ",Winery " + QByteArray::number(i) + "," + mark + " Label\r\n";
    return text + "EOF\r\nRacks\r\nEOF\r\n";
}

// Replaces record lines (1-based record numbers) by another text.
QByteArray changeRecords(QByteArray text, const QList<int> &records)
{
    // Splitting at the line feed leaves the carriage return on each line, which is why the new
    // text ends with one and join adds the rest.
    QList<QByteArray> lines = text.split('\n');
    // The list counts from 0: record 3 is lines[4], the fifth line of the file. A record number
    // must exist in the text.
    for (int record : records)
        lines[record + 1] = QByteArray::number(record) + ",Winery " + QByteArray::number(record) + ",New Label\r";
    return lines.join('\n');
}

QByteArray appendRecords(const QByteArray &text, int from, int count)
{
    // The first EOF ends the records; the later one closes the section after them and stays behind
    // the added lines.
    const qsizetype eof = text.indexOf("EOF\r\n");
    QByteArray added;
    for (int i = from; i < from + count; ++i)
        added += QByteArray::number(i) + ",Winery " + QByteArray::number(i) + ",Added Label\r\n";
    return text.left(eof) + added + text.mid(eof);
}

class WebSyncTest : public WebTest
{
protected:
    // Sends the file as the web thread would: through the dispatcher, logged in.
    QString upload(const QString &file)
    {
        // A login is made just when no session exists, so it shows up in the record of a test's
        // first upload and not in later ones.
        if (WebLoginNickname().isEmpty()) {
            // An ASSERT would return without a value, which this function cannot do, so the check
            // is an EXPECT.
            EXPECT_EQ(StrCSVItem(0, WebImmediateLogin()), QStringLiteral("0"));
        }
        return WebImmediate(QStringLiteral("UPLOAD"), file, QFileInfo(file).fileName());
    }
    QStringList stamp(const QString &file) const
    {
        // Item 0 is the path, item 2 the web time, item 3 the PC time and item 5 the number of
        // lines before the first EOF.
        QStringList items;
        StrListFromCSV(WebLoadWebStamp(file), items);
        return items;
    }
    // The service's copy of a web cellar in the test HOME ("www." and folder left out, lower case).
    QByteArray serviceCopy(const QString &file) const
    {
        return server.file(QFileInfo(file).fileName().remove(QStringLiteral("www.")).toLower());
    }
};

} // namespace

TEST_F(WebSyncTest, ThreeChangedRecordsGoAsThreeLinesAndTheServiceCopyMatches)
{
    const QString file = webCellar(QStringLiteral("www.Lines.clr"), cellarText(40));
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    EXPECT_EQ(server.commands(), (QStringList{QStringLiteral("LOGIN"), QStringLiteral("UPLOAD")}))
        << "a file without an image goes whole";

    WriteFileBytes(file, changeRecords(cellarText(40), {3, 17, 40}));
    server.clearRecord();
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    EXPECT_EQ(server.commands(), (QStringList{QStringLiteral("UPLOADOPEN"), QStringLiteral("UPLOADCOPY"),
                                              QStringLiteral("UPLOADLINE-5"), QStringLiteral("UPLOADLINE-19"),
                                              QStringLiteral("UPLOADLINE-42"), QStringLiteral("UPLOADLINECLOSE")}));
    EXPECT_EQ(serviceCopy(file), ReadFileBytes(file));
    const QStringList s = stamp(file);
    EXPECT_EQ(s.value(0), file);
    EXPECT_EQ(s.value(2), s.value(3)) << "web time and PC time agree after a success";
    EXPECT_EQ(s.value(5), QStringLiteral("42")) << "lines before the first EOF";
    // The image has to follow the upload, or the next comparison would find the same three lines
    // changed again.
    EXPECT_EQ(ReadFileBytes(WebImageFile(file)), ReadFileBytes(file));
}

TEST_F(WebSyncTest, TwelveAppendedRecordsGoAsOneAppend)
{
    const QString file = webCellar(QStringLiteral("www.Append.clr"), cellarText(30));
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    WriteFileBytes(file, appendRecords(cellarText(30), 31, 12));
    server.clearRecord();
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    EXPECT_EQ(server.commands(), (QStringList{QStringLiteral("APPEND-32")}));
    EXPECT_EQ(serviceCopy(file), ReadFileBytes(file));
}

// Lines the service has beyond the end of a shorter file must not stay there.
TEST_F(WebSyncTest, AShrunkFileIsNotSentLineByLine)
{
    const QString file = webCellar(QStringLiteral("www.Shrink.clr"), cellarText(20));
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    QByteArray shorter = cellarText(20);
    // Cuts the last 12 bytes, the section after the records. The lines that remain are unchanged,
    // so a comparison line by line alone would find nothing to send.
    shorter.chop(QByteArray("Racks\r\nEOF\r\n").size());
    WriteFileBytes(file, shorter);
    server.clearRecord();
    ASSERT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0"));
    // Which command is used instead is left open; what counts is that the service's copy ends
    // where the file does.
    EXPECT_FALSE(server.commands().contains(QStringLiteral("UPLOADLINECLOSE")));
    EXPECT_EQ(serviceCopy(file), shorter);
}

// Parts are slices of the file: blank lines, a run of twenty blank lines and a last line without its
// end arrive as they are.
TEST_F(WebSyncTest, LargeFilesArriveByteForByte)
{
    // The two sizes lie on both sides of the limit: 1,000,000 bytes still go in one post, one byte
    // more goes in parts.
    const struct {
        const char *what;
        qint64 size;
        QStringList commands;
    } cases[] = {
        {"1,000,001 bytes go in parts",
         1000001,
         {QStringLiteral("UPLOADOPEN"), QStringLiteral("UPLOADNEXT"), QStringLiteral("UPLOADCLOSE")}},
        {"1,000,000 bytes go whole", 1000000, {QStringLiteral("UPLOAD")}},
    };
    for (const auto &c : cases) {
        QByteArray text = "Cellar Log,2021\r\n\r\n";
        text += QByteArray("\r\n").repeated(25);
        // A round adds 38 bytes and starts below size - 40, so at least 3 bytes are left for the
        // closing run of z. That run has no line end and brings the text to the exact size.
        while (text.size() < c.size - 40)
            text += "1,2,Winery,Label,Take out a bottle\r\n\r\n";
        text += QByteArray(c.size - text.size(), 'z');
        ASSERT_EQ(text.size(), c.size);
        const QString file = webCellar(QStringLiteral("www.Big%1.log").arg(c.size), text);
        // The login is made before the record is cleared, or upload() would add a LOGIN to the
        // first case.
        if (WebLoginNickname().isEmpty()) WebImmediateLogin();
        server.clearRecord();
        EXPECT_EQ(StrCSVItem(0, upload(file)), QStringLiteral("0")) << c.what;
        EXPECT_EQ(server.commands(), c.commands) << c.what;
        // Compared inside EXPECT_TRUE, so that a failure does not print two texts of a million
        // bytes.
        EXPECT_TRUE(serviceCopy(file) == text) << c.what;
    }
}

// The service's checksum of the file decides, also for a cellar that holds "Sequence=".
TEST_F(WebSyncTest, ADownloadIsVerifiedAndAFailedOneLeavesTheLocalFileAlone)
{
    const QByteArray web = cellarText(12, "Sequence=4");
    const QByteArray local = cellarText(3, "Local");
    // The count says how many downloads arrive damaged. After one, the second fetch succeeds;
    // after two, the client gives up with status 17.
    const struct {
        const char *what;
        int corrupt;
        const char *status;
        QByteArray result;
    } cases[] = {
        {"corrupted once: fetched again and kept", 1, "0", web},
        {"corrupted twice: refused", 2, "17", local},
    };
    for (const auto &c : cases) {
        // The count is part of the name, so each case has its own stamp and image and cannot
        // profit from the other.
        const QString file = webCellar(QStringLiteral("www.Fetch%1.clr").arg(c.corrupt), local);
        ASSERT_TRUE(server.putFile(QStringLiteral("fetch%1.clr").arg(c.corrupt), web));
        // Read before the download, because a refused one must leave the stamp as it was.
        const QString stampBefore = WebLoadWebStamp(file);
        ASSERT_TRUE(server.set(QStringLiteral("corruptDownloads=%1").arg(c.corrupt)));
        const QString reply = WebImmediate(QStringLiteral("DOWNLOAD"), file, QFileInfo(file).fileName());
        EXPECT_EQ(StrCSVItem(0, reply), QLatin1String(c.status)) << c.what;
        EXPECT_EQ(ReadFileBytes(file), c.result) << c.what;
        if (StrCSVItem(0, reply) == QLatin1String("0")) {
            EXPECT_EQ(stamp(file).value(2), stamp(file).value(3)) << c.what;
            EXPECT_EQ(ReadFileBytes(WebImageFile(file)), web) << c.what;
        } else {
            EXPECT_EQ(StrCSVItem(5, reply), QString::fromLatin1(kWebDownloadFailed)) << c.what;
            EXPECT_EQ(WebLoadWebStamp(file), stampBefore) << c.what;
            // An image left by a refused download would make the next upload compare with a text
            // that the local file never had.
            EXPECT_FALSE(QFile::exists(WebImageFile(file))) << c.what;
        }
    }
}

TEST_F(WebSyncTest, TheFirstStampIsSixLinesOfThePathAndZeros)
{
    const QString file = webCellar(QStringLiteral("www.New.clr"), cellarText(1));
    EXPECT_EQ(stamp(file), (QStringList{file, QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("0")}));
    // Loading the stamp in the check above has already written the file, which is why it can be
    // read here.
    EXPECT_EQ(ReadFileBytes(WebStampFile(file)), (file + QStringLiteral("\r\n\r\n0\r\n0\r\n0\r\n0\r\n")).toUtf8());
}

// Same-named cellars in two folders keep stamps and images of their own.
TEST_F(WebSyncTest, SameNamedCellarsInTwoFoldersDoNotShareTheirStamps)
{
    const QString a = webCellar(QStringLiteral("www.Twin.clr"), cellarText(5));
    // The file name is the same and just the folder differs, so the stamp and image names have to
    // depend on the full path.
    const QString b = UtilFolders().UserDir + QStringLiteral("/Elsewhere/www.Twin.clr");
    WriteFileBytes(b, cellarText(9));
    ASSERT_EQ(StrCSVItem(0, upload(a)), QStringLiteral("0"));
    EXPECT_NE(WebStampFile(a), WebStampFile(b));
    EXPECT_EQ(stamp(b).value(0), b);
    // The upload of the first cellar set its own times; the second still has the zero of a new
    // stamp.
    EXPECT_EQ(stamp(b).value(2), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(WebImageFile(b)));
}

// Opening compares the stamp's times: a newer web copy is downloaded with its log, a newer local copy is
// queued for upload; a name with a prefix before "www." is locked and compared like any web cellar.
TEST_F(WebSyncTest, OpeningLocksAndComparesTheTimes)
{
    ASSERT_TRUE(server.putFile(QStringLiteral("[home]cellar.clr"), cellarText(7, "Web")));
    ASSERT_TRUE(server.putFile(QStringLiteral("[home]cellar.log"), "Cellar Log,2021\r\n"));
    const QString file = webCellar(QStringLiteral("[Home]www.Cellar.clr"), cellarText(2));
    const QString log = webCellar(QStringLiteral("[Home]www.Cellar.log"), "Cellar Log,2021\r\n");
    ASSERT_TRUE(WebIsWebCellar(file));

    server.clearRecord();
    EXPECT_EQ(StrCSVItem(0, WebImmediateCellarLock(file)), QStringLiteral("0"));
    // DOWNLOAD and TIME come twice, once for the cellar and once for its log. The LOGIN is there
    // because no session existed yet.
    EXPECT_EQ(server.commands(),
              (QStringList{QStringLiteral("LOGIN"), QStringLiteral("SYNC"), QStringLiteral("DOWNLOAD"),
                           QStringLiteral("TIME"), QStringLiteral("SYNC"), QStringLiteral("DOWNLOAD"),
                           QStringLiteral("TIME"), QStringLiteral("SYNC")}));
    EXPECT_EQ(ReadFileBytes(file), cellarText(7, "Web"));

    server.clearRecord();
    EXPECT_EQ(StrCSVItem(0, WebImmediateCellarLock(file)), QStringLiteral("0"));
    EXPECT_EQ(server.commands(), (QStringList{QStringLiteral("SYNC")})) << "in step: nothing more";
    EXPECT_TRUE(WebQueuedLines().isEmpty());

    // Raises the PC time in the stamp without touching the file, which is enough to make the local
    // copy count as newer.
    WebStampRaisePcTime(file);
    EXPECT_EQ(StrCSVItem(0, WebImmediateCellarLock(file)), QStringLiteral("0"));
    // The cellar and its log each get their own LOCK and UNLOCK around the upload. The lines stay
    // in the queue because no web thread runs here.
    EXPECT_EQ(WebQueuedLines(), (QStringList{QStringLiteral("LOCK,") + file + QLatin1Char(','),
                                             QStringLiteral("UPLOAD,") + file + QLatin1Char(','),
                                             QStringLiteral("UNLOCK,") + file + QLatin1Char(','),
                                             QStringLiteral("LOCK,") + log + QLatin1Char(','),
                                             QStringLiteral("UPLOAD,") + log + QLatin1Char(','),
                                             QStringLiteral("UNLOCK,") + log + QLatin1Char(',')}));
}

namespace
{

// A dialog without a window: it reports that it exists and remembers the last visibility it was
// given.
class RecordingUploadView : public TWebUploadView
{
public:
    bool Exists() const override { return true; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool on) override { visible = on; }
    bool visible = false;
};

} // namespace

// The transfer dialog is hidden while the web thread runs a queued line and is no longer wanted once the
// queue is empty.
TEST_F(WebTest, TheTransferDialogHidesWhileTheWebThreadRunsALine)
{
    RecordingUploadView view;
    // Declared after the view and so destroyed before it, which keeps the registered pointer valid
    // for as long as it is in use.
    TWebUploadViewSeam::Scoped scoped(&view);
    const QString file = webCellar(QStringLiteral("www.Busy.clr"), "BroskCellar\r\nEOF\r\n");
    ASSERT_EQ(StrCSVItem(0, WebImmediateLogin()), QStringLiteral("0"));
    // The delay keeps the line running for 600 ms, so that the polling below can catch the
    // suspended state.
    ASSERT_TRUE(server.set(QStringLiteral("delayMs=600&delayCommand=SYNC")));
    DoWebShowUpload();
    // The visibility is checked after a tick made by hand, here and in the steps below.
    DoWebAnimationTick();
    EXPECT_TRUE(view.visible);

    WebStartThread();
    WebQueueCommand(QStringLiteral("SYNC"), file, QString());
    ASSERT_TRUE(WaitUntil([] { return DoWebSuspended(); }));
    DoWebAnimationTick();
    EXPECT_FALSE(view.visible) << "hidden while the line runs";

    // Both conditions count: with the show flag still set, the next tick could bring the dialog
    // back.
    ASSERT_TRUE(WaitUntil([] { return WebQueuedLines().isEmpty() && !DoWebShowFlag(); }));
    DoWebAnimationTick();
    EXPECT_FALSE(view.visible);
    // The thread has to end before the view goes out of scope.
    WebStopThread(true);
}
