#include "web/WebHttp.h"

#include "foundation/Logger.h"
#include "foundation/Util.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

size_t writeToFile(char *data, size_t size, size_t count, void *user)
{
    QFile *file = static_cast<QFile *>(user);
    const qint64 n = qint64(size * count);
    return file->write(data, n) == n ? size_t(n) : 0;
}

} // namespace

bool WebHttpGetToFile(const QString &address, const QString &file)
{
    const QString target = file.isEmpty() ? UtilFolders().TempDir + QStringLiteral("TempWeb.txt") : file;
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        LogTrace(QStringLiteral("WebHttpGetToFile refused ") + address);
        QFile::remove(target);
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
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
    if (!ok)
        QFile::remove(target);
    return ok;
}
