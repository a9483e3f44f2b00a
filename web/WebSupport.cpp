/*
 * Sends free text to two web pages as form posts and gives back a reply line. Each sender first
 * works out its address and stops with a failure reply when there is none; otherwise postFields
 * does the post and decodes the answer. The support mail has to load the endpoints before it asks
 * for the page address.
 */
#include "web/WebSupport.h"

#include "web/WebProtocol.h"
#include "web/WebState.h"
#include "web/WebUpdate.h"

#include "foundation/Logger.h"
#include "foundation/StrCase.h"

#include <QStringList>

namespace
{

const QString kSupportCannotConnect = QStringLiteral("Cannot Connect to Brosk Server");

// A form post of the fields in order; any answer but 200, or none, is a "98" failure reply.
QString postFields(const QString &address, const QStringList &names, const QStringList &values)
{
    QString status;
    const QString body = WebPostMultipart(address, QString(), names, values, status);
    if (body.isEmpty() || !status.isEmpty()) {
        LogTrace(QStringLiteral("Web post failed ") + address + QLatin1Char(' ') + status);
        return WebFailureReply(QStringLiteral("98"), kSupportCannotConnect);
    }
    return StrUrlDecode(body);
}

} // namespace

// Each replacement puts in brackets and letters only, so no later step touches an earlier result:
// "a=1&b?" becomes "a[eq]1[amp]b[qm]". A lone LF is left as it is.
QString WebEmailSupportEscape(const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("[br]"));
    text.replace(QLatin1Char('?'), QStringLiteral("[qm]"));
    text.replace(QLatin1Char('='), QStringLiteral("[eq]"));
    text.replace(QLatin1Char('&'), QStringLiteral("[amp]"));
    return text;
}

QString WebEmailSupport(const QString &subject, const QString &body)
{
    QString reply = WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress);
    const QString page = WebPageEndpoint();
    // The page endpoint decides whether to send, not the loader's reply, which serves to explain a
    // missing endpoint; if that reply is empty too, a "98" line takes its place.
    if (page.isEmpty()) {
        LogTrace(QStringLiteral("WebEmailSupport not sent: ") + reply);
        return reply.isEmpty() ? WebFailureReply(QStringLiteral("98"), QString::fromLatin1(kWebNotConfigured)) : reply;
    }
    // The page endpoint knows the command by its "Aspx" name; no account field goes with it.
    reply = postFields(page, {QStringLiteral("command"), QStringLiteral("subject"), QStringLiteral("body")},
                       {QStringLiteral("AspxEMAILSUPPORT"), subject, WebEmailSupportEscape(body)});
    LogTrace(QStringLiteral("WebEmailSupport ") + reply);
    return reply;
}

QString WebInformationPageAddress()
{
    // An empty server must give an empty address, since the path alone would pass the isEmpty test
    // in WebSendInformation.
    const QString server = WebMakerServerAddress();
    return server.isEmpty() ? QString() : server + QStringLiteral("/asp/qel_send_info.aspx");
}

QString WebSendInformation(const QString &subject, const QString &text)
{
    const QString address = WebInformationPageAddress();
    if (address.isEmpty()) {
        LogTrace(QStringLiteral("WebSendInformation not sent: no information page configured"));
        return WebFailureReply(QStringLiteral("98"), QStringLiteral("The information page is not configured"));
    }
    return postFields(
        address,
        {QStringLiteral("subject"), QStringLiteral("lastname"), QStringLiteral("recipient"), QStringLiteral("Text")},
        {subject, QString(), QStringLiteral("information"), text + QStringLiteral("\\n")});
}
