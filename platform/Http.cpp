/*
 * Fetches a file and posts a form over https through libcurl, whose functions are reached by way
 * of a table filled at first use. Both calls turn down an address that is not https, take an easy
 * handle, set the shared options and then their own, and run the transfer on the calling thread
 * until it ends. Data comes back through callbacks that write to the target file or the reply,
 * while the progress callback ends the transfer on cancel or deadline. The two differ on HTTP
 * errors: a status of 400 or more fails a fetch, but is a normal reply to a post.
 */
#include "platform/Http.h"

#include "platform/LateLibrary.h"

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

// libcurl and the many libraries it needs are loaded at the first transfer, not at every start of the
// program: most runs never make one. Its ABI has kept this name since 2006.
constexpr char kHttpCurlLibrary[] = "libcurl.so.4";

// The pointers are found by name at run time, so the compiler cannot compare them with the
// library: each signature must match libcurl's own. easy_setopt is variadic, which is why number
// options are passed as long, such as 1L.
struct THttpCurl {
    bool loaded = false;
    CURLcode (*global_init)(long) = nullptr;
    CURL *(*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL *) = nullptr;
    void (*easy_cleanup)(CURL *) = nullptr;
    const char *(*easy_strerror)(CURLcode) = nullptr;
    curl_mime *(*mime_init)(CURL *) = nullptr;
    curl_mimepart *(*mime_addpart)(curl_mime *) = nullptr;
    CURLcode (*mime_name)(curl_mimepart *, const char *) = nullptr;
    CURLcode (*mime_data)(curl_mimepart *, const char *, size_t) = nullptr;
    CURLcode (*mime_filedata)(curl_mimepart *, const char *) = nullptr;
    CURLcode (*mime_filename)(curl_mimepart *, const char *) = nullptr;
    CURLcode (*mime_type)(curl_mimepart *, const char *) = nullptr;
    void (*mime_free)(curl_mime *) = nullptr;
};

// The loaded library's functions; loaded is false when it cannot be loaded (then no transfer is made).
const THttpCurl &httpCurl()
{
    return LateLibraryTable<THttpCurl>(kHttpCurlLibrary, [](QLibrary &library, THttpCurl &c) {
        // The chain stops at the first name not found, so a library lacking one of them is turned
        // down as a whole and not used in part.
        const bool all = LateLibraryResolve(library, "curl_global_init", c.global_init) &&
                         LateLibraryResolve(library, "curl_easy_init", c.easy_init) &&
                         LateLibraryResolve(library, "curl_easy_setopt", c.easy_setopt) &&
                         LateLibraryResolve(library, "curl_easy_perform", c.easy_perform) &&
                         LateLibraryResolve(library, "curl_easy_cleanup", c.easy_cleanup) &&
                         LateLibraryResolve(library, "curl_easy_strerror", c.easy_strerror) &&
                         LateLibraryResolve(library, "curl_mime_init", c.mime_init) &&
                         LateLibraryResolve(library, "curl_mime_addpart", c.mime_addpart) &&
                         LateLibraryResolve(library, "curl_mime_name", c.mime_name) &&
                         LateLibraryResolve(library, "curl_mime_data", c.mime_data) &&
                         LateLibraryResolve(library, "curl_mime_filedata", c.mime_filedata) &&
                         LateLibraryResolve(library, "curl_mime_filename", c.mime_filename) &&
                         LateLibraryResolve(library, "curl_mime_type", c.mime_type) &&
                         LateLibraryResolve(library, "curl_mime_free", c.mime_free);
        // Once, before any thread's first transfer: the implicit start inside curl_easy_init is not thread-safe.
        return all && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
}

size_t writeToFile(char *data, size_t size, size_t count, void *user)
{
    QFile *file = static_cast<QFile *>(user);
    const qint64 n = qint64(size * count);
    // A short or failed write returns 0, which differs from the size libcurl offered and makes it
    // end the transfer with an error; a full disk thus fails the fetch.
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

// libcurl calls this during the transfer, also while no data moves; a result other than 0 makes it
// abort. The deadline is compared with the wall clock, and 0 turns it off.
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
    const THttpCurl &api = httpCurl();
    api.easy_setopt(curl, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which do not go together with several
    // threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authority.isEmpty()) api.easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Fewer than 1 byte a second for this many seconds ends the transfer. The default 288000 ms
    // gives 288; 500 ms would give 0, which switches the check off, so 1 is the least.
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, options.readTimeoutMs / 1000));
    // Without this libcurl does not call progress, and neither cancel nor the deadline would work.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    // Only the pointer is kept: options must live until easy_perform returns, as both callers'
    // parameters do.
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &options);
}

} // namespace

HttpResult HttpGetToFile(const QString &address, const QString &target, const HttpOptions &options)
{
    const QUrl url(address);
    if (!isHttps(url)) {
        // An older file under this name goes too, so after a refusal there is nothing to take for
        // a result.
        QFile::remove(target);
        return HttpResult::Refused;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return HttpResult::Failed;
    const THttpCurl &api = httpCurl();
    CURL *curl = api.loaded ? api.easy_init() : nullptr;
    bool ok = curl != nullptr;
    if (ok) {
        const QByteArray u = url.toEncoded();
        const QByteArray authority = QFile::encodeName(options.authorityFile);
        setCommonOptions(curl, u, authority, options);
        api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        api.easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        // Redirects are followed here, within the https limit of the common options; the post
        // leaves them off, so there a 302 is the reply itself.
        api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        api.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        ok = api.easy_perform(curl) == CURLE_OK;
        api.easy_cleanup(curl);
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
    const THttpCurl &api = httpCurl();
    CURL *curl = api.loaded ? api.easy_init() : nullptr;
    if (curl == nullptr) {
        reply.error = QStringLiteral("No HTTP client");
        return reply;
    }
    curl_mime *form = api.mime_init(curl);
    for (const HttpFormField &field : fields) {
        curl_mimepart *part = api.mime_addpart(form);
        api.mime_name(part, field.name.constData());
        if (field.filePath.isEmpty()) {
            // The size is passed so that a value may hold zero bytes.
            api.mime_data(part, field.value.constData(), size_t(field.value.size()));
        } else {
            api.mime_filedata(part, QFile::encodeName(field.filePath).constData());
            // Sends the name without its folders: "/tmp/a/log.txt" goes out as "log.txt".
            api.mime_filename(part, QFile::encodeName(QFileInfo(field.filePath).fileName()).constData());
            api.mime_type(part, "application/octet-stream");
        }
    }
    const QByteArray u = url.toEncoded();
    const QByteArray authority = QFile::encodeName(options.authorityFile);
    setCommonOptions(curl, u, authority, options);
    api.easy_setopt(curl, CURLOPT_MIMEPOST, form);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBytes);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    api.easy_setopt(curl, CURLOPT_HEADERDATA, &reply.statusLine);
    const CURLcode code = api.easy_perform(curl);
    reply.transferred = code == CURLE_OK;
    if (!reply.transferred) {
        reply.error = QString::fromUtf8(api.easy_strerror(code));
        // A partial body is dropped, but a status line received before the failure stays.
        reply.body.clear();
    }
    // The handle only refers to the form, so it may be freed only once the transfer is over.
    api.mime_free(form);
    api.easy_cleanup(curl);
    return reply;
}

} // namespace platform
