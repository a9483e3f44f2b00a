/*
 * Carries out the actions of the web cellar dialog, from logging in and listing to opening,
 * creating, deleting and saving cellars. A click function gets the form's model, checks the
 * settings and the typed name, sends its request and reads the reply's status, where "0" is
 * success; results go back into the model and the settings. The functions with a busy guard share
 * one count, so they call DoWebOpenRefreshList directly: a nested guarded click would find the
 * count taken and do nothing. Names are checked before they are joined to the data folder.
 */
#include "web/DoWebOpen.h"

#include "web/DoWebAccount.h"
#include "web/TResponseClass.h"
#include "web/WebCellar.h"
#include "web/WebProtocol.h"
#include "web/WebQueue.h"

#include "foundation/Confirm.h"
#include "foundation/IniAccountPassword.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QFile>

#include <algorithm>

namespace
{

const QString kOpenCrLf = QStringLiteral("\r\n");
// The answer of DoWebOpenLogin that tells its caller to stop; an empty answer means a local cellar
// instead.
const QString kCancel = QStringLiteral("CANCEL");
const QString kWww = QStringLiteral("www.");
const QString kClr = QStringLiteral(".clr");
const QString kPathInName = QStringLiteral("Raz Idiriz names cannot contain \"/\", \"\\\" or \"..\"") + kOpenCrLf +
                            kOpenCrLf + QStringLiteral("Please type only the name of the web cellar.");

struct TWebOpenState {
    // The dialog's actions run one at a time: a double click during a slow reply starts nothing.
    int busy = 0;
};

TWebOpenState &webOpenState()
{
    static platform::TModuleState<TWebOpenState> s("DoWebOpen");
    return s.get();
}

// Shows the wait cursor for a scope and ends it on every way out, early returns included. Copying
// is ruled out because a second destructor would switch the cursor off once too often.
class TWaitCursor
{
public:
    TWaitCursor() { MainWaitCursorOn(); }
    ~TWaitCursor() { MainWaitCursorOff(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the name.
QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Keeps the trailing slash so that a file name can be appended directly: "/data/Reds.clr" gives
// "/data/". Without a slash the result is empty.
QString folderPart(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Both kinds of slash and ".." are refused, since the name is later appended to the data folder
// and must not lead out of it.
bool holdsPath(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."));
}

// Plain ranges are used because QChar's own letter test also accepts letters of other alphabets.
bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// The name without "www." and ".clr" (any case): what the service knows the cellar by.
QString bareName(const QString &name)
{
    QString bare = name;
    bare.remove(kClr, Qt::CaseInsensitive);
    bare.remove(kWww, Qt::CaseInsensitive);
    return bare;
}

// The first rule a web cellar name breaks (empty when none): no point, not on Dropbox, and only letters,
// digits and blanks among its ASCII characters.
QString nameRefusal(const QString &normalised)
{
    const QString base = bareName(normalised);
    if (base.contains(QLatin1Char('.')))
        return QStringLiteral("You cannot have a decimal place (\".\") in your cellar filename");
    if (normalised.contains(QLatin1String("Dropbox"), Qt::CaseInsensitive))
        return QStringLiteral("Web Cellars are not compatible with Dropbox") + kOpenCrLf + kOpenCrLf +
               QStringLiteral("Save as a local cellar in this folder or as a web cellar in another folder");
    // Characters from 128 up are let through: "Château" passes, "Reds-2" is refused.
    for (const QChar c : base)
        if (c.unicode() < 128 && !isAsciiAlnum(c) && c != QLatin1Char(' '))
            return QStringLiteral("Raz Idiriz names can only contain Alpha-numeric characters or Spaces.");
    return QString();
}

// The name with "www." in front (when it has none) and one ".clr" at its end.
QString webCellarFileName(const QString &typed)
{
    QString name = WebNormaliseCellarName(fileNamePart(typed));
    if (!name.contains(kWww, Qt::CaseInsensitive)) name = kWww + platform::Trim(name);
    while (name.endsWith(kClr, Qt::CaseInsensitive))
        name.chop(kClr.size());
    return name + kClr;
}

// " because " and the reply's message, or nothing when it has none.
QString reason(const TResponse &r)
{
    return r.sMessage().isEmpty() ? QString() : QStringLiteral(" because ") + r.sMessage();
}

TResponse response(const QString &reply)
{
    TResponse r;
    r.FromCsv(reply);
    return r;
}

QString supportContact()
{
    const QString address = IniState().IniSupportMailAddress;
    return address.isEmpty() ? QStringLiteral("our support team") : address;
}

void sayWherePasswordIsKept()
{
    const QString words = IniAccountPasswordKeep();
    if (!words.isEmpty()) ConfirmMsgText(words);
}

// A web cellar open while the account changes is closed first, with a pending page change saved.
void closeTheOpenWebCellar()
{
    // A local cellar stays open. The page is saved before the close because its changes belong to
    // the cellar that is about to go.
    if (!IOCellarFileName().contains(kWww, Qt::CaseInsensitive)) return;
    if (MainState().MainCellarPageState == 2) MainSavePageChanges();
    IOCellarClose();
    IOCellarCaptionText();
    MainClearCellarPage();
}

} // namespace

bool DoWebOpenIsSafeCellarName(const QString &name)
{
    if (name.isEmpty() || holdsPath(name)) return false;
    const QString normalised = WebNormaliseCellarName(name);
    return !bareName(normalised).trimmed().isEmpty() && nameRefusal(normalised).isEmpty();
}

// Returns the normalised name, or an empty one after showing the refusal; the callers here use
// only whether it is empty. The folder is cut off first, so slashes are not reported here and the
// callers test typed names with holdsPath.
QString DoWebOpenCheckCellarName(const QString &name)
{
    const QString n = WebNormaliseCellarName(fileNamePart(name));
    const QString refusal = nameRefusal(n);
    if (!refusal.isEmpty()) {
        ConfirmMsgText(refusal);
        return QString();
    }
    return n;
}

void DoWebOpenShowReplyError(const QString &reply, const QString &action)
{
    const TResponse r = response(reply);
    const QString status = r.sStatus();
    if (status == QLatin1String("1") || status == QLatin1String("2") || status == QLatin1String("5") ||
        status == QLatin1String("6")) {
        ConfirmMsgText(r.sMessage() + kOpenCrLf + kOpenCrLf + ConfirmMessageText(70, QString()));
        return;
    }
    // A reply without a message is described by its status: "7" for a login reads "unable to Login
    // [ Error Code 7 ]".
    const QString why = r.sMessage().isEmpty() ? QStringLiteral(" [ Error Code ") + status + QStringLiteral(" ]")
                                               : QStringLiteral(" because ") + r.sMessage();
    ConfirmMsgText(QStringLiteral("Sorry, you were unable to ") + action + why + kOpenCrLf + kOpenCrLf +
                   QStringLiteral("Please try again later"));
}

TWebOpenModel DoWebOpenFillModel()
{
    const TIniProgram &p = IniProgram();
    TWebOpenModel m;
    // The user name field is filled with the e-mail address, and DoWebOpenLoginClick later stores
    // what the field holds as the account name.
    m.EditWebUsername = p.RazIdirizAccountEmail;
    m.EditWebPassword = p.RazIdirizAccountPassword;
    if (!p.RazIdirizAccountEmail.isEmpty() && !p.RazIdirizAccountPassword.isEmpty())
        m.EditWebEmail = p.RazIdirizAccountEmail;
    m.saveAsEnabled = !IOCellarFileName().contains(kWww, Qt::CaseInsensitive);
    return m;
}

void DoWebOpenShowDialog()
{
    LogTrace(QStringLiteral("> DoWebOpenShowDialog"));
    platform::DialogRequest request;
    request.caption = QStringLiteral("Open or Create a Raz Idiriz");
    platform::RunForm(kDlgOpenWebCellarForm, request, DoWebOpenFillModel());
    LogTrace(QStringLiteral("< DoWebOpenShowDialog"));
}

QString DoWebOpenLogin(bool askFirst)
{
    // Without a configured service there are no web cellars to offer: a new cellar is a local one.
    if (IniProgram().WebServiceAddress.isEmpty()) return QString();
    if (askFirst) {
        const int answer = ConfirmYesNo(76, QString(), false);
        // No chooses a local cellar; an answer that is neither Yes nor No cancels the whole
        // action.
        if (answer == platform::mrNo) return QString();
        if (answer != platform::mrYes) return kCancel;
    }
    // A reference, so the second test below sees an account that the user entered in the dialog
    // opened in between. If there is still none, the answer is a local cellar.
    const TIniProgram &p = IniProgram();
    if (p.RazIdirizAccountName.isEmpty() || p.RazIdirizAccountPassword.isEmpty()) {
        if (ConfirmOK(77, QString()) && WebOpenNeighbours().ShowWebCellarsDialog)
            WebOpenNeighbours().ShowWebCellarsDialog();
        if (p.RazIdirizAccountName.isEmpty() || p.RazIdirizAccountPassword.isEmpty()) return QString();
    }
    const QString reply = WebImmediateLogin();
    if (response(reply).sStatus() == QLatin1String("0")) return kWww;
    DoWebOpenShowReplyError(reply, QStringLiteral("Login"));
    return kCancel;
}

void DoWebOpenRefreshList(TWebOpenModel &m, bool announce)
{
    if (m.EditWebUsername.isEmpty() || m.EditWebPassword.isEmpty()) {
        ConfirmMsg(70, QString());
        return;
    }
    // Cleared before the request: a failed refresh leaves an empty list, while the return above
    // keeps the old one.
    m.ListboxWebCellars.clear();
    QString reply;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        const TWaitCursor wait;
        reply = WebImmediateCellarList();
    }
    const TResponse r = response(reply);
    if (r.sStatus() != QLatin1String("0")) {
        DoWebOpenShowReplyError(reply, QStringLiteral("Refresh"));
        return;
    }
    QStringList items;
    StrListFromCSV(r.sMessage(), items);
    // The first item is the service's own (a count), never a cellar.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString name = kWww + items.at(i);
        // A listed name can later be joined to the data folder and opened, so names from the
        // service have to pass the same rules as typed ones.
        if (!DoWebOpenIsSafeCellarName(name)) {
            LogTrace(QStringLiteral("WebCellar refused ") + name);
            continue;
        }
        m.ListboxWebCellars << name;
        LogTrace(QStringLiteral("WebCellar ") + name);
    }
    std::sort(m.ListboxWebCellars.begin(), m.ListboxWebCellars.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (announce) ConfirmMsg(71, QString());
}

void DoWebOpenCreateAccountClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    // No wait cursor over a form being typed into: the account's own send shows one.
    const QString reply = DoWebNewAccount();
    // A created account answers "1": the fields keep what they show.
    if (StrCSVItem(0, reply) != QLatin1String("0")) return;
    const TIniProgram &p = IniProgram();
    m.EditWebUsername = p.RazIdirizAccountName;
    m.EditWebPassword = p.RazIdirizAccountPassword;
    m.EditWebEmail = p.RazIdirizAccountEmail;
    DoWebOpenRefreshList(m, false);
}

void DoWebOpenLoginClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    if (m.EditWebUsername.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please enter your Raz Idiriz Email Address"));
        return;
    }
    if (m.EditWebPassword.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please enter your Raz Idiriz Password"));
        return;
    }
    QString reply;
    {
        const TWaitCursor wait;
        TIniProgram &p = IniProgram();
        // WebImmediateLogin takes no arguments, so the typed account has to be in the settings
        // before it is called.
        p.RazIdirizAccountName = m.EditWebUsername;
        p.RazIdirizAccountPassword = m.EditWebPassword;
        closeTheOpenWebCellar();
        reply = WebImmediateLogin();
    }
    const TResponse r = response(reply);
    if (r.sStatus() != QLatin1String("0")) {
        DoWebOpenShowReplyError(reply, QStringLiteral("Login"));
        return;
    }
    QStringList message;
    StrListFromCSV(r.sMessage(), message);
    // The first item is taken as the account's e-mail address; value(0) gives an empty string when
    // the list has none.
    IniProgram().RazIdirizAccountEmail = message.value(0);
    m.EditWebEmail = message.value(0);
    DoWebOpenRefreshList(m, true);
    sayWherePasswordIsKept();
}

void DoWebOpenLogoutClick(TWebOpenModel &m)
{
    if (IOCellarIsOpen()) {
        if (WebIsWebCellar(IOCellarFileName()) && MainState().MainCellarPageState == 2) MainSavePageChanges();
        IOCellarClose();
        IOCellarCaptionText();
    }
    // Sent while the settings still hold the account; they are cleared further down.
    WebImmediate(QStringLiteral("LOGOUT"), QString(), QString());
    ConfirmMsg(80, QString());
    MainClearCellarPage();
    m.ListboxWebCellars.clear();
    m.EditWebUsername.clear();
    m.EditWebPassword.clear();
    m.EditWebEmail.clear();
    // The e-mail address stays in the settings, so DoWebOpenFillModel offers it again when the
    // dialog next opens.
    TIniProgram &p = IniProgram();
    p.RazIdirizAccountName.clear();
    p.RazIdirizAccountPassword.clear();
    WebSetLoginValues(QString(), QString());
    IniAccountPasswordForget();
}

void DoWebOpenRefreshClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    DoWebOpenRefreshList(m, false);
}

void DoWebOpenListClick(TWebOpenModel &m, int index)
{
    // An index outside the list, such as -1 for no selection, leaves the name field alone.
    if (index >= 0 && index < m.ListboxWebCellars.size()) m.EditWebCellar = m.ListboxWebCellars.at(index);
}

void DoWebOpenOpenClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    if (IniProgram().RazIdirizAccountName.isEmpty()) {
        ConfirmOK(79, QString());
        return;
    }
    QString name = m.EditWebCellar;
    if (name.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please login then click on a cellar name to select it."));
        return;
    }
    if (holdsPath(name)) {
        ConfirmMsgText(kPathInName);
        return;
    }
    const TWaitCursor wait;
    if (!name.contains(kClr, Qt::CaseInsensitive)) name += kClr;
    if (!name.contains(kWww, Qt::CaseInsensitive)) name = kWww + fileNamePart(name);
    if (DoWebOpenCheckCellarName(name).isEmpty()) return;
    DoWebShowUpload();
    if (WebOpenNeighbours().OpenWebCellar) WebOpenNeighbours().OpenWebCellar(UtilFolders().DataDir + name);
}

void DoWebOpenCreateCellarClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    if (IniProgram().RazIdirizAccountName.isEmpty()) {
        ConfirmOK(79, QString());
        return;
    }
    // The box is shown only when the field is empty, and its text stays in the model, so the
    // checks below treat both sources alike.
    if (m.EditWebCellar.isEmpty())
        m.EditWebCellar =
            platform::Trim(UtilInputBox(QStringLiteral("New Raz Idiriz"),
                                        QStringLiteral("Please enter the name of the new web cellar "), QString()));
    if (holdsPath(m.EditWebCellar)) {
        ConfirmMsgText(kPathInName);
        return;
    }
    if (DoWebOpenCheckCellarName(m.EditWebCellar).isEmpty()) return;
    CellarCreateCellar(UtilFolders().DataDir + webCellarFileName(m.EditWebCellar));
    DoWebOpenRefreshList(m, false);
}

void DoWebOpenDeleteClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    if (MainRefuseIfSampleCellarPending()) return;
    const QString name = m.EditWebCellar;
    if (name.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please enter the name of the web cellar in the \"Cellar\" field."));
        return;
    }
    UndoClear();
    // The service knows a cellar by its bare name: "x", "www.x" and "www.x.clr" all name the open "www.x.clr".
    const QString open = fileNamePart(IOCellarFileName());
    if (!open.isEmpty() && bareName(fileNamePart(name)).compare(bareName(open), Qt::CaseInsensitive) == 0) {
        ConfirmMsgText(QStringLiteral("Cannot delete ") + name + kOpenCrLf + kOpenCrLf +
                       QStringLiteral("It is the current open cellar"));
        return;
    }
    if (holdsPath(name)) {
        ConfirmMsgText(kPathInName);
        return;
    }
    if (DoWebOpenCheckCellarName(name).isEmpty()) return;
    if (IniProgram().RazIdirizAccountName.isEmpty()) {
        ConfirmMsg(79, QString());
        return;
    }
    if (!ConfirmOK(9, QStringLiteral("Caution") + kOpenCrLf + QStringLiteral("Pressing OK will PERMANENTLY remove ") +
                          name + QStringLiteral(" from the web server.") + kOpenCrLf + kOpenCrLf +
                          QStringLiteral("You cannot UNDO this action")))
        return;
    const QString path = UtilFolders().DataDir + webCellarFileName(name);
    QString reply;
    {
        const TWaitCursor wait;
        reply = WebImmediateDelete(path);
        // The cellar's transaction log goes second, and only when the cellar itself was deleted.
        // The reply then holds the log's result, so the success branch below means that both
        // requests succeeded.
        if (StrCSVItem(0, reply) == QLatin1String("0")) reply = WebImmediateDelete(LogFilename(path));
    }
    const TResponse r = response(reply);
    if (r.sStatus() != QLatin1String("0")) {
        ConfirmMsgText(QStringLiteral("Sorry, we were unable to delete your web cellar") + reason(r) + kOpenCrLf +
                       kOpenCrLf + QStringLiteral("Please try again later"));
    } else {
        DoWebOpenRefreshList(m, false);
        // The local copy is a separate decision: it is offered only if the file exists, and
        // declining keeps it.
        if (QFile::exists(path) &&
            ConfirmOK(9, QStringLiteral("Also delete the local copy of ") + name + QStringLiteral("?") + kOpenCrLf +
                             kOpenCrLf + QStringLiteral("CAUTION: You cannot UNDO this action")))
            IOCellarDeleteCellar(path);
        MainUpdateStatus(name + QStringLiteral(" deleted"));
    }
    // Cleared after a failure as well, so the next delete needs a name to be chosen again.
    m.EditWebCellar.clear();
}

void DoWebOpenSaveAsWebCellarClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    const TIniProgram &p = IniProgram();
    if (p.RazIdirizAccountName.isEmpty() || p.RazIdirizAccountPassword.isEmpty() || p.RazIdirizAccountEmail.isEmpty()) {
        ConfirmMsg(70, QString());
        return;
    }
    const QString path = IOCellarFileName();
    const QString file = fileNamePart(path);
    if (file.isEmpty() || file == kWww) {
        ConfirmMsgText(QStringLiteral("Please open a cellar first via the menu command \"Cellar, Open\""));
        return;
    }
    if (DoWebOpenCheckCellarName(path).isEmpty()) return;
    QString bare = file;
    bare.remove(kClr, Qt::CaseInsensitive);
    // Stricter than nameRefusal: characters above 127 count as well, so "Château" is refused here.
    for (const QChar c : bare)
        if (!isAsciiAlnum(c) && c != QLatin1Char(' ')) {
            ConfirmMsgText(QStringLiteral("Raz Idiriz names can only contain Alpha-numeric characters."));
            return;
        }
    if (path.contains(kWww, Qt::CaseInsensitive)) {
        ConfirmMsgText(path + QStringLiteral(" is already saved as a web cellar"));
        return;
    }
    const QString newPath = folderPart(path) + kWww + file;
    // False leaves out the opening question, since the user has already asked for a web cellar.
    if (DoWebOpenLogin(false) == kCancel) return;
    const auto &save = WebOpenNeighbours().SaveCellarAsWebCellar;
    // An empty result means saved; other text is the error to show. Without a registered save
    // function the error text is made here.
    const QString error = save ? save(newPath) : QStringLiteral("Unable To Save ") + newPath;
    if (!error.isEmpty()) {
        ConfirmMsgText(error);
        return;
    }
    ConfirmMsgText(path + QStringLiteral(" saved as ") + newPath + kOpenCrLf + kOpenCrLf +
                   QStringLiteral("You can revert to your previous local cellar by re-opening ") + path);
    // Set only once the save has succeeded; the earlier returns leave it untouched.
    m.close = true;
}

void DoWebOpenNewEmailClick(TWebOpenModel &m)
{
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    TIniProgram &p = IniProgram();
    if (p.RazIdirizAccountName.isEmpty() || p.RazIdirizAccountPassword.isEmpty() || p.RazIdirizAccountEmail.isEmpty()) {
        ConfirmMsg(70, QString());
        return;
    }
    QString address = p.RazIdirizAccountEmail;
    if (!UtilInputQuery(QStringLiteral("New Email Address"), QStringLiteral("Email Address"), address)) return;
    // Lower-cased and trimmed before the test, so the address sent, stored and shown is the same
    // text.
    address = platform::Trim(address.toLower());
    if (address.isEmpty() || !address.contains(QLatin1Char('@')) || !address.contains(QLatin1Char('.'))) {
        ConfirmMsgText(QStringLiteral("Please enter a valid email address"));
        return;
    }
    QString reply;
    {
        const TWaitCursor wait;
        reply = WebImmediateNewEmail(address);
    }
    const TResponse r = response(reply);
    if (r.sStatus() == QLatin1String("0")) {
        // Settings and fields change only after the service accepted the address. The user name
        // field gets it too, as in DoWebOpenFillModel.
        p.RazIdirizAccountEmail = address;
        m.EditWebUsername = address;
        m.EditWebEmail = address;
        return;
    }
    ConfirmMsgText(QStringLiteral("Sorry, we were unable to update your web cellar account details") + reason(r) +
                   kOpenCrLf + kOpenCrLf +
                   QStringLiteral("Please try again later and if the problem persists, send a request for help to ") +
                   supportContact());
}

void DoWebOpenResendPasswordClick(TWebOpenModel &m)
{
    // The dialog's fields are left alone: a changed account name goes into the settings only.
    Q_UNUSED(m);
    const TMainBusyGuard busy(webOpenState().busy);
    if (!busy.entered()) return;
    TIniProgram &p = IniProgram();
    const QString address = platform::Trim(UtilInputBox(QStringLiteral("Resend Raz Idiriz Password"),
                                                        QStringLiteral("Email Address"), p.RazIdirizAccountEmail));
    p.RazIdirizAccountEmail = address;
    if (address.isEmpty()) return;
    QString reply;
    {
        const TWaitCursor wait;
        reply = WebImmediateResendPassword(p.RazIdirizAccountName, address);
    }
    const TResponse r = response(reply);
    if (r.sStatus() == QLatin1String("0")) {
        // The password goes out by e-mail; the reply's items never replace the one the user typed.
        if (!r.sNickname().isEmpty()) p.RazIdirizAccountName = r.sNickname();
        WebSetLoginValues(QString(), QString());
        ConfirmMsgText(QStringLiteral("We have sent your password by email to ") + address + QStringLiteral(".") +
                       kOpenCrLf + kOpenCrLf);
        return;
    }
    ConfirmMsgText(QStringLiteral("Sorry, we were unable to send your web cellar account details.") + reason(r) +
                   kOpenCrLf + kOpenCrLf + QStringLiteral("Please contact ") + supportContact() +
                   QStringLiteral(" to retrieve your account details."));
}

void DoWebOpenHelpClick()
{
    // The hook is optional; without one the click does nothing.
    if (WebOpenNeighbours().ShowHelpTopic) WebOpenNeighbours().ShowHelpTopic(kWebOpenHelpTopic);
}
