#include "WebStandIn.h"

#include "foundation/IniSettings.h"
#include "platform/Http.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>

namespace
{

// The test authority and the server's certificate, made once per test run.
struct Certificates {
    QTemporaryDir dir;
    bool made = false;
};

// Returns true only if the command ended by itself with exit code 0 within 30 seconds; a missing
// openssl program gives false too.
bool runOpenssl(const QStringList &arguments, const QString &folder)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

// A failed attempt leaves made false, so the next call runs the commands again; after a success
// the same folder comes back at once.
Certificates &certificates()
{
    static Certificates c;
    if (c.made || !c.dir.isValid()) return c;
    const QString folder = c.dir.path();
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(folder + QStringLiteral("/server.ext"));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // The last command signs the server's request with the authority's key, so it needs the files
    // of the first two; && stops at the first failure.
    c.made =
        runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new")} + ec +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Brosk Test Authority"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   folder) &&
        runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ec +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                   QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=127.0.0.1")},
                   folder) &&
        runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")},
                   folder);
    return c;
}

// Undoes the server's percent(): "%09" becomes a tab again, while a plus stays a plus because
// fromPercentEncoding does not turn it into a space.
QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

} // namespace

// The first field of that name wins; a missing field and an empty one both give an empty string.
QString WebRecordedRequest::field(const QString &name) const
{
    for (const auto &[n, v] : fields)
        if (n == name) return v;
    return QString();
}

QStringList WebRecordedRequest::names() const
{
    QStringList list;
    for (const auto &[n, v] : fields)
        list << n;
    return list;
}

// Port 0 lets the service take a free port. After a failed start port() is still 0.
WebStandIn::WebStandIn()
{
    start(0);
}

WebStandIn::~WebStandIn()
{
    kill();
}

QString WebStandIn::authorityFile()
{
    return certificates().dir.path() + QStringLiteral("/ca.crt");
}

// Succeeds only when the child prints its port: "PORT 40123" gives mid(5) = "40123". A failure
// after the launch leaves the process object in place, which is why restart() calls kill() before
// it tries again.
bool WebStandIn::start(int port)
{
    Certificates &c = certificates();
    if (!c.made) return false;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(
        QStringLiteral(BROSK_BINARY_DIR "/web_stand_in"),
        {QStringLiteral("--port"), QString::number(port), QStringLiteral("--cert"),
         c.dir.path() + QStringLiteral("/server.crt"), QStringLiteral("--key"),
         c.dir.path() + QStringLiteral("/server.key"), QStringLiteral("--account"),
         QStringLiteral("%1:%2:%3")
             .arg(QLatin1String(kWebTestAccount), QLatin1String(kWebTestPassword), QLatin1String(kWebTestEmail))});
    if (!process_->waitForStarted(10000)) return false;
    // Each wait ends after 10 seconds or when the child exits, so a server that stops without
    // printing a line cannot hang the test.
    while (!process_->canReadLine())
        if (!process_->waitForReadyRead(10000)) return false;
    const QByteArray line = process_->readLine().trimmed();
    if (!line.startsWith("PORT ")) return false;
    port_ = line.mid(5).toInt();
    return port_ > 0;
}

bool WebStandIn::running() const
{
    return process_ && process_->state() == QProcess::Running;
}

QString WebStandIn::base() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

// The addresses contain the port, so this has to follow a successful start. They still hold after
// restart(), which keeps the port.
void WebStandIn::configureClient() const
{
    TIniProgram &p = IniProgram();
    p.WebServiceAddress = bootstrapAddress();
    p.WebAuthorityFile = authorityFile();
    p.RazIdirizAccountName = QString::fromLatin1(kWebTestAccount);
    p.RazIdirizAccountPassword = QString::fromLatin1(kWebTestPassword);
    p.RazIdirizAccountEmail = QString::fromLatin1(kWebTestEmail);
}

void WebStandIn::kill()
{
    if (!process_) return;
    // An ended process has the id 0, and kill(0) would signal the test's whole process group,
    // hence the state check.
    if (process_->state() != QProcess::NotRunning) {
        ::kill(pid_t(process_->processId()), SIGKILL);
        process_->waitForFinished(10000);
    }
    process_.reset();
}

// The new process begins with empty memory: files, locks, switches and the record are gone, and
// only the test account from the command line is back.
bool WebStandIn::restart()
{
    kill();
    // The port was just given up; another listener could take it only by chance.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (start(port_)) return true;
        kill();
        QThread::msleep(100);
    }
    return false;
}

// The field "x" is filler to make a multipart post; the server reads these parameters from the
// query.
QByteArray WebStandIn::admin(const QString &what, const QString &query) const
{
    platform::HttpOptions options;
    options.authorityFile = authorityFile();
    options.readTimeoutMs = 10000;
    const QString address =
        base() + QStringLiteral("/admin/") + what + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    return platform::HttpPostMultipart(address, {{"x", "x", QString()}}, options).body;
}

// True means that the post got through, not that the switch exists: the server ignores names it
// does not know.
bool WebStandIn::set(const QString &query) const
{
    return platform::HttpPostMultipart(base() + QStringLiteral("/admin/set?") + query, {{"x", "x", QString()}},
                                       [] {
                                           platform::HttpOptions o;
                                           o.authorityFile = authorityFile();
                                           return o;
                                       }())
        .transferred;
}

// Each line is "POST /cellar/cmd" followed by tab-separated name=value pairs. Tabs, line breaks
// and "=" inside values arrive percent-encoded, so they cannot split a value.
std::vector<WebRecordedRequest> WebStandIn::requests() const
{
    std::vector<WebRecordedRequest> list;
    for (const QByteArray &line : admin(QStringLiteral("requests")).split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split('\t');
        WebRecordedRequest request;
        const QList<QByteArray> head = parts.first().split(' ');
        request.method = QString::fromLatin1(head.value(0));
        request.path = QString::fromLatin1(head.value(1));
        for (int i = 1; i < parts.size(); ++i) {
            // For "command=SYNC" eq is 7: left(7) is the name and mid(8) the value.
            const qsizetype eq = parts[i].indexOf('=');
            request.fields.emplace_back(QString::fromLatin1(parts[i].left(eq)),
                                        decoded(QString::fromLatin1(parts[i].mid(eq + 1))));
        }
        list.push_back(request);
    }
    return list;
}

// Only posts below /cellar/ count, which leaves out the bootstrap GET and the reset posts. A post
// without a command adds an empty string.
QStringList WebStandIn::commands() const
{
    QStringList list;
    for (const WebRecordedRequest &r : requests())
        if (r.path.startsWith(QLatin1String("/cellar/")) && r.method == QLatin1String("POST"))
            list << r.field(QStringLiteral("command"));
    return list;
}

void WebStandIn::clearRecord() const
{
    admin(QStringLiteral("clear"));
}

QByteArray WebStandIn::file(const QString &name) const
{
    return file(name, QLatin1String(kWebTestAccount));
}

// Both values travel in the query, where an unencoded "&" in a name would begin a new parameter.
QByteArray WebStandIn::file(const QString &name, const QString &account) const
{
    return admin(QStringLiteral("file"), QStringLiteral("account=%1&name=%2")
                                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(account)),
                                                  QString::fromLatin1(QUrl::toPercentEncoding(name))));
}

// Writes straight into the account's files, without a login or a lock and without a trace in the
// record. The file still gets a new date, as after an upload.
bool WebStandIn::putFile(const QString &name, const QByteArray &text) const
{
    platform::HttpOptions options;
    options.authorityFile = authorityFile();
    const QString address =
        base() + QStringLiteral("/admin/put-file?account=%1&name=%2")
                     .arg(QLatin1String(kWebTestAccount), QString::fromLatin1(QUrl::toPercentEncoding(name)));
    return platform::HttpPostMultipart(address, {{"text", text, QString()}}, options).transferred;
}

int WebStandIn::resets() const
{
    return admin(QStringLiteral("resets")).toInt();
}

// Adds to the pictures already under the key; the first one put there answers a plain IMAGEGET.
bool WebStandIn::putPicture(const QString &key, const QString &name, const QByteArray &bytes) const
{
    platform::HttpOptions options;
    options.authorityFile = authorityFile();
    const QString address = base() + QStringLiteral("/admin/put-picture?key=%1&name=%2")
                                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                                              QString::fromLatin1(QUrl::toPercentEncoding(name)));
    return platform::HttpPostMultipart(address, {{"bytes", bytes, QString()}}, options).transferred;
}

qint64 WebStandIn::receivedBytes() const
{
    return admin(QStringLiteral("bytes")).toLongLong();
}

bool WebStandIn::putUpdatePage(const QByteArray &html) const
{
    platform::HttpOptions options;
    options.authorityFile = authorityFile();
    return platform::HttpPostMultipart(base() + QStringLiteral("/admin/update-page"), {{"text", html, QString()}},
                                       options)
        .transferred;
}
