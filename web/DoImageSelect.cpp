/*
 * Fetches, uploads and stores a wine's picture, and runs the two modal forms that show it. An
 * opening call copies the wine into one shared state and blocks in RunForm; the form then calls
 * back, and those callbacks read the wine from that state. A pick or an upload yields a picture
 * file whose name goes into the state and into the stored record or the Add-Wine page, and its
 * sibling files are deleted. Moving from one form to the other goes through a short delay.
 */
#include "web/DoImageSelect.h"

#include "web/TThumbClass.h"
#include "web/TWineImageClass.h"
#include "web/WebPictures.h"
#include "web/WebProtocol.h"
#include "web/WebState.h"
#include "web/WebSupport.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FileSafe.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace
{

const QString kTwoBreaks = QStringLiteral("\n\n");
constexpr int kPickedPictureSize = 600;
// Both hand-overs between the two modal forms wait this long, which gives the closing form's
// RunForm time to return before the next one starts.
constexpr int kReopenDelayTicks = 2;

// One instance serves both forms. The wines are copies, so a new picture reaches the cellar or the
// Add-Wine page only through saveCellarPicture or setAddWinePicture.
struct TImageSelectState {
    TListRecord selectWine;
    // True only while RunForm is showing the selection dialog; candidates that arrive at other
    // times are dropped.
    bool selectOpen = false;
    TListRecord windowWine;
    QString windowWineName;
};

TImageSelectState &imageSelectState()
{
    static platform::TModuleState<TImageSelectState> s("DoImageSelect");
    return s.get();
}

// Items count from 0. The callers take item 0 as the status, with "0" for success, and item 5 as
// the text to show after a failure.
QString replyItem(const QString &reply, int n)
{
    return StrCSVItem(n, reply);
}

// Writes the wine's picture field into its stored record and the Cellar page's, while the row still holds
// that wine.
void saveCellarPicture(TListRecord &wine)
{
    const int row = wine.wID();
    TCellar storedRecord;
    if (row <= 0 || !IOCellarReadRecord(QString(), storedRecord, row)) return;
    TListRecord stored;
    stored.FromOldRecord(storedRecord);
    // The row may hold another wine by the time this copy is saved, so the generic names have to
    // agree before the picture is written.
    if (stored.sGenericWineName() != wine.sGenericWineName()) return;
    stored.Set_sImage(wine.sImage());
    // An id already stored wins; the copy's id only fills a gap, for instance with one found by
    // SearchForBroskId during an upload.
    if (stored.sBroskID().isEmpty()) stored.Set_sBroskID(wine.sBroskID());
    TCellar back = stored.ToOldRecord();
    IOCellarStampModified(back);
    IOCellarModifyRecordSameWine(QString(), back, row);
    // Both in-memory records take the converted field from back, so they hold the same text as the
    // stored row. Otherwise a later save of the page could bring the old picture back.
    MainState().MainCellarPageRecord.CellarData.sImageFilename = back.CellarData.sImageFilename;
    MainState().MainCellarShownRecord.CellarData.sImageFilename = back.CellarData.sImageFilename;
}

// The name goes through a TListRecord to get the usual conversion. Only the image field is copied
// to the page, so the user's other entries stay.
void setAddWinePicture(TListRecord &wine)
{
    TListRecord page;
    TCellar record = MainState().MainAddWinePageRecord;
    page.FromOldRecord(record);
    page.Set_sImage(wine.sImage());
    MainState().MainAddWinePageRecord.CellarData.sImageFilename = page.ToOldRecord().CellarData.sImageFilename;
}

// The scheme, host and port of the service: the picture list page is there.
QString serviceOrigin()
{
    // The page endpoint is preferred; the configured service address is used while there is none.
    // An unusable address gives an empty origin.
    QString address = WebPageEndpoint();
    if (address.isEmpty()) address = WebCurrentSettings().serviceAddress;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) return QString();
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace

QString TPictureSupportMail::EmailSupport(const QString &subject, const QString &body)
{
    return WebEmailSupport(subject, body);
}

// The result is a converted copy. Any page other than the Cellar page gives the Add-Wine record,
// and DoImageAddFile saves by the same rule.
TListRecord DoImageCurrentPageRecord()
{
    TCellar record = PictureView().CurrentPageIndex() == kThumbCellarPage ? MainState().MainCellarPageRecord
                                                                          : MainState().MainAddWinePageRecord;
    TListRecord wine;
    wine.FromOldRecord(record);
    return wine;
}

void DoImageSelectShowDialog(const TListRecord &record)
{
    TImageSelectState &s = imageSelectState();
    // Copied before the form opens, because DoImageSelectFormShown runs inside RunForm and reads
    // the wine from the state.
    s.selectWine.CopyFrom(record);
    platform::DialogRequest request;
    request.caption = QStringLiteral("Select Wine Image");
    request.text = QString::fromLatin1(kImageSelectHintStart);
    s.selectOpen = true;
    platform::RunForm(kImageSelectForm, request, platform::TNoPayload{});
    // From here a fetch that finishes late finds the dialog closed and does not touch the tiles.
    s.selectOpen = false;
    ThumbSelectImage().IsThisActive = false;
}

void DoImageSelectFormShown()
{
    TImageSelectState &s = imageSelectState();
    PictureView().SetSelectStatus(QStringLiteral("Retrieving Images"));
    TThumb &thumb = ThumbSelectImage();
    thumb.IsThisGetMulti = true;
    thumb.IsThisActive = true;
    thumb.Refresh(false);
    thumb.Show(s.selectWine);
}

TListRecord &DoImageSelectWine()
{
    return imageSelectState().selectWine;
}

void DoImageSelectShowCandidates(const QStringList &files)
{
    if (!imageSelectState().selectOpen) return;
    TPictureView &view = PictureView();
    view.ShowTiles(files);
    view.SetSelectStatus(QString());
    view.SetSelectHint(QString::fromLatin1(kImageSelectHintLoaded));
    MainWaitCursorOff();
}

// Fetches the picture behind tile n, stores it and closes the dialog. A failed fetch closes it
// too; only a click made while the tiles are still loading leaves it open.
void DoImageSelectPick(int n)
{
    TImageSelectState &s = imageSelectState();
    TPictureView &view = PictureView();
    if (ThumbSelectImage().IsImageWait()) {
        ConfirmMsgText(QStringLiteral("Please wait for images to be loaded"));
        return;
    }
    const QString retrieving = QStringLiteral("Retrieving Image from server");
    MainWaitCursorOn();
    view.SetSelectStatus(retrieving);
    MainUpdateStatus(retrieving);
    const QString file =
        WebImageGet(s.selectWine, kPickedPictureSize, kPickedPictureSize, QLatin1String(kWineImageStd), n, true);
    // A failed pick leaves the wine's picture as it was.
    if (!file.isEmpty()) {
        s.selectWine.Set_sImage(file);
        const int page = view.CurrentPageIndex();
        if (page == kThumbCellarPage) {
            saveCellarPicture(s.selectWine);
        } else if (page == kThumbAddWinePage) {
            setAddWinePicture(s.selectWine);
        }
        DoImageDeleteOtherVariants(file);
    }
    ThumbRefreshAll();
    view.SetSelectStatus(QString());
    MainUpdateStatus(QString());
    MainWaitCursorOff();
    view.CloseSelectDialog();
}

void DoImageSelectReport()
{
    TListRecord &wine = imageSelectState().selectWine;
    const QString country = InitCountryNameOfCode(InitCountryCodeOf(wine.sCountry()));
    const QString id = wine.sBroskID();
    const QString name = wine.sGenericWineName();
    const QString subject =
        QStringLiteral("The Zurodoz Cellar Image reported by ") + IniProgram().RazIdirizAccountEmail;
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString link = serviceOrigin() + QStringLiteral("/ImageList.aspx?cc=") + country + QStringLiteral("&Id=") +
                         id + QStringLiteral("&SearchFor=") + name;
    const QString body = QStringLiteral("Check for appropriateness - ") + country + QStringLiteral(" [") + id +
                         QStringLiteral("] ") + name + crlf2 + link + crlf2;
    const QString reply = TPictureSupportMailSeam::Get().EmailSupport(subject, body);
    if (replyItem(reply, 0) == QLatin1String("0"))
        ConfirmMsgText(QStringLiteral("Thank you, our staff will review the appropriateness of these images"));
    else
        ConfirmMsgText(QStringLiteral("Unable to report the image!") + kTwoBreaks + replyItem(reply, 5));
}

void DoImageAddClick(bool fromMainWindow)
{
    TPictureView &view = PictureView();
    platform::DialogRequest request;
    request.kind = platform::DialogKind::OpenFile;
    request.folder = QDir::homePath() + QStringLiteral("/Documents");
    request.defaultExt = QStringLiteral("*.*");
    request.filter = QString::fromLatin1(kImageFileFilter);
    const platform::DialogAnswer answer = platform::Dialogs().Run(request);
    // An answer without any result: the file dialog could not be shown, and says which file it held.
    if (answer.result == platform::mrNone) {
        ConfirmMsgText(QStringLiteral("Unable to access ") + answer.text);
        return;
    }
    const QString chosen = answer.result == platform::mrOk ? answer.text : QString();
    if (chosen.isEmpty()) return;
    if (FileSizeOf(chosen) > kWineImageMaxBytes) {
        ConfirmMsgText(QStringLiteral("Please select a smaller file (less than 4Mb"));
        return;
    }
    if (!fromMainWindow) view.SetSelectStatus(QStringLiteral("Sending Image To Server"));
    MainWaitCursorOn();
    LogTrace(QStringLiteral("DoImageAddClick: Send image ") + chosen);
    const QString reply = DoImageAddFile(chosen);
    MainWaitCursorOff();
    if (!fromMainWindow) view.SetSelectStatus(QString());
    if (replyItem(reply, 0) != QLatin1String("0")) {
        ConfirmMsgText(QStringLiteral("Unable to upload ") + chosen + kTwoBreaks + replyItem(reply, 5));
        return;
    }
    // From the selection dialog, the large picture window takes over. It is opened later and not
    // within this call, because both forms are modal.
    if (!fromMainWindow) {
        view.CloseSelectDialog();
        MainRunAfterDelay(kReopenDelayTicks, [] { DoImageShowImageWindow(); });
    }
}

QString DoImageAddFile(const QString &file)
{
    TImageSelectState &s = imageSelectState();
    const int page = PictureView().CurrentPageIndex();
    TListRecord wine = DoImageCurrentPageRecord();
    // Only a Cellar page wine is looked up for a missing id. This comes before the copy to the
    // state, so that both copies carry the id found.
    if (page == kThumbCellarPage && !wine.sGenericWineName().isEmpty() && wine.sBroskID().isEmpty())
        wine.SearchForBroskId();
    s.selectWine.CopyFrom(wine);
    // Failures come back in the reply, which the caller shows once.
    if (wine.sGenericWineName().isEmpty())
        return WebFailureReply(QStringLiteral("98"), QStringLiteral("Please select a wine first"));
    QFile in(file);
    // Read before the delete step below, which can remove the chosen file itself when that file is
    // another variant of the target.
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    const QString extension = WineImagePictureExtension(file);
    if (extension.isEmpty() || !WineImageBytesArePicture(bytes))
        return WebFailureReply(QStringLiteral("98"), QStringLiteral("Please select a picture file"));
    TWineImage image;
    image.ListRecord().CopyFrom(wine);
    MainWaitCursorOn();
    QString reply = image.UploadImage(file);
    if (reply.isEmpty()) reply = WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress);
    if (replyItem(reply, 0) != QLatin1String("0")) {
        MainWaitCursorOff();
        return reply;
    }
    const QString target = UtilFolders().WineImageDir + image.sRecordImageName(QString()) + extension;
    DoImageDeleteOtherVariants(target);
    if (file != target && !platform::WriteFileAtomically(target, bytes))
        LogTrace(QStringLiteral("DoImageAddFile: cannot copy to ") + target);
    // The record names the picture only once the file is there: a failure leaves the old picture.
    if (QFileInfo(target).isFile()) {
        wine.Set_sImage(target);
        s.selectWine.Set_sImage(target);
        if (page == kThumbCellarPage)
            saveCellarPicture(wine);
        else
            setAddWinePicture(wine);
    }
    MainWaitCursorOff();
    ThumbRefreshAll();
    return reply;
}

// Strips the variant marks from the kept name, then tries three marks with four extensions, 12
// names in the same folder. With "Reds.png" kept, "Reds.jpg" goes, and so do the marked forms of
// "Reds".
void DoImageDeleteOtherVariants(const QString &kept)
{
    const QFileInfo info(kept);
    QString name = info.completeBaseName();
    name.remove(QLatin1String(kWineImageThumb), Qt::CaseInsensitive);
    name.remove(QLatin1String(kWineImageStd), Qt::CaseInsensitive);
    const QString base = info.path() + QLatin1Char('/') + name;
    for (const char *variant : {kWineImageThumb, kWineImageStd, ""}) {
        for (const char *extension : {".jpg", ".png", ".gif", ".bmp"}) {
            const QString other = platform::ResolvePathNoCase(base + QLatin1String(variant) + QLatin1String(extension));
            // Compared without case, so the kept file survives when the resolved path differs from
            // it only in capitals.
            if (QFileInfo(other).isFile() && other.compare(kept, Qt::CaseInsensitive) != 0) QFile::remove(other);
        }
    }
}

void DoImageShowImageWindow()
{
    TImageSelectState &s = imageSelectState();
    TThumb &thumb = ThumbLargeImage();
    thumb.SetPlace(kThumbLargeImage);
    thumb.Clear();
    // The wine and its name are set before RunForm, because DoImageWindowShown reads them once the
    // window is up.
    s.windowWine = DoImageCurrentPageRecord();
    thumb.IsThisGetLarge = true;
    s.windowWineName = s.windowWine.sGenericWineName();
    thumb.IsThisActive = true;
    platform::DialogRequest request;
    request.caption = QStringLiteral("Zurodoz Cellar Label");
    platform::RunForm(kImageWindowForm, request, platform::TNoPayload{});
    thumb.IsThisActive = false;
}

QString DoImageWindowShown()
{
    TImageSelectState &s = imageSelectState();
    TThumb &thumb = ThumbLargeImage();
    thumb.ClearPreviousImage();
    thumb.Show(s.windowWine);
    return s.windowWineName;
}

void DoImageSelectAnother()
{
    PictureView().CloseImageWindow();
    // The page's record is read when the delay ends, not at the click, so the dialog gets what the
    // page holds by then.
    MainRunAfterDelay(kReopenDelayTicks, [] { DoImageSelectShowDialog(DoImageCurrentPageRecord()); });
}
