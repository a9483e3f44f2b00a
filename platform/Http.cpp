#include "platform/Http.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <curl/curl.h>

namespace platform
{

namespace
{

size_t writeToFile(char *data, size_t size, size_t count, void *user)
{
    QFile *file = static_cast<QFile *>(user);
    const qint64 n = qint64(size * count);
    return file->write(data, n) == n ? size_t(n) : 0;
}

size_t writeToBytes(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Keeps the last status line: a "100 Continue" comes before the real one.
size_t readHeader(char *data, size_t size, size_t count, void *user)
{
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/")) *static_cast<QString *>(user) = QString::fromLatin1(line.trimmed());
    return size * count;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *options = static_cast<const HttpOptions *>(user);
    if (options->cancel != nullptr && options->cancel->load()) return 1;
    return options->deadlineMs > 0 && QDateTime::currentMSecsSinceEpoch() > options->deadlineMs ? 1 : 0;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https");
}

// Only https, also after a redirect; checks always on; a stalled transfer ends.
void setCommonOptions(CURL *curl, const QByteArray &url, const QByteArray &authority, const HttpOptions &options)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authority.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, options.readTimeoutMs / 1000));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options);
}

} // namespace

HttpResult HttpGetToFile(const QString &address, const QString &target, const HttpOptions &options)
{
    const QUrl url(address);
    if (!isHttps(url)) {
        QFile::remove(target);
        return HttpResult::Refused;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return HttpResult::Failed;
    CURL *curl = curl_easy_init();
    bool ok = curl != nullptr;
    if (ok) {
        const QByteArray u = url.toEncoded();
        const QByteArray authority = QFile::encodeName(options.authorityFile);
        setCommonOptions(curl, u, authority, options);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        ok = curl_easy_perform(curl) == CURLE_OK;
        curl_easy_cleanup(curl);
    }
    out.close();
    if (!ok) QFile::remove(target);
    return ok ? HttpResult::Fetched : HttpResult::Failed;
}

HttpReply HttpPostMultipart(const QString &address, const std::vector<HttpFormField> &fields,
                            const HttpOptions &options)
{
    HttpReply reply;
    const QUrl url(address);
    if (!isHttps(url)) {
        reply.error = QStringLiteral("Only https addresses are posted to: ") + address;
        return reply;
    }
    CURL *curl = curl_easy_init();
    if (curl == nullptr) {
        reply.error = QStringLiteral("No HTTP client");
        return reply;
    }
    curl_mime *form = curl_mime_init(curl);
    for (const HttpFormField &field : fields) {
        curl_mimepart *part = curl_mime_addpart(form);
        curl_mime_name(part, field.name.constData());
        if (field.filePath.isEmpty()) {
            curl_mime_data(part, field.value.constData(), size_t(field.value.size()));
        } else {
            curl_mime_filedata(part, QFile::encodeName(field.filePath).constData());
            curl_mime_filename(part, QFile::encodeName(QFileInfo(field.filePath).fileName()).constData());
            curl_mime_type(part, "application/octet-stream");
        }
    }
    const QByteArray u = url.toEncoded();
    const QByteArray authority = QFile::encodeName(options.authorityFile);
    setCommonOptions(curl, u, authority, options);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.statusLine);
    const CURLcode code = curl_easy_perform(curl);
    reply.transferred = code == CURLE_OK;
    if (!reply.transferred) {
        reply.error = QString::fromUtf8(curl_easy_strerror(code));
        reply.body.clear();
    }
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace platform
