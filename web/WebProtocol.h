#pragma once

#include <QString>
#include <QStringList>

// The command protocol of the cellar web service: the bootstrap file that names the two endpoints, the
// command post with its twelve fields, the reply line, the web error log and the server-reset request.
// Every call returns a reply line and raises nothing; failures made on this side are "98,,,,,<message>"
// (service unreachable, HTTP error, not configured) or "99,,,,,<message>" (bootstrap file unreadable).
// Called from the web thread and the user-interface thread; each post uses a client of its own.

inline constexpr const char *kWebBootstrapUnreachable = "The web server cannot be reached - please try again later";
inline constexpr const char *kWebNotAvailable = "The cellar web service is not available";
inline constexpr const char *kWebNotConfigured = "The cellar web service is not configured";

// A failure reply made on this side: the code, four empty items, the message.
QString WebFailureReply(const QString &code, const QString &message);

// GET of an address into a file ("TempWeb.txt" in the Temp folder when none is given; that default is
// deleted afterwards). The file is deleted when the GET fails.
bool WebHttpGetToFile(const QString &address, const QString &file);
// The fetched file's text, lines joined with CR LF (empty when nothing came). The file stays.
QString WebHttpGetText(const QString &address, const QString &file);

// Reads the bootstrap file once per run: empty when the endpoints are usable, else the reply to give.
QString WebLoadCommandEndpoints(const QString &address);

// Posts the fields in order; a file adds "file_to_upload" as a plain field holding its path and as its
// bytes. statusText: the HTTP status line when it is not "200 OK", else empty. Empty body on failure.
QString WebPostMultipart(const QString &address, const QString &file, const QStringList &names,
                         const QStringList &values, QString &statusText);
// Posts "address?name=value&..." as a form: fields is a CSV text of "name=value" items. The body comes
// back URL-decoded.
QString WebPostUrlStyle(const QString &address, const QString &fields);

QString WebDoSendHttpCommand(const QString &command, QString &nickname, QString &check, const QString &accountName,
                             const QString &password, const QString &localFile, const QString &webFileName,
                             const QString &email, const QString &checksum);
// The dispatcher every caller uses.
QString WebDoCommand(const QString &command, QString &nickname, QString &check, const QString &accountName,
                     const QString &password, const QString &localFile, const QString &webFileName,
                     const QString &email, const QString &checksum);

// Equal without regard to case, also when one of them has "Aspx" in front.
bool WebSameCommand(const QString &a, const QString &b);

// Appends one block to "BroskWebError.Log" in the Log folder; the password is never written.
void WebLogError(const QString &command, const QString &nickname, const QString &check, const QString &accountName,
                 const QString &localFile, const QString &webFileName, const QString &email, const QString &checksum);
// The server-reset request: sent only when its address and password settings are both set.
void WebResetServer();

// The web lock guards these, with the queue and the step state of the web thread.
QString WebCommandEndpoint();
QString WebPageEndpoint();
QString WebLastReplyStatus();
QString WebLastReplyMessage();
// The login values handed out by the last successful reply.
QString WebLoginNickname();
QString WebLoginCheck();
void WebSetLoginValues(const QString &nickname, const QString &check);
// Forgets the endpoints and the last status and message (the web layer's end).
void WebClearEndpoints();
// Ends the running posts of both threads as failures (the wait at close ran out).
void WebCancelTransfers(bool cancel);
// Posts started from now on end as failures at this time (milliseconds since the epoch; 0: no limit).
void WebSetTransferDeadline(qint64 msSinceEpoch);

// How long a post may wait: the read time-out and the connection time-out.
struct TWebTimeouts {
    long connectMs = 30000;
    long readMs = 288000;
};
TWebTimeouts &WebTimeouts();
