/*
 * Sends commands to the web service and turns what comes back into a comma-separated reply whose
 * item 0 is a status, "0" meaning success. WebDoCommand routes a command; WebDoSendHttpCommand
 * first makes sure both endpoints are loaded, then posts, stores downloaded text, maps transport
 * failures to "98" and records the last status and message. The endpoints, the settings snapshot,
 * the login values and the last reply live in WebState() and are reached under TWebLock, which is
 * let go before a network call. The user-interface thread must call WebCurrentSettings() before
 * another thread relies on the snapshot.
 */
#include "web/WebProtocol.h"

#include "web/WebState.h"
#include "web/WebSync.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/ModuleState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

namespace
{

const QString kClient = QStringLiteral("QEL");
const QString kBuild = QStringLiteral("202108231");
// Counted in characters after masking; a longer reply is traced only as a fixed note, without its
// text.
constexpr int kMaxTracedReply = 512;
constexpr int kTracedStatusChars = 60;

// One flag for all transfers. httpOptions() passes its address, not its value, so raising it also
// reaches a post that is already running.
std::atomic<bool> &cancelFlag()
{
    static std::atomic<bool> cancel{false};
    return cancel;
}

// Unlike the cancel flag this is copied into the options when a request starts, so a change does
// not affect a post under way.
std::atomic<qint64> &transferDeadline()
{
    static std::atomic<qint64> deadline{0};
    return deadline;
}

// Built afresh for each request, so changed settings, time-outs and deadline take effect with the
// next one.
platform::HttpOptions httpOptions()
{
    platform::HttpOptions options;
    options.authorityFile = WebCurrentSettings().authorityFile;
    options.connectTimeoutMs = WebTimeouts().connectMs;
    options.readTimeoutMs = WebTimeouts().readMs;
    options.cancel = &cancelFlag();
    options.deadlineMs = transferDeadline();
    return options;
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; a path ending in a slash
// gives an empty name.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A reply line starts with one or two digits and a comma; anything else a download gives is file text.
bool isReplyLine(const QByteArray &body)
{
    // Three characters are enough to decide: "0,x" and "17," match, while "123" does not and
    // counts as file text.
    static const QRegularExpression reply(QStringLiteral("^\\d{1,2},"));
    return reply.match(QString::fromLatin1(body.left(3))).hasMatch();
}

// Replies that hand out the account's name, password or session are traced with those items masked.
QString maskedForTrace(const QString &command, const QString &reply, const QString &password)
{
    QString text = reply;
    const bool secretItems = WebSameCommand(command, QStringLiteral("LOGIN")) ||
                             WebSameCommand(command, QStringLiteral("NEWUSER")) ||
                             WebSameCommand(command, QStringLiteral("RESEND"));
    // WebSameCommand also matches the "Aspx" forms, so "AspxRESEND" is masked like "RESEND". Items
    // 1 and 2 are hidden and the status stays readable: "0,joe,77,," is traced as "0,***,***,,".
    if (secretItems) {
        QStringList items = text.split(QLatin1Char(','));
        for (int i = 1; i <= 2 && i < items.size(); ++i)
            if (!items[i].isEmpty()) items[i] = QStringLiteral("***");
        text = items.join(QLatin1Char(','));
    }
    // The password is hidden wherever it occurs and for every command. The empty test matters:
    // replacing an empty string would put the mask around every character.
    if (!password.isEmpty()) text.replace(password, QStringLiteral("***"));
    return text;
}

// The file part's text as the checksum reads it: one character per byte.
QString fileText(const QString &path)
{
    // Latin-1 maps each byte to one character, so no byte is lost or merged before the sum. An
    // unreadable file gives the same empty text as an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Downloaded text is stored with CR LF line ends.
QByteArray withCrLf(QByteArray text)
{
    // One CR LF anywhere marks the text as already converted, and then only a doubled CR is
    // reduced: "a\r\r\nb" becomes "a\r\nb". Converting such text again would turn each CR LF into
    // CR CR LF.
    if (text.contains("\r\n")) {
        text.replace("\r\r\n", "\r\n");
        return text;
    }
    text.replace("\n", "\r\n");
    return text;
}

} // namespace

bool WebOnUiThread()
{
    // Without an application object there is no event loop to hand work to, so the caller counts
    // as the user-interface thread and WebHandOver runs its work directly.
    const QCoreApplication *app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

TWebSettings WebCurrentSettings()
{
    // Other threads never read the live settings; they get the copy that the last call on the
    // user-interface thread stored. The queue's gate calls this function before a step to refresh
    // that copy.
    if (!WebOnUiThread()) {
        const TWebLock lock;
        return WebState().settings;
    }
    const TIniProgram &p = IniProgram();
    TWebSettings settings{
        p.RazIdirizAccountName, p.RazIdirizAccountPassword, p.RazIdirizAccountEmail, p.WebServiceAddress,
        p.WebResetAddress,      p.WebResetPassword,         p.WebAuthorityFile,      IniState().IniSupportMailAddress,
        UtilFolders().TempDir,  UtilFolders().LogDir,       UtilUserName()};
    // The settings are gathered before the lock is taken, so it covers just the assignment and a
    // reader cannot see a half-written set.
    const TWebLock lock;
    WebState().settings = settings;
    return settings;
}

TWebTimeouts &WebTimeouts()
{
    // The reference is to the shared values themselves, so a change made through it applies to
    // later requests. WebStartThread calls this first, so the state is not created on the web
    // thread.
    static platform::TModuleState<TWebTimeouts> timeouts("WebTimeouts");
    return timeouts.get();
}

QString WebFailureReply(const QString &code, const QString &message)
{
    // The commas put the message at item 5, where the last message is read from: "98" and "text"
    // give "98,,,,,text", with empty nickname and check items.
    return code + QStringLiteral(",,,,,") + message;
}

bool WebHttpGetToFile(const QString &address, const QString &file)
{
    const QString target = file.isEmpty() ? WebCurrentSettings().tempDir + QStringLiteral("TempWeb.txt") : file;
    const platform::HttpResult result = platform::HttpGetToFile(address, target, httpOptions());
    // A refused address is traced separately, but the caller gets the same false as for any other
    // failed fetch.
    if (result == platform::HttpResult::Refused) LogTrace(QStringLiteral("WebHttpGetToFile refused ") + address);
    if (file.isEmpty()) QFile::remove(target);
    return result == platform::HttpResult::Fetched;
}

QString WebHttpGetText(const QString &address, const QString &file)
{
    const QString target = file.isEmpty() ? WebCurrentSettings().tempDir + QStringLiteral("TempWeb.txt") : file;
    // The result is not looked at: a failure shows as a file that cannot be opened or as empty
    // text, and both return an empty string.
    platform::HttpGetToFile(address, target, httpOptions());
    QFile f(target);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(f.readAll());
    // The order matters: CR LF must become LF before lone CRs do, or each CR LF would count as two
    // line ends. "a\r\nb\rc\n" ends up as "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Just one final line end is dropped, so a closing newline adds no empty last line while
    // earlier blank lines are kept.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.isEmpty() ? QString() : text.split(QLatin1Char('\n')).join(QLatin1String("\r\n"));
}

QString WebLoadCommandEndpoints(const QString &address)
{
    {
        // A stored page endpoint ends the call with the empty success reply and no fetch. The lock
        // ends with this block, so other threads can read the state while the file is fetched.
        const TWebLock lock;
        if (!WebState().pageEndpoint.isEmpty()) return QString();
        // An endpoint without its page endpoint cannot serve every command: not configured, never success.
        if (!WebState().commandEndpoint.isEmpty()) return WebFailureReply(QStringLiteral("98"), kWebNotConfigured);
    }
    if (address.isEmpty()) return WebFailureReply(QStringLiteral("98"), QString::fromLatin1(kWebNotAvailable));
    QString text = WebHttpGetText(address, QString());
    if (text.isEmpty()) {
        const TWebLock lock;
        WebState().commandEndpoint.clear();
        // The queue puts a line back for a later try on "99" whatever its command, unless the
        // program is closing or waiting for the queue to drain.
        return WebFailureReply(QStringLiteral("99"), QString::fromLatin1(kWebBootstrapUnreachable));
    }
    text.replace(QLatin1String("\r\n"), QLatin1String(","));
    text.replace(QLatin1Char('\r'), QLatin1Char(','));
    text.replace(QLatin1Char('\n'), QLatin1Char(','));
    QStringList items;
    StrListFromCSV(text, items);
    // Success needs a STATUS line with an empty value. The starting "0" is not empty, so a file
    // without that line fails with "98,,,,,0"; any other status text becomes the message in the
    // same way.
    QString result = QStringLiteral("0");
    QString command;
    QString page;
    for (QString item : items) {
        // Turning "=" into a comma lets the CSV reader split name from value: " tx = abc" gives
        // the name "TX" and the value "abc". Unknown names are skipped, and a repeated name keeps
        // its last value.
        item.replace(QLatin1Char('='), QLatin1Char(','));
        const QString name = StrCSVItem(0, item).trimmed().toUpper();
        const QString value = StrCSVItem(1, item).trimmed();
        if (name == QLatin1String("STATUS"))
            result = value;
        else if (name == QLatin1String("TX"))
            command = value;
        else if (name == QLatin1String("ASPTX"))
            page = value;
    }
    const TWebLock lock;
    TWebState &s = WebState();
    s.commandEndpoint = command;
    s.pageEndpoint = page;
    if (!result.isEmpty()) {
        s.commandEndpoint.clear();
        return WebFailureReply(QStringLiteral("98"), result);
    }
    // Commands may go to either endpoint, so one alone is not accepted. With both cleared, the
    // next command reads the bootstrap file again.
    if (page.isEmpty() || command.isEmpty()) {
        s.commandEndpoint.clear();
        s.pageEndpoint.clear();
        return WebFailureReply(QStringLiteral("98"), QString::fromLatin1(kWebNotConfigured));
    }
    return QString();
}

QString WebPostMultipart(const QString &address, const QString &file, const QStringList &names,
                         const QStringList &values, QString &statusText)
{
    // Cleared first because callers reuse the variable: a retry must not see the status line of
    // the post before it.
    statusText.clear();
    std::vector<platform::HttpFormField> fields;
    for (int i = 0; i < names.size(); ++i) {
        // value(i) gives an empty string past the end, so a short values list sends empty fields
        // instead of reading out of range.
        const QString value = values.value(i);
        const bool secret = names[i].compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
        LogTrace(QStringLiteral(" WebPostMultipart ") + QString::number(i) + QStringLiteral(" : ") + names[i] +
                 (secret ? QString() : QStringLiteral(" : ") + value));
        fields.push_back({names[i].toUtf8(), value.toUtf8(), QString()});
    }
    if (!file.isEmpty()) {
        fields.push_back({QByteArrayLiteral("file_to_upload"), file.toUtf8(), QString()});
        fields.push_back({QByteArrayLiteral("file_to_upload"), QByteArray(), file});
    }
    const platform::HttpReply reply = platform::HttpPostMultipart(address, fields, httpOptions());
    // The status text stays empty here, so a caller must also test for an empty body to notice
    // that nothing was transferred.
    if (!reply.transferred) {
        LogTraceAndFlush(QStringLiteral("Web -- Except occurred - HttpError Error message is ") + reply.error);
        return QString();
    }
    LogTrace(QStringLiteral("response=") + reply.statusLine.left(kTracedStatusChars));
    if (!reply.statusLine.contains(QLatin1String("200 OK"))) statusText = reply.statusLine;
    // The body is returned even when the status is not 200. Latin-1 keeps one character per byte,
    // so toLatin1() later gives back a download's exact bytes.
    return QString::fromLatin1(reply.body);
}

QString WebPostUrlStyle(const QString &address, const QString &fields)
{
    QString text = address;
    // The fields join the address as a query and are then taken apart again, so parameters written
    // in the address itself also travel as form fields. "a=1,b=2" becomes "?a=1&b=2", then names
    // a, b and values 1, 2. A comma always separates items, so a value cannot contain one.
    if (!fields.isEmpty()) text += QLatin1Char('?') + QString(fields).replace(QLatin1Char(','), QLatin1Char('&'));
    QStringList pieces;
    StrListSplit(QLatin1Char('?'), text, pieces);
    const QString post = pieces.isEmpty() ? text : pieces.value(0);
    QStringList names;
    QStringList values;
    QStringList query;
    if (pieces.size() > 1) StrListSplit(QLatin1Char('&'), pieces.value(1), query);
    for (const QString &piece : query) {
        QStringList parts;
        StrListSplit(QLatin1Char('='), piece, parts);
        names << parts.value(0);
        values << parts.value(1);
    }
    // The HTTP status is not passed on; the caller sees only the body.
    QString status;
    const QString body = WebPostMultipart(post, QString(), names, values, status);
    return body.isEmpty() ? body : StrUrlDecode(body);
}

bool WebSameCommand(const QString &a, const QString &b)
{
    // "RESEND" and "AspxRESEND" are equal in either order; two names that both have the prefix
    // already match in the first comparison.
    const QString aspx = QStringLiteral("Aspx");
    return a.compare(b, Qt::CaseInsensitive) == 0 || (aspx + a).compare(b, Qt::CaseInsensitive) == 0 ||
           a.compare(aspx + b, Qt::CaseInsensitive) == 0;
}

QString WebDoSendHttpCommand(const QString &command, QString &nickname, QString &check, const QString &accountName,
                             const QString &password, const QString &localFile, const QString &webFileName,
                             const QString &email, const QString &checksum)
{
    bool needEndpoints = command.isEmpty();
    if (!needEndpoints) {
        const TWebLock lock;
        needEndpoints = WebState().commandEndpoint.isEmpty() || WebState().pageEndpoint.isEmpty();
    }
    if (needEndpoints) {
        const QString bootstrap = WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress);
        // A bootstrap failure is recorded as the last reply and returned before anything is
        // posted, so it gets no block in the error log.
        if (!bootstrap.isEmpty()) {
            const TWebLock lock;
            WebState().lastStatus = StrCSVItem(0, bootstrap);
            WebState().lastMessage = StrCSVItem(5, bootstrap);
            return bootstrap;
        }
    }
    // The parameter is a reference, so the caller's nickname loses its brackets too, even if the
    // command then fails.
    nickname.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // The prefix only selects the endpoint and is not sent: "AspxNEWEMAIL" goes to the page
    // endpoint as "NEWEMAIL".
    const bool page = command.startsWith(QLatin1String("Aspx"), Qt::CaseInsensitive);
    QString wireCommand = command;
    wireCommand.remove(QStringLiteral("Aspx"), Qt::CaseInsensitive);
    QString address;
    {
        const TWebLock lock;
        address = page ? WebState().pageEndpoint : WebState().commandEndpoint;
    }
    // The part before the first hyphen decides how the command is handled, so "UPLOAD-x" counts as
    // UPLOAD, while the service still receives the full name.
    const QString base = wireCommand.section(QLatin1Char('-'), 0, 0).toUpper();
    const bool sendsFile = base == QLatin1String("UPLOAD") || base == QLatin1String("UPLOADNEXT") ||
                           base == QLatin1String("UPLOADLINE") || base == QLatin1String("APPEND");
    // Other commands send no file content, though the local path still goes out as "pcfilename".
    const QString file = sendsFile ? localFile : QString();
    QString sum = checksum;
    // "-1" asks for the sum to be worked out from the file being sent. When no file is sent, "-1"
    // itself goes out.
    if (sum == QLatin1String("-1") && !file.isEmpty()) sum = StrCharSum(fileText(file));
    QString webName = fileNameOf(webFileName);
    webName.remove(QStringLiteral("www."), Qt::CaseInsensitive);
    const QStringList names = {QStringLiteral("command"),     QStringLiteral("nickname"),   QStringLiteral("check"),
                               QStringLiteral("pcname"),      QStringLiteral("username"),   QStringLiteral("password"),
                               QStringLiteral("webfilename"), QStringLiteral("pcfilename"), QStringLiteral("useremail"),
                               QStringLiteral("chksum"),      QStringLiteral("client"),     QStringLiteral("Build")};
    const QString pcName = WebCurrentSettings().pcName;
    // Names and values are paired by position, so both lists must keep the same order. Index 5 is
    // the password, which the trace copy below relies on when it blanks that entry.
    const QStringList values = {
        wireCommand, nickname, check,   pcName, accountName.toLower(), password, webName.toLower(), localFile,
        email,       sum,      kClient, kBuild};
    QStringList tracedValues = values;
    tracedValues[5].clear();
    LogTrace(StrListToCSV(names));
    LogTrace(StrListToCSV(tracedValues));

    QString statusText;
    QString body = WebPostMultipart(address, file, names, values, statusText);
    // This status is answered by sending the same fields once more; the second answer stands,
    // whatever it is.
    if (statusText.isEmpty() && StrCSVItem(0, body) == QLatin1String("17")) {
        LogTrace(QStringLiteral("Web <- Retry Http Post"));
        body = WebPostMultipart(address, file, names, values, statusText);
    }

    // A download's file text is stored and answered here: that reply is ours and leaves the login values.
    bool synthetic = false;
    // Only a 200 answer that does not look like a reply line is stored. A reply such as "5,..."
    // falls through as a status and leaves the local file untouched.
    if (base == QLatin1String("DOWNLOAD") && statusText.isEmpty() && !body.isEmpty() && !isReplyLine(body.toLatin1())) {
        QFile out(localFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(withCrLf(body.toLatin1()));
        body = QStringLiteral("0,,,");
        synthetic = true;
    }
    // Traced before the failure replies below replace the body, so the trace shows what the
    // service answered, except for a stored download.
    const QString traced = maskedForTrace(command, body, password);
    LogTrace(traced.size() <= kMaxTracedReply ? QStringLiteral("Web sResponseCSV ") + traced
                                              : QStringLiteral("Web sResponseCSV > 512 bytes"));

    // Any answer other than 200 is a failure whatever its body.
    if (StrCSVItem(0, body) == QLatin1String("14")) {
        LogTraceAndFlush(QStringLiteral("Brosk Internet Error ") + statusText);
        WebResetServer();
        // Status "14" is turned into "98", so the queue treats it like an unreachable service and
        // keeps an UPLOAD or SYNC line for a later try.
        body = WebFailureReply(QStringLiteral("98"),
                               QStringLiteral("Problem connecting to Brosk Server - Please try again"));
    } else if (!statusText.isEmpty() || body.isEmpty()) {
        LogTraceAndFlush(QStringLiteral("Brosk Internet Error ") + statusText);
        // Only a status line with 500 in it asks for a reset; other HTTP errors and a post that
        // never got through just fail.
        if (statusText.contains(QLatin1String("500"))) WebResetServer();
        body = WebFailureReply(QStringLiteral("98"), QStringLiteral("Cannot connect to Brosk Server - ") + statusText);
    }
    const QString status = StrCSVItem(0, body);
    if (status != QLatin1String("0")) {
        // The log gets the checksum argument as passed, so "-1" appears there even when a computed
        // sum was sent.
        WebLogError(command, nickname, check, accountName, localFile, webFileName, email, checksum);
    } else if (!synthetic) {
        // Only a successful reply from the service replaces the caller's values, which the queue
        // and the immediate commands then store for the next command. After a failure they stay as
        // they were; a stored download's "0,,," would have blanked them.
        nickname = StrCSVItem(1, body);
        check = StrCSVItem(2, body);
    }
    // Decoding comes after the nickname and check were read, so those two keep the form in which
    // the service sent them.
    const QString result = StrUrlDecode(body).trimmed();
    const TWebLock lock;
    WebState().lastStatus = StrCSVItem(0, result);
    WebState().lastMessage = StrCSVItem(5, result);
    return result;
}

QString WebDoCommand(const QString &command, QString &nickname, QString &check, const QString &accountName,
                     const QString &password, const QString &localFile, const QString &webFileName,
                     const QString &email, const QString &checksum)
{
    LogTrace(QStringLiteral("Web ") + command + QLatin1Char(':') + localFile);
    // Only the exact names are routed away. "UPLOADNEXT" or "AspxUPLOAD" goes straight to
    // WebDoSendHttpCommand below.
    if (command.compare(QLatin1String("UPLOAD"), Qt::CaseInsensitive) == 0)
        return WebDoUpload(command, nickname, check, accountName, password, localFile, webFileName, email, checksum);
    if (command.compare(QLatin1String("DOWNLOAD"), Qt::CaseInsensitive) == 0)
        return WebDoDownload(command, nickname, check, accountName, password, localFile, webFileName, email, checksum);
    QString reply =
        WebDoSendHttpCommand(command, nickname, check, accountName, password, localFile, webFileName, email, checksum);
    // An append answered with "7" is repeated once, and the second reply is final. This covers
    // every command that begins with APPEND.
    if (command.startsWith(QLatin1String("APPEND"), Qt::CaseInsensitive) && StrCSVItem(0, reply) == QLatin1String("7"))
        reply = WebDoSendHttpCommand(command, nickname, check, accountName, password, localFile, webFileName, email,
                                     checksum);
    // A lock refreshed tells the service's times of the file and of the lock.
    if (command.compare(QLatin1String("SYNC"), Qt::CaseInsensitive) == 0 && StrCSVItem(0, reply) == QLatin1String("0"))
        WebSyncWebStampCSVFile(localFile, reply);
    return reply;
}

void WebLogError(const QString &command, const QString &nickname, const QString &check, const QString &accountName,
                 const QString &localFile, const QString &webFileName, const QString &email, const QString &checksum)
{
    const QString logDir = WebCurrentSettings().logDir;
    const QString path = logDir + QStringLiteral("BroskWebError.Log");
    // The old log is read whole and closed before the same path is opened for writing, since
    // Truncate empties it. A missing log reads as empty, so the new file starts with this block.
    QFile in(path);
    QByteArray text;
    if (in.open(QIODevice::ReadOnly)) text = in.readAll();
    in.close();
    QString wire = command;
    wire.remove(QStringLiteral("Aspx"), Qt::CaseInsensitive);
    const QString crlf = QStringLiteral("\r\n");
    const QString block =
        crlf + QString(33, QLatin1Char('=')) + crlf + StrDate(platform::Now().date()) + crlf +
        QStringLiteral("Web Command       :=") + wire + crlf + QStringLiteral("Web Nickname      :=") + nickname +
        crlf + QStringLiteral("Web Nickname Check:=") + check + crlf + QStringLiteral("Web Username      :=") +
        accountName + crlf + QStringLiteral("Web PC Filename   :=") + localFile + crlf +
        QStringLiteral("Web Web Filename  :=") + webFileName + crlf + QStringLiteral("Web User Email    :=") + email +
        crlf + QStringLiteral("Checksum           =") + checksum + crlf + QStringLiteral("Log Dir    \t\t :=") +
        logDir + crlf + crlf;
    QFile out(path);
    // The old content is written back as raw bytes and only the new block is encoded, so earlier
    // entries are not converted again.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(text + block.toUtf8());
}

void WebResetServer()
{
    // One copy is used throughout, so address and password belong to the same set even if the
    // settings change meanwhile.
    const TWebSettings settings = WebCurrentSettings();
    const QString address = settings.resetAddress;
    const QString password = settings.resetPassword;
    if (address.isEmpty() || password.isEmpty()) {
        LogTrace(QStringLiteral("Web reset not configured"));
        return;
    }
    std::vector<platform::HttpFormField> fields = {
        {QByteArrayLiteral("ResetIIS"), QByteArrayLiteral("ResetIIS"), QString()},
        {QByteArrayLiteral("Email"), settings.supportAddress.toUtf8(), QString()},
        {QByteArrayLiteral("password"), password.toUtf8(), QString()},
        {QByteArrayLiteral("lastname"), QByteArray(), QString()},
    };
    LogTrace(QStringLiteral("Web reset request"));
    // The answer is ignored: a failed reset does not alter the reply that WebDoSendHttpCommand
    // gives. The request runs on the calling thread, under the same time-outs, cancel flag and
    // deadline as other posts.
    platform::HttpPostMultipart(address, fields, httpOptions());
}

// This and the getters below return a copy made under the lock, so the caller can use it after the
// lock is gone. Two getters in a row are two separate locks, and the state may change between
// them.
QString WebCommandEndpoint()
{
    const TWebLock lock;
    return WebState().commandEndpoint;
}
QString WebPageEndpoint()
{
    const TWebLock lock;
    return WebState().pageEndpoint;
}
QString WebLastReplyStatus()
{
    const TWebLock lock;
    return WebState().lastStatus;
}
QString WebLastReplyMessage()
{
    const TWebLock lock;
    return WebState().lastMessage;
}
QString WebLoginNickname()
{
    const TWebLock lock;
    return WebState().loginNickname;
}
QString WebLoginCheck()
{
    const TWebLock lock;
    return WebState().loginCheck;
}
// Both values change under one lock, so no reader finds the state between the two assignments.
void WebSetLoginValues(const QString &nickname, const QString &check)
{
    const TWebLock lock;
    WebState().loginNickname = nickname;
    WebState().loginCheck = check;
}
// With both endpoints empty, the next command loads the bootstrap file again. The login values are
// left alone.
void WebClearEndpoints()
{
    const TWebLock lock;
    TWebState &s = WebState();
    s.commandEndpoint.clear();
    s.pageEndpoint.clear();
    s.lastStatus.clear();
    s.lastMessage.clear();
}
// The flag stays up until it is lowered and would end later transfers too, so the queue calls this
// with false before a step or an immediate command.
void WebCancelTransfers(bool cancel)
{
    cancelFlag() = cancel;
}
// The wait at close sets a limit and puts it back to 0 afterwards; without that, later posts would
// start with a deadline already past.
void WebSetTransferDeadline(qint64 msSinceEpoch)
{
    transferDeadline() = msSinceEpoch;
}
