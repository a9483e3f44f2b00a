/*
 * Connects the main window to the wine pictures: a view object gives the picture code the current
 * page, the picture box sizes and the open dialogs, and is installed as the seam when the program
 * starts. Showing a wine first draws its thumbnail, then hands a copy of the record to the upload.
 * Clicks on a picture are sorted by page, button and whether the thumbnail offers to add an image.
 * The thumbnails and the main state's current record row are shared between these paths.
 */
#include "mainwindow/MainPictureCommands.h"

#include "forms/DoImageLoad.h"
#include "forms/fImage.h"
#include "forms/fImageSelect.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TMainForm.h"
#include "racks/DoTag.h"
#include "reports/RulesEngine.h"
#include "store/IOCellar.h"
#include "store/IOCellarFind.h"
#include "ui_MainForm.h"
#include "web/DoImageSelect.h"
#include "web/TThumbClass.h"
#include "web/TWineImageClass.h"

#include <QLabel>

namespace
{

constexpr int kWideWindow = 1024;

// Gives null without a main window or for a place other than the two pages, so callers test the
// result before drawing.
QLabel *pageLabel(int place)
{
    TMainForm *form = MainForm();
    if (form == nullptr) return nullptr;
    Ui::TMainForm &c = form->Controls();
    if (place == kThumbCellarPage) return c.CellarLabelImage;
    if (place == kThumbAddWinePage) return c.AddWineLabelImage;
    return nullptr;
}

// Takes the larger of actual and minimum size in each direction, so a label not yet laid out still
// gives a usable box: an actual 0 x 0 with a minimum of 54 x 72 gives 54 x 72.
QSize boxOf(const QLabel *label)
{
    return label == nullptr ? QSize(54, 72) : label->size().expandedTo(label->minimumSize());
}

// The windows as the pictures see them.
class TMainPictureView : public TPictureView
{
public:
    int CurrentPageIndex() override { return MainCurrentPageIndex(); }
    bool TagWizardOpen() override { return TagRun().running; }
    bool LaidOut() override { return DoMainPagesReady(); }
    // Without a main window the layout counts as wide; with one, a width of 1023 is narrow and
    // 1024 is wide.
    bool WideLayout() override { return MainForm() == nullptr || MainForm()->width() >= kWideWindow; }
    QSize ThumbSize() override { return boxOf(pageLabel(kThumbCellarPage)); }
    void ShowPagePicture(int place, const QString &file, const QString &fallback) override
    {
        QLabel *label = pageLabel(place);
        if (label == nullptr) return;
        const QSize box = boxOf(label);
        DoImageLoadPicture(file, fallback, label->parentWidget(), label, 0, box.height(), 0, box.width());
    }
    void ShowWindowPicture(const QString &file, bool announce) override
    {
        // Draws only into a window that is already open; with none open the call does nothing. The
        // selection dialog's methods below follow the same rule.
        if (TImageForm *window = TImageForm::Open()) window->ShowInWindow(file, announce);
    }
    void ShowTilesWaiting() override
    {
        if (TFormImageSelect *dialog = TFormImageSelect::Open()) dialog->ShowTilesWaiting();
    }
    void ShowTiles(const QStringList &files) override
    {
        if (TFormImageSelect *dialog = TFormImageSelect::Open()) dialog->ShowTiles(files);
    }
    void SetSelectStatus(const QString &text) override
    {
        if (TFormImageSelect *dialog = TFormImageSelect::Open()) dialog->SetStatus(text);
    }
    void SetSelectHint(const QString &text) override
    {
        if (TFormImageSelect *dialog = TFormImageSelect::Open()) dialog->SetHint(text);
    }
    void CloseSelectDialog() override
    {
        if (TFormImageSelect *dialog = TFormImageSelect::Open()) dialog->accept();
    }
    void CloseImageWindow() override
    {
        if (TImageForm *window = TImageForm::Open()) window->accept();
    }
};

TMainPictureView &mainView()
{
    // One static object, because the seam is given its address and uses it until MainPicturesStop
    // installs null.
    static TMainPictureView view;
    return view;
}

bool wineShown(int page)
{
    return page == kThumbAddWinePage ? !MainState().MainAddWinePageRecord.WineData.Text.sWinery.isEmpty()
                                     : MainIsCellarWineShown();
}

} // namespace

TMainPictureDefaults::TMainPictureDefaults()
{
    // Looks for the Add-Wine page's wine in the open cellar: the query takes the page's identity,
    // the find is reset for it, and a row above 0 means the wine is there.
    FindAddWineInCellar = [] {
        TWineFilter query = BlankWineFilter();
        MainBuildAddWineIdentity(query);
        IOCellarFindReset(query);
        TCellar found = BlankCellarRecord();
        return IOCellarFindWine(QString(), found, {}, query, 0, kFindToEnd, 0, kFindCellar) > 0;
    };
    AddPicture = [](const QString &path, bool) { return DoImageAddFile(path); };
    RunLinkedToLabelRules = [] {
        // The rules run on the current record row, so whoever links a label must set that row
        // first, as MainPictureLinkLabel does.
        RuleProcessEvent(QStringLiteral("Linked to a label"), MainState().MainCurrentRecordRow);
    };
}

void MainPicturesStart()
{
    TPictureViewSeam::Install(&mainView());
    WineImageStartUploadThread();
}

// The upload thread ends first and the view goes last, so the view is still installed while the
// thread and the thumbnails shut down.
void MainPicturesStop()
{
    WineImageStopUploadThread();
    ThumbFinal();
    TPictureViewSeam::Install(nullptr);
}

void MainPictureContribute()
{
    TWineImage().SendAllImagesInCellar(false);
}

void MainPictureShowOnPage(const TListRecord &record, bool cellarPage)
{
    TThumb &thumb = cellarPage ? ThumbCellarPage() : ThumbAddWinePage();
    thumb.Show(record);
    TListRecord copy;
    copy.CopyFrom(record);
    // A record without a wine name has had its picture drawn by now, but there is nothing to name
    // a file after, so no upload follows.
    if (copy.sGenericWineName().isEmpty()) return;
    TWineImage image;
    image.ListRecord().CopyFrom(copy);
    image.UploadExistingImageFile(cellarPage, true);
}

void MainPictureShowAddWine(const TCellar &record)
{
    // The conversion works on a copy, so the caller's record stays as it was.
    TCellar copy = record;
    TListRecord wine;
    wine.FromOldRecord(copy);
    MainPictureShowOnPage(wine, false);
}

void MainPictureLabelClick(int button)
{
    const int page = MainCurrentPageIndex();
    if (page != kThumbCellarPage && page != kThumbAddWinePage) return;
    if (!wineShown(page)) return;
    const bool offersUpload = (page == kThumbCellarPage ? ThumbCellarPage() : ThumbAddWinePage()).IsImageAdd();
    if (button == Qt::RightButton) {
        // The guard is held until the dialog returns; a right click while another command holds
        // the counter is dropped.
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (!busy.entered()) return;
        if (offersUpload)
            DoImageAddClick(true);
        else
            DoImageSelectShowDialog(DoImageCurrentPageRecord());
        return;
    }
    if (offersUpload)
        DoImageAddClick(true);
    else
        DoImageShowImageWindow();
}

bool MainPictureLinkLabel(const QString &chosen, int row)
{
    TCellar record = BlankCellarRecord();
    if (!IOCellarReadRecord(QString(), record, row)) return false;
    TWineImage image;
    image.ListRecord().FromOldRecord(record);
    image.ListRecord().Set_sImage(chosen);
    // Set before the upload because the label rules read this row; it stays set even when the
    // upload answers false.
    MainState().MainCurrentRecordRow = row;
    if (!image.UploadExistingImageFile(true, true)) return false;
    // The page shows the same wine: only a refresh puts its new picture on screen.
    ThumbCellarPage().Refresh(true);
    return true;
}
