#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// One request the stand-in web service received: its path and its fields in the order they came.
struct WebRecordedRequest {
    QString method;
    QString path;
    std::vector<std::pair<QString, QString>> fields; // a file part's name ends with "#file"
    QString field(const QString &name) const;
    QStringList names() const;
};

// The stand-in cellar web service (tests/support/webserver/), run as a child process on a free port of
// 127.0.0.1 over HTTPS with a certificate of a test authority made once per test run with the openssl
// command. Switches make it fail; its record lists every request in order. The test account is
// "alice" with kWebTestPassword.
inline constexpr const char *kWebTestAccount = "alice";
inline constexpr const char *kWebTestPassword = "Cork-Secret-7431";
inline constexpr const char *kWebTestEmail = "alice@example.test";

class WebStandIn
{
public:
    WebStandIn();
    ~WebStandIn();
    WebStandIn(const WebStandIn &) = delete;
    WebStandIn &operator=(const WebStandIn &) = delete;

    bool running() const;
    int port() const { return port_; }
    QString base() const;
    QString bootstrapAddress() const { return base() + QStringLiteral("/cellar/cellar_commands.txt"); }
    QString resetAddress() const { return base() + QStringLiteral("/ResetIIS.aspx"); }
    static QString authorityFile();

    // Points the program's web settings at this service, with the test account.
    void configureClient() const;

    // Ends the service at once (SIGKILL), and starts it again on the same port.
    void kill();
    bool restart();

    // A switch: "bootstrap=nostatus", "httpStatus=500", "delayMs=3000&delayCommand=UPLOAD", "drop=1", ...
    bool set(const QString &query) const;
    std::vector<WebRecordedRequest> requests() const;
    // The commands posted, in order ("LOGIN", "SYNC", ...).
    QStringList commands() const;
    void clearRecord() const;
    QByteArray file(const QString &name) const;
    // A file of another account than the test account (one the program created).
    QByteArray file(const QString &name, const QString &account) const;
    bool putFile(const QString &name, const QByteArray &text) const;
    int resets() const;
    // A picture the service keeps for a wine, under "cc/id" (or "cc/searchfor") with the service's name.
    bool putPicture(const QString &key, const QString &name, const QByteArray &bytes) const;
    // Bytes of the names and values of the fields of the command posts since the record was cleared.
    qint64 receivedBytes() const;
    // The text served as the update page ("/latest_....htm"); empty gives the sample page back.
    bool putUpdatePage(const QByteArray &html) const;

private:
    bool start(int port);
    QByteArray admin(const QString &what, const QString &query = QString()) const;

    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};
