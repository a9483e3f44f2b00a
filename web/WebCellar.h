#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>

// What the cellar store asks of the web layer: which names are web cellars, the immediate lock,
// upload and download calls made on the user-interface thread, and the command queue that the web
// thread works through. The web layer installs its implementation; until then every cellar is local.

// Replies are comma lines: item 0 the code, item 5 the message ("98,,,,,<message>" for failures made
// on this side).
inline constexpr const char *kWebReplyDone = "0";
inline constexpr const char *kWebReplyNotOnService = "7";
inline constexpr const char *kWebReplyLockedByOther = "8";
inline constexpr const char *kWebReplyOtherSession = "15";
inline constexpr const char *kWebReplyUnreachable = "98";

// The one test of which cellars live on the web service (open, lock, queue and save all ask it): a
// file whose name, after an optional "[...]" prefix, starts with "www." while the account's name and
// password are set.
bool WebIsWebCellar(const QString &fileName);
// The same test with the account's name and password given (the web thread's copy of the settings).
bool WebIsWebCellarFor(const QString &fileName, const QString &accountName, const QString &password);

class TWebCellarLayer
{
public:
    virtual ~TWebCellarLayer() = default;
    // Locks the cellar on the service; a local cellar gets "0".
    virtual QString ImmediateCellarLock(const QString &fileName) = 0;
    // Empties the queue and logs the other session out.
    virtual QString ImmediateForceLogout() = 0;
    virtual QString ImmediateUpload(const QString &fileName) = 0;
    virtual QString ImmediateDownloadFile(const QString &fileName) = 0;
    // Queues "LOCK", "UPLOAD", "UNLOCK" for the file.
    virtual void QueueUploadCellar(const QString &fileName, const QString &extra, bool flag) = 0;
    // Queues one "CMD,file,extra" line.
    virtual void QueueCommand(const QString &command, const QString &fileName, const QString &extra) = 0;
    virtual QStringList QueuedLines() const = 0;
    virtual void DeleteWebStamp(const QString &fileName) = 0;
    // Runs one queued step on the calling thread.
    virtual void AlwaysDoWebThreadTick(bool flag) = 0;
    // Waits until the queue is empty (bounded; ends early when the program terminates).
    virtual void WaitWhileQueued() = 0;
    virtual void ShowUpload() = 0;
    virtual void HideUpload() = 0;
};

// Until the web layer is installed: local cellars are served, web cellars are unreachable and nothing
// is queued (no thread would ever send it).
class TLocalOnlyLayer : public TWebCellarLayer
{
public:
    QString ImmediateCellarLock(const QString &fileName) override;
    QString ImmediateForceLogout() override;
    QString ImmediateUpload(const QString &fileName) override;
    QString ImmediateDownloadFile(const QString &fileName) override;
    void QueueUploadCellar(const QString &, const QString &, bool) override {}
    void QueueCommand(const QString &, const QString &, const QString &) override {}
    QStringList QueuedLines() const override { return {}; }
    void DeleteWebStamp(const QString &) override {}
    void AlwaysDoWebThreadTick(bool) override {}
    void WaitWhileQueued() override {}
    void ShowUpload() override {}
    void HideUpload() override {}
};

// Filled by the web layer's start (WebInit, web/WebQueue.h) with its queue and thread; store tests install a
// fake service.
using TWebCellarSeam = platform::TSeam<TWebCellarLayer, TLocalOnlyLayer>;

inline TWebCellarLayer &WebCellarLayer()
{
    return TWebCellarSeam::Get();
}

// The calls by the names the store uses.
QString WebImmediateCellarLock(const QString &fileName);
QString WebImmediateForceLogout();
QString WebImmediateUpload(const QString &fileName);
QString WebImmediateDownloadFile(const QString &fileName);
void WebQueueUploadCellar(const QString &fileName, const QString &extra, bool flag);
void WebQueueCommand(const QString &command, const QString &fileName, const QString &extra);
void WebDeleteWebStamp(const QString &fileName);
void WebAlwaysDoWebThreadTick(bool flag);
void DoWebWaitWhileQueued();
// The end of a run: while an account is logged in, its logout is queued behind the pending work and the
// queue is waited for.
void DoWebLogoutOnClose();
void DoWebShowUpload();
void DoWebHideUpload();

// Item 0 (the code) and item 5 (the message or user) of a reply.
QString WebReplyCode(const QString &reply);
QString WebReplyMessage(const QString &reply);

// The failed web replies not yet shown, oldest first: the web layer adds one per failure (from any thread),
// the store's one-second tick takes one at a time.
void WebAddError(const QString &reply);
QString WebTakeFirstError();
int WebErrorCount();
