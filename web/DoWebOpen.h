#pragma once

#include "platform/DialogService.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <functional>

// The web cellar dialog and the login: the account on the cellar web service (log in and out, a new
// account, a new e-mail address, the password sent by e-mail) and the web cellars kept there (list,
// open, create, delete, save the open cellar as one). The form shows a TWebOpenModel and hands each
// button to one routine here, which talks to the service through the web layer's immediate commands.

// What the form shows; the routines change it and the form shows it again.
struct TWebOpenModel {
    QString EditWebUsername;
    QString EditWebPassword;
    QString EditWebEmail;
    QString EditWebCellar;
    QStringList ListboxWebCellars; // kept sorted, as the list box shows it
    bool saveAsEnabled = true;     // "Save Current Cellar as a Raz Idiriz"
    bool close = false;            // an action ended the dialog
};
inline constexpr platform::TFormId<TWebOpenModel> kDlgOpenWebCellarForm{"TDlgOpenWebCellar"};

// What the dialog needs of the main window, which fills the slots when it starts; an empty slot is skipped.
struct TWebOpenNeighbours {
    // Closes the open cellar, opens the web cellar through the store and shows it.
    std::function<void(const QString &path)> OpenWebCellar;
    // Saves the open cellar under the web cellar's name: an error text, empty on success.
    std::function<QString(const QString &path)> SaveCellarAsWebCellar;
    // The main window's web cellar command without its busy guard (the login's way to this dialog).
    std::function<void()> ShowWebCellarsDialog;
    std::function<void(const QString &topic)> ShowHelpTopic;
};
using TWebOpenSeam = platform::TSeam<const TWebOpenNeighbours>;
inline const TWebOpenNeighbours &WebOpenNeighbours()
{
    return TWebOpenSeam::Get();
}

inline const QString kWebOpenHelpTopic = QStringLiteral("How do I\\HowdoI-Access My Cellar on the Internet");

// Creates the form, fills it and shows it until it closes.
void DoWebOpenShowDialog();
// The model the dialog opens with: the account's e-mail and password, the e-mail shown once both are set.
TWebOpenModel DoWebOpenFillModel();
// "www." for a web cellar after a successful login, "CANCEL" when cancelled or the login failed, empty for
// a local cellar; askFirst asks first whether the new cellar is to be on the web.
QString DoWebOpenLogin(bool askFirst);
// A proposed web cellar name normalised, or empty after a message saying why it is refused.
QString DoWebOpenCheckCellarName(const QString &name);
// Whether a name typed or listed by the service is a plain web cellar name (no folder, no "..", the
// checks above), without a message.
bool DoWebOpenIsSafeCellarName(const QString &name);
// One information message for a failed reply of the action ("Login", "Refresh").
void DoWebOpenShowReplyError(const QString &reply, const QString &action);
void DoWebOpenRefreshList(TWebOpenModel &m, bool announce);

// The form's buttons.
void DoWebOpenCreateAccountClick(TWebOpenModel &m);
void DoWebOpenLoginClick(TWebOpenModel &m);
void DoWebOpenLogoutClick(TWebOpenModel &m);
void DoWebOpenRefreshClick(TWebOpenModel &m);
void DoWebOpenListClick(TWebOpenModel &m, int index);
void DoWebOpenOpenClick(TWebOpenModel &m);
void DoWebOpenCreateCellarClick(TWebOpenModel &m);
void DoWebOpenDeleteClick(TWebOpenModel &m);
void DoWebOpenSaveAsWebCellarClick(TWebOpenModel &m);
void DoWebOpenNewEmailClick(TWebOpenModel &m);
void DoWebOpenResendPasswordClick(TWebOpenModel &m);
void DoWebOpenHelpClick();
