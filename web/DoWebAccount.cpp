/*
 * Checks a new account's typed data, sends it and takes the created account into the settings.
 * DoWebNewAccount runs the form and repeats the form's own check on the answer; it then closes an
 * open web cellar, sends the request and reads the reply, in which status "1" means that the
 * account was created. The settings change only in that case.
 */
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
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"

namespace
{

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// A web cellar open while the account changes is closed, and its queued work done, before "NEWUSER" goes
// out: nothing of that cellar may run under the new account's settings.
void closeOpenWebCellar()
{
    // The web mark may stand anywhere in the path and in any case; a local cellar stays open.
    if (!IOCellarFileName().contains(QLatin1String("www."), Qt::CaseInsensitive)) return;
    // Unsaved changes are written while the cellar is still open, and the queue is drained last,
    // so work that this save may add is done too.
    if (IOCellarIsDirty()) IOCellarSaveIfDirty(false);
    IOCellarClose();
    IOCellarCaptionText();
    MainClearCellarPage();
    DoWebWaitWhileQueued();
}

} // namespace

QString DoWebNewAccountCheck(const TWebNewAccountModel &m)
{
    // Length and equality are judged on trimmed text: " abc123 " typed twice counts as 6
    // characters and passes both tests, but the blanks in the repeated field fail the character
    // test below.
    const QString password = platform::Trim(m.WebNewAccountsPassword);
    if (password.size() < 6)
        return QStringLiteral("You must enter a password of at least 6 characters for your Raz Idiriz Account");
    if (platform::Trim(m.WebNewAccountsRepeatPassword) != password)
        return QStringLiteral("Your repeated password does not match");
    // As typed, untrimmed: a blank around the password is not one of its characters.
    for (const QChar c : m.WebNewAccountsRepeatPassword)
        if (c.unicode() < 128 && !isAsciiLetterOrDigit(c))
            return QStringLiteral("Your password must contain only alpha-numeric characters. (a-z, A-Z or 0-9)");
    const QString email = m.WebNewAccountsWebEmail;
    if (platform::Trim(email).isEmpty() || !email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.')))
        return QStringLiteral("Please enter a valid email address");
    return QString();
}

QString DoWebNewAccount()
{
    LogTrace(QStringLiteral("> DoWebNewAccount"));
    QString reply = QStringLiteral("1");
    platform::DialogRequest request;
    request.caption = QStringLiteral("Create a Raz Idiriz Account");
    const platform::TFormAnswer<TWebNewAccountModel> answer =
        platform::RunForm(kWebNewWebAccountDialogForm, request, TWebNewAccountModel{});
    // The form keeps itself open until its check passes; an answer that does not pass it was not confirmed.
    if (answer.result() != platform::mrOk || !DoWebNewAccountCheck(answer.payload).isEmpty()) return reply;
    // The check trims before it tests, so the same trimming is done here before the values are
    // sent.
    const QString email = platform::Trim(answer.payload.WebNewAccountsWebEmail);
    const QString password = platform::Trim(answer.payload.WebNewAccountsPassword);

    MainWaitCursorOn();
    closeOpenWebCellar();
    reply = WebImmediateNewUser(email, password, email.toLower());
    TResponse r;
    r.FromCsv(reply);
    QString message;
    QString kept;
    if (r.sStatus() == QLatin1String("1")) {
        TIniProgram &p = IniProgram();
        // The name comes from the reply because the service may have changed it; the note below is
        // added when it differs from the address typed, ignoring case.
        p.RazIdirizAccountName = r.sNickname();
        // The password is the one typed: a reply never replaces it.
        p.RazIdirizAccountPassword = password;
        p.RazIdirizAccountEmail = r.sMessage();
        WebSetLoginValues(QString(), QString());
        // Takes no argument, so the password has to be in the settings by now. Text it returns is
        // shown after the main message.
        kept = IniAccountPasswordKeep();
        message = QStringLiteral("Account Creation Successful") + kCrLf + kCrLf;
        if (platform::Trim(p.RazIdirizAccountName).compare(email, Qt::CaseInsensitive) != 0)
            message += QStringLiteral("NOTE:") + kCrLf +
                       QStringLiteral("     Unfortunately we were unable to use the exact username you requested") +
                       kCrLf + QStringLiteral("     but have created an account for you with the similar name of ") +
                       p.RazIdirizAccountName + kCrLf + kCrLf;
        message += QStringLiteral("We have sent a confirmation email to ") + p.RazIdirizAccountEmail +
                   QStringLiteral(" containing your username and password for your records.") + kCrLf;
    } else {
        message = QStringLiteral("Enter your email address and password and press \"Login\"");
    }
    ConfirmMsgText(message);
    if (!kept.isEmpty()) ConfirmMsgText(kept);
    MainWaitCursorOff();
    LogTrace(QStringLiteral("< DoWebNewAccount"));
    return reply;
}
