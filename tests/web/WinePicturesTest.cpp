// Wine pictures: their names and look-up on disk, the upload queue, the picture requests against the
// stand-in service, the holders that show them and the adding of a user's picture.
#include "../store/CellarLifeFixture.h"
#include "WebFixture.h"

#include "foundation/Country.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "store/IOCellar.h"
#include "web/DoImageSelect.h"
#include "web/TThumbClass.h"
#include "web/TWineImageClass.h"
#include "web/WebPictures.h"

#include <QBuffer>
#include <QImage>

namespace
{

// Encodes a real picture, since the code under test looks at contents as well as names. Many tests
// store these PNG bytes under .jpg or other extensions, so the extension alone says nothing about
// the format.
QByteArray pngBytes(int width = 20, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test goes on with its failure
    // already recorded. On success the file is flushed and closed when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QStringList filesIn(const QString &folder)
{
    // Names come back sorted and with the case they have on disk, so a test can compare a folder's
    // whole contents with one list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The windows as the pictures see them: a page index the test sets, and a record of what was drawn.
struct FakePictureView : TPictureView {
    int page = kThumbCellarPage;
    // The page the user turns to right after a fetch thread read the page it serves.
    int switchAfterStart = 0;
    // Pairs of place and file in drawing order. Tests clear it or search it by file name.
    std::vector<std::pair<int, QString>> drawn;
    QStringList tiles;
    bool tilesShown = false;

    int CurrentPageIndex() override
    {
        // The old page is returned once and the switch takes effect afterwards. With page at the
        // cellar page and switchAfterStart at the add-wine page, the first call gives the cellar
        // page and the next gives the add-wine page. This imitates a user who turns the page
        // during a fetch without depending on thread timing.
        const int shown = page;
        if (switchAfterStart != 0) {
            page = switchAfterStart;
            switchAfterStart = 0;
        }
        return shown;
    }
    void ShowPagePicture(int place, const QString &file, const QString &) override { drawn.emplace_back(place, file); }
    void ShowTiles(const QStringList &files) override
    {
        tiles = files;
        tilesShown = true;
    }
    // Compares the bare file name, case included, so the folder a picture came from plays no part.
    bool drew(const QString &fileName) const
    {
        for (const auto &[place, file] : drawn)
            if (QFileInfo(file).fileName() == fileName) return true;
        return false;
    }
};

class WinePicturesTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // server.
        ASSERT_TRUE(server.running()) << "the stand-in web service did not start";
        dialogs.setEarlyMessages(true);
        for (const QString &folder : {UtilFolders().WineImageDir, UtilFolders().TempDir, UtilFolders().ImgDir})
            QDir().mkpath(folder);
        // The wait, blank and upload pictures need real files, because an empty or missing file
        // would make a picture box fall back.
        for (const char *picture : {kThumbWaitPicture, kThumbBlankPicture, kThumbUploadPicture})
            writeFile(UtilFolders().ImgDir + QLatin1String(picture), pngBytes());
        // Two countries listed, so a record's country reads back as written.
        QDir().mkpath(UtilFolders().RefDir);
        writeFile(UtilFolders().RefDir + QStringLiteral("Country.txt"), "Australia,AUS,1.0\r\nNew Zealand,NZ,1.0\r\n");
        IniReference().Country = QStringLiteral("AUS");
        InitLoadCountryList();
        server.configureClient();
        WebTimeouts().readMs = 15000;
        WebTimeouts().connectMs = 5000;
        WebClearEndpoints();
        WineImageWaits() = TWineImageWaits{0, 5};
        IniProgram().ContributeWineNames = QStringLiteral("Y");
        MainState().MainUIReady = true;
        // The two holders are global and skip a wine they already show. Clearing them and showing
        // an empty record keeps one test's wine from hiding a fetch in the next.
        for (TThumb *thumb : {&ThumbCellarPage(), &ThumbAddWinePage()}) {
            thumb->Clear();
            thumb->Show(TListRecord());
        }
        // Showing the empty records may itself draw something, so the record is emptied last and
        // holds just what the test causes.
        view.drawn.clear();
    }
    void TearDown() override
    {
        // The threads must end before the fixture's members go, since a running fetch still uses
        // the view and the server. That is why the upload thread is stopped and the fetches are
        // awaited before anything else is taken down.
        WineImageStopUploadThread();
        EXPECT_TRUE(WaitUntil([] { return ThumbFetchesRunning() == 0; }));
        ThumbFinal();
        WebClearEndpoints();
        MainState().MainUIReady = false;
        CellarLifeTest::TearDown();
    }

    // Label and variety are the same for every wine, so tests tell wines apart by winery, country,
    // id and picture. An empty picture argument leaves the image field untouched.
    static TListRecord wineRecord(const QString &winery, const QString &country, const QString &id,
                                  const QString &picture = QString())
    {
        TListRecord r;
        r.Set_sWinery(winery);
        r.Set_sLabel(QStringLiteral("Reserve"));
        r.Set_sVariety(QStringLiteral("Shiraz"));
        r.Set_sCountry(country);
        r.Set_sBroskID(id);
        if (!picture.isEmpty()) r.Set_sImage(picture);
        return r;
    }
    // Opens a cellar of these wines (ids 1..n).
    void openCellarOf(std::vector<TListRecord> wines)
    {
        QStringList lines;
        // Ids start at 1 while the vector starts at 0, so the first wine gets id 1. pictureOfRow()
        // counts rows from 1 as well.
        for (size_t i = 0; i < wines.size(); ++i)
            lines << line(wines[i].ToOldRecord(), int(i) + 1);
        const QString path = writeCellarFile(QStringLiteral("pictures.clr"), lines);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        // The open takes the settings from the cellar's copy of the configuration.
        IniProgram().ContributeWineNames = QStringLiteral("Y");
        server.configureClient();
    }
    // The whole command is compared, ignoring case. A request for IMAGEGET-2 is therefore not
    // counted under IMAGEGET, and page numbers must be part of the text asked for.
    int requestsOf(const QString &command) const
    {
        int n = 0;
        for (const WebRecordedRequest &r : server.requests())
            if (r.field(QStringLiteral("command")).compare(command, Qt::CaseInsensitive) == 0) ++n;
        return n;
    }
    // Reads the record back from the open cellar, not from the page's copy in MainState(), so a
    // test can see whether a change was really stored.
    QString pictureOfRow(int row) const
    {
        TCellar r = BlankCellarRecord();
        IOCellarReadRecord(QString(), r, row);
        return r.CellarData.sImageFilename;
    }
    // Gives false when the wait runs out, so callers put it in ASSERT_TRUE and stop instead of
    // judging a half-finished fetch.
    static bool fetchesDone()
    {
        return WaitUntil([] { return ThumbFetchesRunning() == 0; });
    }

    WebStandIn server;
    FakePictureView view;
    // Declared after the view, so the seam lets go of it before the view is destroyed.
    TPictureViewSeam::Scoped scopedView{&view};
};

} // namespace

// Each row gives the files on disk, the name asked for, the size variant and the file expected,
// where an empty text means none. With a variant given, just that size counts: asking for "-thumb"
// does not fall back to AU123-Std.jpg.
TEST_F(WinePicturesTest, LookUpFollowsTheOrderIgnoresCaseAndGivesTheRealName)
{
    const struct {
        std::vector<const char *> files;
        const char *name;
        const char *variant;
        const char *expected;
    } cases[] = {
        {{"Au123.JPG"}, "au123", "", "Au123.JPG"},
        {{"Au123.JPG", "au123.Png"}, "AU123", "", "au123.Png"},               // ".png" before ".jpg"
        {{"AU123-thumb.png", "AU123-Std.jpg"}, "au123", "", "AU123-Std.jpg"}, // "-std" before "-thumb"
        {{"AU123.gif", "AU123-Std.jpg"}, "au123", "", "AU123.gif"},           // the plain name first
        {{"AU123-Std.jpg"}, "au123", "-thumb", ""},
        {{"AU123.jpg", "AU123-thumb.bmp"}, "au123", "-thumb", "AU123-thumb.bmp"},
        {{"AU123.txt"}, "au123", "", ""},
        {{"AU123.jpg"}, "C:/Users/Old/BroskImages/AU123", "", "AU123.jpg"}, // a name kept by an old build
        {{"AU123.jpg"}, "../../AU123", "", "AU123.jpg"},                    // never outside the folder
        {{"AU123.jpg"}, "c:\\pictures\\AU123", "", ""},
    };
    const QString folder = UtilFolders().WineImageDir;
    for (const auto &c : cases) {
        // The folder is emptied first, since a file left by the row before could win the search.
        for (const QString &old : filesIn(folder))
            QFile::remove(folder + old);
        for (const char *file : c.files)
            writeFile(folder + QLatin1String(file), pngBytes());
        const QString found = TWineImage().sSearchForImageFile(QLatin1String(c.name), QLatin1String(c.variant));
        EXPECT_EQ(found, *c.expected ? folder + QLatin1String(c.expected) : QString()) << c.name << " " << c.files[0];
    }
}

// The empty AU9.png comes first in the search order. It is deleted and the search ends with
// nothing, although a good AU9-std.jpg lies beside it.
TEST_F(WinePicturesTest, AnEmptyPictureFileIsDeletedAndNotFound)
{
    const QString folder = UtilFolders().WineImageDir;
    writeFile(folder + QStringLiteral("AU9.png"), QByteArray());
    writeFile(folder + QStringLiteral("AU9-std.jpg"), pngBytes());
    EXPECT_EQ(TWineImage().sSearchForImageFile(QStringLiteral("au9"), QString()), QString());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("AU9.png")));
}

TEST_F(WinePicturesTest, TheLocalPictureIsTheGenericNameBeforeTheRecordName)
{
    TWineImage image;
    image.ListRecord().CopyFrom(wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("123")));
    // The record name is built from two letters of the country and the id: Australia and 123 give
    // Au123. The file on disk is all lower case and is still found.
    EXPECT_EQ(image.sRecordImageName(QString()), QStringLiteral("Au123"));
    const QString folder = UtilFolders().WineImageDir;
    writeFile(folder + QStringLiteral("au123.jpg"), pngBytes());
    EXPECT_EQ(image.sExistingImageFile(), folder + QStringLiteral("au123.jpg"));
    const QString generic = image.sGenericImageName();
    ASSERT_FALSE(generic.isEmpty());
    // The generic name is written in capitals, so this step proves both that it goes before the
    // record name and that case is ignored for it too.
    writeFile(folder + generic.toUpper() + QStringLiteral(".PNG"), pngBytes());
    EXPECT_EQ(image.sExistingImageFile(), folder + generic.toUpper() + QStringLiteral(".PNG"));
}

TEST_F(WinePicturesTest, ALabelPictureTakingItsRecordNameIsUploadedUnderTheWaitCursor)
{
    const QString chosen = UtilFolders().TempDir + QStringLiteral("my label.png");
    writeFile(chosen, pngBytes());
    // The uploads the service has seen each time the cursor changes.
    QList<int> uploadsSeen;
    // Switching on logs the upload count and switching off logs its negative. The expected 0, -1
    // thus reads as: on with nothing sent, off after one upload.
    TMainHooks cursor;
    cursor.WaitCursorOn = [&] { uploadsSeen << requestsOf(QStringLiteral("IMAGEUPLOAD")); };
    cursor.WaitCursorOff = [&] { uploadsSeen << -requestsOf(QStringLiteral("IMAGEUPLOAD")); };
    TMainHooksSeam::Scoped scopedCursor(&cursor);
    TWineImage image;
    image.ListRecord().CopyFrom(
        wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("123"), chosen));

    ASSERT_TRUE(image.UploadExistingImageFile(false, true));

    EXPECT_EQ(uploadsSeen, (QList<int>{0, -1})) << "on before the upload, off after it";
}

// Of three pictures one is sent: dale-STD.png is a reduced size and au77.jpg bears the service's
// own id. The second round finds hill.jpg in SentImages.csv and does not send it again.
TEST_F(WinePicturesTest, ContributionTwiceSendsEachPictureOnce)
{
    const QString folder = UtilFolders().WineImageDir;
    for (const char *file : {"hill.jpg", "dale-STD.png", "au77.jpg"})
        writeFile(folder + QLatin1String(file), pngBytes());
    openCellarOf(
        {wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QString(), folder + "hill.jpg"),
         wineRecord(QStringLiteral("Dale"), QStringLiteral("Australia"), QString(), folder + "dale-STD.png"),
         // named after the service's own id: it came from the service
         wineRecord(QStringLiteral("Vale"), QStringLiteral("Australia"), QStringLiteral("77"), folder + "au77.jpg")});
    WineImageStartUploadThread();
    for (int round = 0; round < 2; ++round) {
        TWineImage().SendAllImagesInCellar(false);
        // Each round waits for the thread to finish, so that the second one starts with the sent
        // list already written.
        ASSERT_TRUE(WaitUntil([] { return !WineImageUploadThreadBusy(); }));
    }
    const std::vector<WebRecordedRequest> requests = server.requests();
    QStringList uploaded;
    for (const WebRecordedRequest &r : requests)
        if (r.field(QStringLiteral("command")) == QLatin1String("IMAGEUPLOAD"))
            uploaded << QFileInfo(r.field(QStringLiteral("file_to_upload"))).fileName();
    EXPECT_EQ(uploaded, QStringList{QStringLiteral("hill.jpg")});
    EXPECT_EQ(FileLoadLines(UtilFolders().TempDir + QStringLiteral("SentImages.csv")),
              QStringList{QStringLiteral("hill.jpg")});
}

TEST_F(WinePicturesTest, NothingIsQueuedUnlessTheContributionSettingAllowsIt)
{
    const QString folder = UtilFolders().WineImageDir;
    writeFile(folder + QStringLiteral("hill.jpg"), pngBytes());
    openCellarOf({wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QString(), folder + "hill.jpg")});
    for (const char *setting : {"N", ""}) {
        // Set after the cellar is opened, because openCellarOf() puts the setting back to Y.
        IniProgram().ContributeWineNames = QLatin1String(setting);
        TWineImage().SendAllImagesInCellar(false);
        EXPECT_FALSE(QFile::exists(UtilFolders().TempDir + QStringLiteral("SentImages.csv"))) << setting;
        // This test starts no upload thread, so a name that had been queued would still be in
        // SendingImages.csv.
        EXPECT_TRUE(FileLoadLines(UtilFolders().TempDir + QStringLiteral("SendingImages.csv")).isEmpty()) << setting;
    }
}

// A refusal is answered locally with a reply in the service's CSV form: item 0 is the status, 98
// here, and item 5 the message. Callers can so treat both kinds of reply alike.
TEST_F(WinePicturesTest, UploadsThatAreRefusedSendNothing)
{
    const QString folder = UtilFolders().WineImageDir;
    const struct {
        const char *file;
        const char *country;
        const char *message;
    } cases[] = {
        {"hill-STD.png", "Australia", "Cannot upload -Std or -Thumb images"},
        {"hill-Thumb.jpg", "Australia", "Cannot upload -Std or -Thumb images"},
        {"hill.png", "---", "Cannot upload non country specific images"},
        {"hill.png", "", "Cannot upload non country specific images"},
    };
    for (const auto &c : cases) {
        writeFile(folder + QLatin1String(c.file), pngBytes());
        TWineImage image;
        image.ListRecord().CopyFrom(wineRecord(QStringLiteral("Hill"), QLatin1String(c.country), QString()));
        const QString reply = image.UploadImage(folder + QLatin1String(c.file));
        EXPECT_EQ(StrCSVItem(0, reply), QStringLiteral("98")) << c.file;
        EXPECT_EQ(StrCSVItem(5, reply), QLatin1String(c.message)) << c.file;
    }
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEUPLOAD")), 0);

    // The counterpart to the refusals: with a real country and a plain name the same hill.png,
    // left by the cases above, goes out. Australia becomes the code AUS, and id 5 is sent as AU5.
    TWineImage image;
    image.ListRecord().CopyFrom(wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("5")));
    EXPECT_EQ(StrCSVItem(0, image.UploadImage(folder + QStringLiteral("hill.png"))), QStringLiteral("0"));
    ASSERT_EQ(requestsOf(QStringLiteral("IMAGEUPLOAD")), 1);
    for (const WebRecordedRequest &r : server.requests())
        if (r.field(QStringLiteral("command")) == QLatin1String("IMAGEUPLOAD")) {
            EXPECT_EQ(r.field(QStringLiteral("cc")), QStringLiteral("AUS"));
            EXPECT_EQ(r.field(QStringLiteral("id")), QStringLiteral("AU5"));
            EXPECT_EQ(r.field(QStringLiteral("client")), QStringLiteral("The Zurodoz Cellar"));
        }
}

// Just a page above zero is added to the command: 2 gives IMAGEGET-2, while 0 and -1 give plain
// IMAGEGET. The page also decides where the file goes, since previews land in the temporary folder
// and -1 stores the picture under its record name.
TEST_F(WinePicturesTest, APageIsAppendedToTheCommand)
{
    TListRecord wine = wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("123"));
    ASSERT_TRUE(server.putPicture(QStringLiteral("AUS/AU123"), QStringLiteral("first.png"), pngBytes()));
    for (int page : {2, 0, -1})
        WebImageGet(wine, 72, 54, QLatin1String(kWineImageThumb), page, false);
    QStringList commands;
    for (const WebRecordedRequest &r : server.requests())
        if (r.path == QLatin1String("/cellar/page")) {
            commands << r.field(QStringLiteral("command"));
            EXPECT_EQ(r.field(QStringLiteral("id")), QStringLiteral("AU123"));
        }
    EXPECT_EQ(commands,
              (QStringList{QStringLiteral("IMAGEGET-2"), QStringLiteral("IMAGEGET"), QStringLiteral("IMAGEGET")}));
    EXPECT_TRUE(QFile::exists(UtilFolders().TempDir + QStringLiteral("wine image.png"))) << "pages 2 and 0: previews";
    EXPECT_TRUE(QFile::exists(UtilFolders().WineImageDir + QStringLiteral("au123-thumb.png"))) << "page -1";
}

// X.PNG from the service is stored as au123.png, with the record's name and a lower-case
// extension. The -std and -Thumb files would show the previous picture, so they are removed,
// whatever their case.
TEST_F(WinePicturesTest, ASelectedPictureTakesTheRecordNameAndTheOtherSizesGo)
{
    const QString folder = UtilFolders().WineImageDir;
    writeFile(folder + QStringLiteral("AU123-std.jpg"), pngBytes());
    writeFile(folder + QStringLiteral("au123-Thumb.png"), pngBytes());
    ASSERT_TRUE(server.putPicture(QStringLiteral("AUS/AU123"), QStringLiteral("X.PNG"), pngBytes()));
    TListRecord wine = wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("123"));
    EXPECT_EQ(WebImageGet(wine, 600, 600, QString(), 1, true), folder + QStringLiteral("au123.png"));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("au123.png")});
}

// Both the extension and the contents must pass. An HTML page named .png fails on contents, PNG
// bytes named .exe fail on the extension, and one byte over the limit fails on size. The kept
// fine.jpg holds PNG bytes, so the two need not agree.
TEST_F(WinePicturesTest, PicturesFromTheServiceAreKeptOnlyWhenTheyArePictures)
{
    const struct {
        const char *name;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {"fine.jpg", pngBytes(), true},
        {"page.png", QByteArray("<!DOCTYPE html PUBLIC><html><body>Server Error</body></html>"), false},
        {"tool.exe", pngBytes(), false},
        {"../../x.sh", pngBytes(), false},
        {"big.png", QByteArray(int(kWineImageMaxBytes) + 1, 'x'), false},
    };
    int id = 1;
    for (const auto &c : cases) {
        // A fresh id for each case keeps a picture stored by one from answering the request of the
        // next.
        const QString key = QStringLiteral("AUS/AU%1").arg(id);
        ASSERT_TRUE(server.putPicture(key, QLatin1String(c.name), c.bytes));
        TListRecord wine = wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QString::number(id++));
        const QString file = WebImageGet(wine, 0, 0, QLatin1String(kWineImageStd), -1, false);
        EXPECT_EQ(!file.isEmpty(), c.kept) << c.name;
    }
    EXPECT_EQ(filesIn(UtilFolders().WineImageDir), QStringList{QStringLiteral("au1-std.jpg")});
}

// The service has no picture for this wine, and that answer is remembered too: showing the wine
// again sends nothing. Refresh(true) drops the memory, which brings the count from 1 to 2.
TEST_F(WinePicturesTest, TheSameWineShownTwiceFetchesOnceAndAgainAfterRefresh)
{
    TListRecord wine = wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("404"));
    TThumb &thumb = ThumbCellarPage();
    thumb.Show(wine);
    ASSERT_TRUE(fetchesDone());
    thumb.Show(wine);
    ASSERT_TRUE(fetchesDone());
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEGET")), 1);
    EXPECT_TRUE(thumb.IsImageAdd()) << "no picture on the service: the upload picture";
    EXPECT_TRUE(view.drew(QLatin1String(kThumbUploadPicture)));
    thumb.Refresh(true);
    ASSERT_TRUE(fetchesDone());
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEGET")), 2);
}

TEST_F(WinePicturesTest, AFetchedPictureIsDrawnOnlyWhileItsPageIsShown)
{
    ASSERT_TRUE(server.putPicture(QStringLiteral("AUS/AU1"), QStringLiteral("one.png"), pngBytes()));
    ASSERT_TRUE(server.putPicture(QStringLiteral("AUS/AU2"), QStringLiteral("two.png"), pngBytes()));
    ThumbCellarPage().Show(wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("1")));
    ASSERT_TRUE(fetchesDone());
    EXPECT_TRUE(view.drew(QStringLiteral("au1-thumb.png")));

    // The fetch starts for the cellar page, and the next time the page is asked for it is the
    // add-wine page. The file is still stored for later use, but drawing it would put it on a page
    // that is no longer shown.
    view.switchAfterStart = kThumbAddWinePage;
    ThumbCellarPage().Show(wineRecord(QStringLiteral("Dale"), QStringLiteral("Australia"), QStringLiteral("2")));
    ASSERT_TRUE(fetchesDone());
    EXPECT_TRUE(QFile::exists(UtilFolders().WineImageDir + QStringLiteral("au2-thumb.png"))) << "it was fetched";
    EXPECT_FALSE(view.drew(QStringLiteral("au2-thumb.png"))) << "but the user had turned the page";
}

// A web server's error page saved under a picture name must not reach the box, so contents are
// checked as well as existence. When the fallback is missing too, the result is an empty name.
TEST_F(WinePicturesTest, APictureBoxFallsBackFromFilesItCannotShow)
{
    const QString folder = UtilFolders().TempDir;
    const QString picture = folder + QStringLiteral("p.png");
    const QString fallback = folder + QStringLiteral("fallback.png");
    writeFile(picture, pngBytes());
    writeFile(fallback, pngBytes());
    writeFile(folder + QStringLiteral("page.png"), "<HTML><body>Not Found</body></HTML>\r\n");
    writeFile(folder + QStringLiteral("doctype.jpg"), "<!DOCTYPE html PUBLIC \"-//W3C\">\r\n");
    writeFile(folder + QStringLiteral("empty.png"), QByteArray());
    const struct {
        const char *file;
        const char *fallback;
        const char *expected;
    } cases[] = {
        {"p.png", "fallback.png", "p.png"},
        {"page.png", "fallback.png", "fallback.png"},
        {"doctype.jpg", "fallback.png", "fallback.png"},
        {"empty.png", "fallback.png", "fallback.png"},
        {"missing.png", "fallback.png", "fallback.png"},
        {"missing.png", "missing too.png", ""},
    };
    for (const auto &c : cases) {
        const QString chosen =
            DoImageChoosePictureFile(folder + QLatin1String(c.file), folder + QLatin1String(c.fallback));
        EXPECT_EQ(chosen, *c.expected ? folder + QLatin1String(c.expected) : QString()) << c.file;
    }
    // Choosing a picture has a side effect on disk: the file without contents is gone afterwards.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("empty.png"))) << "an empty picture file is deleted";
}

TEST_F(WinePicturesTest, AFileOverTheSizeLimitIsRefusedBeforeAnythingIsSent)
{
    const QString folder = UtilFolders().TempDir;
    // The limit itself is allowed and one byte more is not. The allowed size must come first,
    // because the dialogs are not cleared between rounds and an earlier refusal would still be
    // found.
    for (const qint64 size : {kWineImageMaxBytes, kWineImageMaxBytes + 1}) {
        const QString file = folder + QStringLiteral("label %1.png").arg(size);
        writeFile(file, QByteArray(int(size), 'x'));
        dialogs.answer(platform::mrOk, file);
        DoImageAddClick(true);
        const bool refused = asked(QStringLiteral("Please select a smaller file (less than 4Mb"));
        EXPECT_EQ(refused, size > kWineImageMaxBytes) << size;
        // The file of allowed size passes the size test but then fails, as its bytes are no
        // picture. Neither round reaches the service.
        EXPECT_EQ(asked(QStringLiteral("Unable to upload ") + file), size <= kWineImageMaxBytes) << size;
    }
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEUPLOAD")), 0);
}

// An answer of mrNone means the dialog could not be shown, and the file is named in a message. A
// cancel is the user's own choice and stays silent.
TEST_F(WinePicturesTest, AFileDialogThatCannotBeShownIsReportedAndACancelIsNot)
{
    const QString file = UtilFolders().TempDir + QStringLiteral("label.png");
    writeFile(file, pngBytes());
    dialogs.answer(platform::mrNone, file);
    DoImageAddClick(true);
    EXPECT_EQ(askedTexts().filter(QStringLiteral("Unable to")),
              QStringList{QStringLiteral("Unable to access ") + file});

    dialogs.answer(platform::mrCancel, file);
    DoImageAddClick(true);
    // The dialogs still hold the message of the first part, so a count of 1 means the cancel added
    // none.
    EXPECT_EQ(askedTexts().filter(QStringLiteral("Unable to")).size(), 1) << "a cancel says nothing";
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEUPLOAD")), 0);
}

TEST_F(WinePicturesTest, AFailedUploadKeepsTheOldPictureAndASuccessReplacesIt)
{
    const QString folder = UtilFolders().WineImageDir;
    writeFile(folder + QStringLiteral("au123.jpg"), pngBytes());
    writeFile(folder + QStringLiteral("au123-std.jpg"), pngBytes());
    openCellarOf({wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("123"),
                             folder + QStringLiteral("au123.jpg"))});
    TCellar page = BlankCellarRecord();
    ASSERT_TRUE(IOCellarReadRecord(QString(), page, 1));
    // The page copy and the row number stand for a user who has this wine open; the adding of a
    // picture works on both.
    MainState().MainCellarPageRecord = page;
    MainState().MainCurrentRecordRow = 1;
    const QString before = pictureOfRow(1);
    ASSERT_FALSE(before.isEmpty());
    const QString chosen = UtilFolders().TempDir + QStringLiteral("new label.PNG");
    writeFile(chosen, pngBytes());

    // Makes the service answer with status 5. The failure must leave the stored row, the page copy
    // and the picture file as they were, because deleting first would lose the old picture.
    ASSERT_TRUE(server.set(QStringLiteral("replyStatus=5")));
    const QString failed = DoImageAddFile(chosen);
    EXPECT_EQ(StrCSVItem(0, failed), QStringLiteral("5"));
    EXPECT_EQ(pictureOfRow(1), before);
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sImageFilename, before);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("au123.jpg")));

    // The same file is sent again and accepted with no reset in between. It is stored as
    // AU123.png, and au123.jpg and au123-std.jpg are removed.
    EXPECT_EQ(StrCSVItem(0, DoImageAddFile(chosen)), QStringLiteral("0"));
    // The stored id keeps its country letters, so the record picture name is the id as stored.
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("AU123.png")}) << "the other extension and size go";
    EXPECT_EQ(QFileInfo(pictureOfRow(1)).fileName(), QStringLiteral("AU123.png"));
    // Row and page copy must name the same file, or a later save of the page would bring the old
    // name back.
    EXPECT_EQ(pictureOfRow(1), MainState().MainCellarPageRecord.CellarData.sImageFilename);
}

namespace
{

// Runs the selection dialog as its form would: on screen it fetches the candidates; the test then acts
// while it is open. Messages are recorded.
struct SelectionDialogRunner : platform::DialogService {
    std::function<void()> whileOpen;
    QStringList messages;
    bool ShowsEarlyMessages() const override { return true; }
    // The form's name tells the selection dialog from ordinary messages. Everything the user does
    // runs inside this call, so the answer returned is a plain default and carries no pick.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        if (request.formName == QLatin1String(kImageSelectForm.name)) {
            DoImageSelectFormShown();
            whileOpen();
        } else {
            messages << request.text;
        }
        return platform::DialogAnswer{};
    }
};

} // namespace

TEST_F(WinePicturesTest, TheDialogShowsTheCandidatePicturesAndAPickBecomesTheWinesPicture)
{
    const QString key = QStringLiteral("AUS/AU7");
    ASSERT_TRUE(server.putPicture(key, QStringLiteral("front.png"), pngBytes(40, 60)));
    ASSERT_TRUE(server.putPicture(key, QStringLiteral("error.png"), "<html><body>Server Error</body></html>"));
    ASSERT_TRUE(server.putPicture(key, QStringLiteral("BACK.JPG"), pngBytes(60, 40)));
    // The page shown decides which record receives the pick, here the add-wine page's.
    view.page = kThumbAddWinePage;
    SelectionDialogRunner runner;
    runner.whileOpen = [this, &runner] {
        // The form has just been shown and its candidates are still loading. The pick is answered
        // with a message and must send no request.
        DoImageSelectPick(1);
        EXPECT_EQ(runner.messages, QStringList{QStringLiteral("Please wait for images to be loaded")});
        // A failed ASSERT leaves this lambda only, which skips the pick below, and the checks
        // after the dialog then fail as well.
        ASSERT_TRUE(WaitUntil([this] { return view.tilesShown; }));
        EXPECT_EQ(view.tiles, (QStringList{UtilFolders().TempDir + QStringLiteral("wine image 1.png"),
                                           UtilFolders().TempDir + QStringLiteral("wine image 2.jpg")}))
            << "the error page is no candidate";
        // Picks go by the service's numbering, in which the error page keeps number 2. BACK.JPG is
        // therefore 3, although its preview is the second tile and is called "wine image 2.jpg".
        DoImageSelectPick(3);
    };
    // Takes the place of the fixture's scripted dialogs until the end of the test, so messages go
    // to the runner's list.
    platform::TDialogSeam::Scoped scoped(&runner);
    DoImageSelectShowDialog(wineRecord(QStringLiteral("Hill"), QStringLiteral("Australia"), QStringLiteral("7")));
    ASSERT_TRUE(fetchesDone());
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEGETANDSELECT-1")), 0) << "no pick while the candidates load";
    EXPECT_EQ(requestsOf(QStringLiteral("IMAGEGETANDSELECT-3")), 1);
    // The .jpg extension shows that the third picture arrived, as the first was a PNG. It is
    // stored in the -std size under the wine's record name.
    const QString picked = UtilFolders().WineImageDir + QStringLiteral("au7-std.jpg");
    EXPECT_TRUE(QFile::exists(picked));
    TListRecord page;
    TCellar record = MainState().MainAddWinePageRecord;
    // The add-wine page keeps its wine in the older record type, so it is converted before the
    // picture name can be read.
    page.FromOldRecord(record);
    EXPECT_EQ(page.sImage(), picked);
}
