#include "platform/Http.h"

#include <QFile>
#include <QUrl>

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

} // namespace

HttpResult HttpGetToFile(const QString &address, const QString &target)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        QFile::remove(target);
        return HttpResult::Refused;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return HttpResult::Failed;
    CURL *curl = curl_easy_init();
    bool ok = curl != nullptr;
    if (ok) {
        const QByteArray u = url.toEncoded();
        curl_easy_setopt(curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
        ok = curl_easy_perform(curl) == CURLE_OK;
        curl_easy_cleanup(curl);
    }
    out.close();
    if (!ok) QFile::remove(target);
    return ok ? HttpResult::Fetched : HttpResult::Failed;
}

} // namespace platform
