#pragma once

#include "platform/DialogService.h"
#include "platform/Seam.h"
#include "store/TListRecord.h"

#include <QString>
#include <QStringList>

// Choosing a wine's picture among the service's candidates, reporting one, adding a picture file of the
// user's own, and the large picture window. The dialogs are forms of the dialog seam; while one is open it
// draws through the picture view (web/TThumbClass.h).

// The selection dialog and the picture window carry no model of their own: they show the wine the logic
// keeps and call back into it.
inline constexpr platform::TFormId<platform::TNoPayload> kImageSelectForm{"TFormImageSelect"};
inline constexpr platform::TFormId<platform::TNoPayload> kImageWindowForm{"TImageForm"};

inline constexpr const char *kImageSelectHintStart =
    "Click on an image to select it - or press \"Add Image\" to upload a new image";
inline constexpr const char *kImageSelectHintLoaded =
    "Click on an image to select it - or press \"Add\" to upload a new image";
inline constexpr const char *kImageFileFilter =
    "All Pictures (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp;|"
    "Graphic Interchange Format (*.gif)|*.gif;|JPEG File Interchange Format (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "Portable Network Graphics (*.png)|*.png|All Files (*.*)|*.*";

// The support mail that reports a picture; the default sends it to the maker's support page.
class TPictureSupportMail
{
public:
    virtual ~TPictureSupportMail() = default;
    virtual QString EmailSupport(const QString &subject, const QString &body);
};
using TPictureSupportMailSeam = platform::TSeam<TPictureSupportMail>;

// The record of the page the main window shows: the Cellar page's, else the Add-Wine page's.
TListRecord DoImageCurrentPageRecord();

// The selection dialog for the wine (modal).
void DoImageSelectShowDialog(const TListRecord &record);
// The dialog is on screen: its tiles wait and the candidates are fetched.
void DoImageSelectFormShown();
// The dialog's wine while it is open.
TListRecord &DoImageSelectWine();
// Fills the tiles with the candidate files (the fetch's finish step).
void DoImageSelectShowCandidates(const QStringList &files);
// The user clicked tile n (1 to 6).
void DoImageSelectPick(int n);
void DoImageSelectReport();

// Lets the user choose a picture file and adds it; fromMainWindow false: the selection dialog asks.
void DoImageAddClick(bool fromMainWindow);
// Uploads the file as the shown wine's picture and copies it under the wine's record picture name; the
// record names it only once the copy exists. The service's reply line (empty: no wine).
QString DoImageAddFile(const QString &file);
// Deletes the other variants and extensions of the kept picture's name.
void DoImageDeleteOtherVariants(const QString &kept);

// The picture window for the wine of the current page (modal).
void DoImageShowImageWindow();
// The window is on screen: its caption and the wine's picture.
QString DoImageWindowShown();
void DoImageSelectAnother();
