/*
 * Chooses the picture shown for a wine and fetches one when no local file serves. TThumb::Show
 * puts a picture or a placeholder on screen and, when it chose the wait picture, starts a thread
 * with a TThumbJob. That thread downloads and hands its result to ThumbFinishFetch, which updates
 * the holder it belongs to. There is one shared holder per place, and a late result is dropped
 * when its holder is inactive or, on a page, wants another wine by then. ThumbFinal joins the
 * threads still listed. The DoImage functions at the end check files and compute sizes without
 * touching a holder.
 */
#include "web/TThumbClass.h"

#include "web/DoImageSelect.h"
#include "web/TWineImageClass.h"
#include "web/WebPictures.h"
#include "web/WebState.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "platform/CaseInsensitivePath.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Refresh stores this as the previous name because, unlike an empty text, it also differs from a
// record without a wine name.
const QString kNoSuchWine = QStringLiteral("No Such Wine");
constexpr int kCandidateFetchPage = 5;
constexpr int kCandidatesShown = 5;
// Kept as the large holder's size; the large download itself passes 0 for height and width.
constexpr int kLargePictureSize = 600;
constexpr int kTileWidth = 98;
constexpr int kTileHeight = 131;

// One fetch: what the thread was handed and what it brought.
struct TThumbJob {
    int place = 0;
    bool large = false;
    bool multi = false;
    int height = 0;
    int width = 0;
    QString request;   // the wine as the holder wanted it
    QString fetchLine; // the same wine with its reference id looked up
    QString file;
    QString response;
    // Set near the end of the thread, so that reapFinished can join without waiting for a
    // download.
    std::atomic<bool> done{false};
};

// The mutex guards the vector; running is atomic and is changed without it. Entries are joined
// before they are dropped, because destroying a std::thread that is still joinable terminates the
// program.
struct TFetchThreads {
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<TThumbJob>, std::thread>> threads;
    std::atomic<int> running{0};
    // A run that ends without ThumbFinal still waits for its fetches, which give up their hand-overs.
    ~TFetchThreads()
    {
        WineImageSetStopping(true);
        for (auto &entry : threads)
            if (entry.second.joinable()) entry.second.join();
    }
};

TFetchThreads &fetchThreads()
{
    static TFetchThreads f;
    return f;
}

// Drops the threads that have finished and leaves the others running; without it the list would
// grow with each fetch. erase returns the next entry, so the iterator advances by itself only for
// an entry that stays.
void reapFinished()
{
    TFetchThreads &f = fetchThreads();
    std::lock_guard<std::mutex> lock(f.mutex);
    for (auto it = f.threads.begin(); it != f.threads.end();) {
        if (it->first->done) {
            it->second.join();
            it = f.threads.erase(it);
        } else {
            ++it;
        }
    }
}

// The shared pointer is taken by value, so the job outlives its entry in the thread list. When the
// first hand-over reports false, the download is skipped and the job just ends.
void runFetch(std::shared_ptr<TThumbJob> job)
{
    TThumbJob &j = *job;
    LogTrace(QStringLiteral(" Thread Running ... ") + QString::number(j.place));
    const bool started = WineImageHandOver([&j] {
        LogTrace(QStringLiteral("> Thread SyncStart... "));
        // The user may have changed pages since the fetch was requested, so a page fetch is
        // redirected to the page now in front. ThumbFinishFetch still compares the wine, so the
        // other page does not receive a picture it did not ask for.
        if ((j.place == kThumbAddWinePage && ThumbAddWinePage().IsThisActive) ||
            (j.place == kThumbCellarPage && ThumbCellarPage().IsThisActive))
            j.place = PictureView().CurrentPageIndex();
        LogTrace(QStringLiteral("< Thread SyncStart ") + j.request.left(60));
    });
    if (started && !UtilAppTerminating()) {
        TListRecord record;
        record.FromCsv(j.fetchLine);
        // Large is tested before multi. Just the multi request fills response; the other two fill
        // file.
        if (j.large)
            j.file = WebImageGet(record, 0, 0, QLatin1String(kWineImageStd), -1, false);
        else if (j.multi)
            j.response = WebImageGetMulti(record, j.height, j.width, kCandidateFetchPage);
        else
            j.file = WebImageGet(record, j.height, j.width, QLatin1String(kWineImageThumb), -1, false);
        // Passes request and not fetchLine: the holder compares it with its own _sCsvRecord, which
        // was stored before the id lookup.
        WineImageHandOver([&j] { ThumbFinishFetch(j.place, j.large, j.multi, j.request, j.file, j.response); });
    }
    j.done = true;
    --fetchThreads().running;
}

void startFetch(const std::shared_ptr<TThumbJob> &job)
{
    // Must come before the lock below, since reapFinished takes the same mutex and std::mutex
    // cannot be locked twice by one thread.
    reapFinished();
    LogTrace(QStringLiteral(" Create TThumbThread ... "));
    TFetchThreads &f = fetchThreads();
    // Counted before the thread exists, so its decrement cannot come first.
    ++f.running;
    std::lock_guard<std::mutex> lock(f.mutex);
    f.threads.emplace_back(job, std::thread(runFetch, job));
    LogTrace(QStringLiteral(" Thread Active ... "));
}

// A picture field that names a file of its own: links and the upload picture are no pictures of the wine.
QString pictureOfField(const QString &field)
{
    if (field.isEmpty() || field.contains(QLatin1String("://"))) return QString();
    QString name = field;
    const QString legacyFolder = QStringLiteral("BroskImages");
    // C:/Old/BroskImages/a.jpg is cut to /a.jpg. If that is no file, the step below looks for
    // a.jpg in WineImageDir.
    if (name.startsWith(QLatin1String("C:"), Qt::CaseInsensitive) && name.contains(legacyFolder, Qt::CaseInsensitive))
        name = name.mid(name.indexOf(legacyFolder, 0, Qt::CaseInsensitive) + legacyFolder.size());
    QString path = platform::ResolvePathNoCase(name);
    if (!QFileInfo(path).isFile()) {
        const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (fileName.compare(QLatin1String(kThumbUploadPicture), Qt::CaseInsensitive) == 0) return QString();
        path = platform::ResolvePathNoCase(UtilFolders().WineImageDir + fileName);
    }
    // Checked again on the resolved path, because a field can lead straight to the upload picture
    // without passing the folder search above.
    if (QFileInfo(path).fileName().compare(QLatin1String(kThumbUploadPicture), Qt::CaseInsensitive) == 0)
        return QString();
    return FileExistsNonEmpty(path) ? path : QString();
}

// The candidates of a list reply written to the Temp folder; only picture bytes are kept, and of the
// service's names only their image extension.
QStringList candidateFiles(const QString &response)
{
    QStringList names;
    QStringList hexes;
    // Items 5 and 6 are CSV lists themselves, names and hex data, paired by position; the shorter
    // list sets the limit.
    StrListFromCSV(StrCSVItem(5, response), names);
    StrListFromCSV(StrCSVItem(6, response), hexes);
    QStringList files;
    for (int i = 0; i < kCandidatesShown && i < names.size() && i < hexes.size(); ++i) {
        const QString extension = WineImagePictureExtension(names[i]);
        const QByteArray bytes = WebImagePictureBytes(hexes[i]);
        if (extension.isEmpty() || bytes.isEmpty()) continue;
        // Numbered by the files kept, not by i: if the second of three candidates is skipped, the
        // third becomes wine image 2.
        const QString file =
            UtilFolders().TempDir + QStringLiteral("wine image ") + QString::number(files.size() + 1) + extension;
        if (platform::WriteFileAtomically(file, bytes) && FileExistsNonEmpty(file)) files << file;
    }
    return files;
}

} // namespace

// Without an image folder the result is empty, so a bare file name is not looked up relative to
// the working directory.
QString ThumbProgramPicture(const QString &name)
{
    const QString folder = UtilFolders().ImgDir;
    return folder.isEmpty() ? QString() : platform::ResolvePathNoCase(folder + name);
}

TThumb::TThumb(int place) : _iThisPage(place)
{
    Clear();
}

// Also switches large and multi mode off and makes the holder active, so a holder that needs other
// values must set them afterwards. The wanted wine in _sCsvRecord stays, and a later Refresh can
// show it again.
void TThumb::Clear()
{
    _ThisIsImageLogo = false;
    _IsImageAdd = false;
    _IsImageEnable = true;
    _IsImageWait = false;
    _sThisPreviousImageDisplayed.clear();
    _sPreviousWineName.clear();
    _sNextImageToDisplay = sLogoImage();
    sThisNonBlankImage = sLogoImage();
    IsThisGetLarge = false;
    IsThisGetMulti = false;
    sWineNameDone = QStringLiteral("nil");
    IsThisActive = true;
}

// Makes the next Show run in full even for the wine already on screen.
void TThumb::ClearPreviousImage()
{
    _sThisPreviousImageDisplayed.clear();
    _sPreviousWineName.clear();
}

QString TThumb::sLogoImage() const
{
    if (UtilFolders().ImgDir.isEmpty()) return QString();
    return ThumbProgramPicture(PictureView().WideLayout() ? QStringLiteral("200xzurodoz.png")
                                                          : QStringLiteral("brosk.png"));
}

// Blank here means the logo, not the blank picture. Both logos are compared because the layout may
// have changed since the path was stored.
bool TThumb::IsImageBlank() const
{
    const QString wide = ThumbProgramPicture(QStringLiteral("200xzurodoz.png"));
    const QString narrow = ThumbProgramPicture(QStringLiteral("brosk.png"));
    return sThisNonBlankImage == wide || sThisNonBlankImage == narrow;
}

// _sCsvRecord is what a finished fetch is matched against. It is replaced when the name changes
// and emptied when there is no name, so a result for the earlier wine no longer fits.
void TThumb::setWanted(TListRecord &record)
{
    _ThisIsImageLogo = false;
    _IsImageAdd = false;
    _IsImageWait = false;
    const QString name = record.sGenericWineName();
    if (name.isEmpty()) {
        _sCsvRecord.clear();
        sWineName.clear();
    } else if (name != sWineName) {
        _sCsvRecord = record.ToCsv();
        sWineName = name;
        _sNextImageToDisplay.clear();
    }
}

// Tries the sources in order: the record's own picture field, then an existing image file, then a
// placeholder. Of the placeholders, just the wait picture leads to a fetch.
void TThumb::Show(const TListRecord &ListRecord, bool IsPromptIfDiffereent)
{
    Q_UNUSED(IsPromptIfDiffereent);
    TPictureView &view = PictureView();
    if (UtilAppTerminating() || !view.LaidOut() || !_IsImageEnable) return;
    // Works on a copy, so the id lookup below leaves the caller's record unchanged.
    TWineImage image;
    image.ListRecord().CopyFrom(ListRecord);
    TListRecord &wine = image.ListRecord();
    const QString name = wine.sGenericWineName();
    // The same wine already on screen is not shown again (nor fetched again), and keeps its flags: the
    // upload picture still offers to add one.
    if (name == _sPreviousWineName && !_sThisPreviousImageDisplayed.isEmpty()) return;
    _sNextImageToDisplay.clear();
    // Must run before SearchForBroskId, so that the stored line is the wine as it was asked for.
    setWanted(wine);
    _ThisIsImageLogo = true;
    _sPreviousWineName = name;
    QString kept;
    if (name.isEmpty()) {
        _sNextImageToDisplay = sLogoImage();
    } else {
        _ThisIsImageLogo = false;
        _sNextImageToDisplay = pictureOfField(wine.sImage());
        if (_sNextImageToDisplay.isEmpty()) {
            wine.SearchForBroskId();
            // A multi holder skips the existing file, since its purpose is to offer candidates
            // from the service.
            if (!IsThisGetMulti) _sNextImageToDisplay = image.sExistingImageFile();
            // A thumbnail is too small for the large holder: it is kept on screen in place of the
            // wait picture while the large one is fetched.
            if (IsThisGetLarge && _sNextImageToDisplay.contains(QLatin1String(kWineImageThumb), Qt::CaseInsensitive)) {
                kept = _sNextImageToDisplay;
                _sNextImageToDisplay.clear();
            }
        }
        if (_sNextImageToDisplay.isEmpty()) {
            // While the tag wizard is open the blank picture is used and no fetch starts.
            if (view.TagWizardOpen()) {
                _sNextImageToDisplay = ThumbProgramPicture(QLatin1String(kThumbBlankPicture));
            } else if (WebCurrentSettings().serviceAddress.isEmpty() && !IsThisGetMulti && !IsThisGetLarge) {
                // No picture service configured: nothing to fetch, the user may add a picture.
                _sNextImageToDisplay = ThumbProgramPicture(QLatin1String(kThumbUploadPicture));
                _IsImageAdd = true;
            } else {
                _sNextImageToDisplay = ThumbProgramPicture(QLatin1String(kThumbWaitPicture));
                _IsImageWait = true;
            }
        }
    }
    const QString blank = ThumbProgramPicture(QLatin1String(kThumbBlankPicture));
    switch (_iThisPage) {
    case kThumbCellarPage:
    case kThumbAddWinePage:
        view.ShowPagePicture(_iThisPage, _sNextImageToDisplay, blank);
        break;
    case kThumbLargeImage:
        view.ShowWindowPicture(kept.isEmpty() ? _sNextImageToDisplay : kept, false);
        iThisHeight = kLargePictureSize;
        iThisWidth = kLargePictureSize;
        break;
    case kThumbSelectImage:
        view.ShowTilesWaiting();
        view.SetSelectStatus(QStringLiteral("Retrieving Images from server"));
        iThisHeight = kTileHeight;
        iThisWidth = kTileWidth;
        break;
    default:
        break;
    }
    _sThisPreviousImageDisplayed = kept.isEmpty() ? _sNextImageToDisplay : kept;
    // Remembers the last picture that was neither logo, wait nor blank picture, for Resize to fall
    // back on.
    if (!_IsImageWait && !_ThisIsImageLogo && _sNextImageToDisplay != blank) sThisNonBlankImage = _sNextImageToDisplay;
    if (_IsImageWait && !view.TagWizardOpen()) {
        auto job = std::make_shared<TThumbJob>();
        job->place = _iThisPage;
        job->large = IsThisGetLarge;
        job->multi = IsThisGetMulti;
        // Pages ask for the size their thumbnail has now; the other holders use the fixed size set
        // in the switch above.
        if (_iThisPage == kThumbCellarPage || _iThisPage == kThumbAddWinePage) {
            const QSize size = view.ThumbSize();
            job->height = size.height();
            job->width = size.width();
        } else {
            job->height = iThisHeight;
            job->width = iThisWidth;
        }
        // The thread reads the web settings as last copied here.
        WebCurrentSettings();
        job->request = _sCsvRecord;
        job->fetchLine = wine.ToCsv();
        startFetch(job);
    }
    _sNextImageToDisplay.clear();
}

// Forgets what was shown, so that Show does not take its early return. An inactive holder, or
// IsShowNow false, leaves the showing to a later call. With no stored wine the empty record leads
// to the logo.
void TThumb::Refresh(bool IsShowNow)
{
    _sThisPreviousImageDisplayed.clear();
    sWineNameDone.clear();
    _sPreviousWineName = kNoSuchWine;
    TListRecord record;
    if (!_sCsvRecord.isEmpty()) record.FromCsv(_sCsvRecord);
    if (IsShowNow && IsThisActive) Show(record);
}

// Goes through Refresh so that Show chooses again for the same wine, with the logo of the new
// layout and, if it fetches, the new thumbnail size.
void TThumb::Resize()
{
    if (sThisNonBlankImage.isEmpty()) sThisNonBlankImage = sLogoImage();
    _sNextImageToDisplay = IsImageBlank() ? sLogoImage() : sThisNonBlankImage;
    Refresh(true);
}

TThumb &ThumbCellarPage()
{
    static TThumb thumb(kThumbCellarPage);
    return thumb;
}

TThumb &ThumbAddWinePage()
{
    static TThumb thumb(kThumbAddWinePage);
    return thumb;
}

TThumb &ThumbLargeImage()
{
    // The mode is set after construction because the constructor calls Clear, which resets it.
    // Starting inactive means that Refresh shows nothing and results are ignored until
    // IsThisActive is set.
    static TThumb thumb = [] {
        TThumb t(kThumbLargeImage);
        t.IsThisGetLarge = true;
        t.iThisHeight = kLargePictureSize;
        t.iThisWidth = kLargePictureSize;
        t.IsThisActive = false;
        return t;
    }();
    return thumb;
}

TThumb &ThumbSelectImage()
{
    static TThumb thumb = [] {
        TThumb t(kThumbSelectImage);
        t.IsThisGetMulti = true;
        t.iThisHeight = kTileHeight;
        t.iThisWidth = kTileWidth;
        t.IsThisActive = false;
        return t;
    }();
    return thumb;
}

void ThumbRefreshAll()
{
    for (TThumb *thumb : {&ThumbAddWinePage(), &ThumbCellarPage(), &ThumbLargeImage(), &ThumbSelectImage()})
        thumb->Refresh(true);
}

// A large or multi result whose holder has become inactive matches no branch, because its place is
// not a page, and is dropped.
void ThumbFinishFetch(int place, bool large, bool multi, const QString &requestLine, const QString &file,
                      const QString &response)
{
    if (UtilAppTerminating()) return;
    LogTrace(QStringLiteral("> Thread SyncFinished... "));
    TPictureView &view = PictureView();
    if (large && ThumbLargeImage().IsThisActive) {
        LogTrace(QStringLiteral("  Thread SyncFinished:Popup"));
        // A failed download leaves the window showing what Show put there.
        if (file.isEmpty()) return;
        TWineImage image;
        // The base name without the kWineImageStd part leads to the thumbnail of the same wine,
        // which is deleted now that the large file replaces it. The comparison with file keeps the
        // new picture from being deleted.
        QString name = QFileInfo(file).completeBaseName();
        name.remove(QLatin1String(kWineImageStd), Qt::CaseInsensitive);
        const QString thumbnail = image.sSearchForImageFile(name, QLatin1String(kWineImageThumb));
        if (!thumbnail.isEmpty() && thumbnail != file) QFile::remove(thumbnail);
        ThumbLargeImage()._sThisPreviousImageDisplayed = file;
        view.ShowWindowPicture(file, true);
    } else if (multi && ThumbSelectImage().IsThisActive) {
        LogTrace(QStringLiteral("  Thread SyncFinished:getMulti"));
        ThumbSelectImage()._IsImageWait = false;
        // Status 0 is success. Item 5 holds the candidate names then, but an error message
        // otherwise; the empty list is passed on before the message is shown.
        if (StrCSVItem(0, response) != QLatin1String("0")) {
            const QString message = StrCSVItem(5, response);
            DoImageSelectShowCandidates(QStringList());
            if (!message.isEmpty()) ConfirmMsgText(message);
            return;
        }
        DoImageSelectShowCandidates(candidateFiles(response));
    } else if ((place == kThumbCellarPage || place == kThumbAddWinePage) && place == view.CurrentPageIndex()) {
        const QString upload = ThumbProgramPicture(QLatin1String(kThumbUploadPicture));
        LogTrace(QStringLiteral("  Thread SyncFinished:Image ") + file + QStringLiteral(" : ") + upload);
        TThumb &holder = place == kThumbAddWinePage ? ThumbAddWinePage() : ThumbCellarPage();
        // The user may have moved to another wine during the download; the differing record line
        // then discards the picture.
        if (holder.IsThisActive && holder._sCsvRecord == requestLine) {
            // Without a file the upload picture is shown and the holder offers to add one.
            holder._IsImageAdd = file.isEmpty();
            holder._IsImageWait = false;
            const QString shown = file.isEmpty() ? upload : file;
            holder._sThisPreviousImageDisplayed = shown;
            if (!file.isEmpty()) holder.sThisNonBlankImage = file;
            view.ShowPagePicture(place, shown, ThumbProgramPicture(QLatin1String(kThumbBlankPicture)));
        }
    }
    LogTrace(QStringLiteral("< Thread SyncFinished... "));
}

int ThumbFetchesRunning()
{
    return fetchThreads().running;
}

// Stopping is set first so that waiting hand-overs give up and the joins can end. The list is
// swapped out under the lock and joined outside it, and stopping is cleared at the end so that
// later fetches can run.
void ThumbFinal()
{
    WineImageSetStopping(true);
    TFetchThreads &f = fetchThreads();
    std::vector<std::pair<std::shared_ptr<TThumbJob>, std::thread>> threads;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        threads.swap(f.threads);
    }
    for (auto &entry : threads)
        entry.second.join();
    WineImageSetStopping(false);
}

// Returns the first usable path, file before fallback, or an empty text when neither is. Just the
// first line is examined, up to 4095 bytes, in lower case.
QString DoImageChoosePictureFile(const QString &file, const QString &fallback)
{
    const auto usable = [](const QString &path) {
        if (path.isEmpty() || !FileExistsNonEmpty(path)) return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        // An error page saved instead of a picture.
        const QByteArray first = f.readLine(4096).toLower();
        return !first.contains(" html ") && !first.contains("<html");
    };
    if (usable(file)) return file;
    if (usable(fallback)) return fallback;
    return QString();
}

// Fits the picture inside the box with its proportions kept. In a box 98 wide and 131 high, a 200
// by 100 picture has ratio 2, above 0.75, so it becomes 98 by 49 and starts 41 - 4 = 37 below top.
// A 100 by 200 picture becomes 66 by 131 and is moved 16 to the right.
TPictureBox DoImageFitPicture(int pictureWidth, int pictureHeight, int top, int boxHeight, int left, int boxWidth,
                              bool keepTop)
{
    const double ratio = pictureHeight == 0 ? 1.0 : double(pictureWidth) / double(pictureHeight);
    TPictureBox box;
    if (boxHeight > 0 && ratio > double(boxWidth) / double(boxHeight)) {
        box.width = boxWidth;
        box.height = int(std::lround(boxWidth / ratio));
    } else {
        box.height = boxHeight;
        box.width = int(std::lround(ratio * boxHeight));
    }
    box.left = left + (boxWidth - box.width) / 2;
    // The max keeps the 4 pixel lift from moving a picture of full height above the box.
    box.top = keepTop ? top : std::max(top, top + (boxHeight - box.height) / 2 - 4);
    return box;
}

// Shrinks but does not enlarge, width first and then height. A 1200 by 800 picture with room 900
// and screen height 500 becomes 900 by 600, then 690 by 460. A missing size counts as 100 by 100,
// which also avoids a division by zero.
QSize DoImageWindowPictureSize(int pictureWidth, int pictureHeight, int roomWidth, int screenHeight)
{
    int w = pictureWidth;
    int h = pictureHeight;
    if (w <= 0 || h <= 0) {
        w = 100;
        h = 100;
    }
    const double ratio = double(w) / double(h);
    if (w > roomWidth) {
        w = roomWidth;
        h = int(w / ratio);
    }
    if (h > screenHeight - 40) {
        h = screenHeight - 40;
        w = int(ratio * h);
    }
    return QSize(w, h);
}
