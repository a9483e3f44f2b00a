#pragma once

#include "platform/Seam.h"
#include "store/TListRecord.h"

#include <QSize>
#include <QString>
#include <QStringList>

// A wine's picture on screen: four holders (the Cellar and Add-Wine pages, the picture window, the tiles of
// the selection dialog) each know which wine they show. A holder shows the wine's local picture; without
// one it shows the waiting picture and a fetch thread brings the picture from the service, whose result is
// drawn only while the holder's place is still on screen and still wants that wine.

// Places of the holders; 1 and 2 are also the page indexes of the Cellar and Add-Wine pages.
enum TThumbPlace : int { kThumbCellarPage = 1, kThumbAddWinePage = 2, kThumbLargeImage = 3, kThumbSelectImage = 4 };

// What the pictures need of the windows. The main window installs its own; the default shows nothing.
class TPictureView
{
public:
    virtual ~TPictureView() = default;
    virtual int CurrentPageIndex() { return 0; }
    // The main window has been laid out once: before that nothing is shown.
    virtual bool LaidOut() { return true; }
    virtual bool TagWizardOpen() { return false; }
    // The window is wider than 1023 points.
    virtual bool WideLayout() { return true; }
    // The size of the pages' picture boxes: the thumbnail size asked of the service.
    virtual QSize ThumbSize() { return QSize(54, 72); }
    // Puts a file into a page's picture box (the fallback for a file that cannot be shown).
    virtual void ShowPagePicture(int place, const QString &file, const QString &fallback)
    {
        Q_UNUSED(place);
        Q_UNUSED(file);
        Q_UNUSED(fallback);
    }
    // The picture window shows the file; announce: a fetched standard picture replaced the thumbnail.
    virtual void ShowWindowPicture(const QString &file, bool announce)
    {
        Q_UNUSED(file);
        Q_UNUSED(announce);
    }
    // The selection dialog: the waiting picture in tiles 1 to 5, the candidates, its status line and hint.
    virtual void ShowTilesWaiting() {}
    virtual void ShowTiles(const QStringList &files) { Q_UNUSED(files); }
    virtual void SetSelectStatus(const QString &text) { Q_UNUSED(text); }
    virtual void SetSelectHint(const QString &text) { Q_UNUSED(text); }
    virtual void CloseSelectDialog() {}
    virtual void CloseImageWindow() {}
};
using TPictureViewSeam = platform::TSeam<TPictureView>;
inline TPictureView &PictureView()
{
    return TPictureViewSeam::Get();
}

// The program pictures, in the program pictures folder (names in lower case).
QString ThumbProgramPicture(const QString &name);
inline constexpr const char *kThumbWaitPicture = "200x250wait.png";
inline constexpr const char *kThumbBlankPicture = "200x250blank.png";
inline constexpr const char *kThumbUploadPicture = "200x250upload.png";
inline constexpr const char *kThumbTileFallback = "vzurodoz.png";

class TThumb
{
public:
    explicit TThumb(int place);

    void Clear();
    void ClearPreviousImage();
    QString sLogoImage() const;
    bool IsImageLogo() const { return _ThisIsImageLogo; }
    bool IsImageBlank() const;
    bool IsImageAdd() const { return _IsImageAdd; }
    bool IsImageWait() const { return _IsImageWait; }
    void Show(const TListRecord &ListRecord, bool IsPromptIfDiffereent = false);
    void Refresh(bool IsShowNow);
    void Resize();

    int Place() const { return _iThisPage; }
    void SetPlace(int place) { _iThisPage = place; }
    // The wine wanted, as its record line; what a fetched result is compared with.
    QString WantedRecordLine() const { return _sCsvRecord; }
    // The file on screen now.
    QString ShownFile() const { return _sThisPreviousImageDisplayed; }

    bool IsThisActive = true;
    bool IsThisGetLarge = false;
    bool IsThisGetMulti = false;
    int iThisHeight = 0;
    int iThisWidth = 0;
    bool _IsImageEnable = true;

private:
    friend void ThumbFinishFetch(int, bool, bool, const QString &, const QString &, const QString &);
    void setWanted(TListRecord &record);

    QString _sCsvRecord;
    QString _sPreviousWineName;
    QString _sNextImageToDisplay;
    QString sWineName;
    QString sWineNameDone;
    QString _sThisPreviousImageDisplayed;
    QString sThisNonBlankImage;
    int _iThisPage = 0;
    bool _ThisIsImageLogo = false;
    bool _IsImageAdd = false;
    bool _IsImageWait = false;
};

TThumb &ThumbCellarPage();
TThumb &ThumbAddWinePage();
TThumb &ThumbLargeImage();
TThumb &ThumbSelectImage();
// Refresh with IsShowNow for the four holders.
void ThumbRefreshAll();
// The finish step of a fetch, on the user-interface thread: the result drawn where it is still wanted.
void ThumbFinishFetch(int place, bool large, bool multi, const QString &requestLine, const QString &file,
                      const QString &response);
// Fetch threads running; ThumbFinal waits for them (their steps not yet begun are given up).
int ThumbFetchesRunning();
void ThumbFinal();

// The file a picture box loads: the fallback for a missing, empty (then deleted) or HTML file; empty when
// neither can be loaded (the box is filled grey).
QString DoImageChoosePictureFile(const QString &file, const QString &fallback);
// A picture fitted into a box keeping its ratio, centred across; placed down the box's middle (a little
// higher) but never above its top unless keepTop.
struct TPictureBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
TPictureBox DoImageFitPicture(int pictureWidth, int pictureHeight, int top, int boxHeight, int left, int boxWidth,
                              bool keepTop = false);
// The picture window's picture size: a picture wider than the room beside the buttons, or taller than the
// screen less 40, is scaled down keeping its ratio; an unreadable picture counts 100 by 100.
QSize DoImageWindowPictureSize(int pictureWidth, int pictureHeight, int roomWidth, int screenHeight);
