#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

namespace platform
{

enum class HttpResult { Fetched, Refused, Failed };

// How one transfer is made. Certificate and host checks are always on; an authority file adds the
// certificates it holds to the system's (the tests' own authority comes this way).
struct HttpOptions {
    QString authorityFile;
    long connectTimeoutMs = 30000;
    // A transfer that receives nothing for this long ends as a failure.
    long readTimeoutMs = 288000;
    // Set from another thread to end a running transfer as a failure.
    const std::atomic<bool> *cancel = nullptr;
    // A transfer still running at this time (milliseconds since the epoch; 0: none) ends as a failure.
    qint64 deadlineMs = 0;
};

// Fetches an https address into a file, with certificate and host checks; any other address is
// refused. On failure the file is deleted. Never raises.
HttpResult HttpGetToFile(const QString &address, const QString &file, const HttpOptions &options = {});

// One field of a multipart form: a plain value, or with a file path the file's bytes as
// "application/octet-stream" under the file's own name.
struct HttpFormField {
    QByteArray name;
    QByteArray value;
    QString filePath;
};

struct HttpReply {
    bool transferred = false; // false: no answer came (refused address, connection, TLS, time-out)
    QString statusLine;       // the answer's status line, "HTTP/1.1 200 OK"
    QByteArray body;
    QString error; // why no answer came
};

// Posts the fields in order as multipart/form-data to an https address. Never raises.
HttpReply HttpPostMultipart(const QString &address, const std::vector<HttpFormField> &fields,
                            const HttpOptions &options = {});

} // namespace platform
