/*
 * Passes the store's web calls to the layer that WebCellarLayer() currently gives, so callers stay
 * the same whichever layer is installed. Which cellars count as web cellars is decided here from
 * the file name and the account settings, and the local-only layer refuses service calls with one
 * fixed reply line. Failed replies wait in a mutex-guarded list until they are taken, oldest
 * first.
 */
#include "web/WebCellar.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/ModuleState.h"

#include <QMutex>

namespace
{

// The five commas leave items 1 to 4 empty: WebReplyCode reads 98 and WebReplyMessage the text at
// item 5, which holds no comma that would split it.
const QString kNoService = QStringLiteral("98,,,,,The cellar web service is not available");

} // namespace

bool WebIsWebCellar(const QString &fileName)
{
    return WebIsWebCellarFor(fileName, IniProgram().RazIdirizAccountName, IniProgram().RazIdirizAccountPassword);
}

bool WebIsWebCellarFor(const QString &fileName, const QString &accountName, const QString &password)
{
    if (accountName.isEmpty() || password.isEmpty()) return false;
    QStringView name(fileName);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close > 0) name = name.mid(close + 1);
    }
    return name.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

QString TLocalOnlyLayer::ImmediateCellarLock(const QString &fileName)
{
    return WebIsWebCellar(fileName) ? kNoService : QString::fromLatin1(kWebReplyDone);
}

QString TLocalOnlyLayer::ImmediateForceLogout()
{
    return kNoService;
}

QString TLocalOnlyLayer::ImmediateUpload(const QString &)
{
    return kNoService;
}

QString TLocalOnlyLayer::ImmediateDownloadFile(const QString &)
{
    return kNoService;
}

QString WebImmediateCellarLock(const QString &fileName)
{
    return WebCellarLayer().ImmediateCellarLock(fileName);
}
QString WebImmediateForceLogout()
{
    return WebCellarLayer().ImmediateForceLogout();
}
QString WebImmediateUpload(const QString &fileName)
{
    return WebCellarLayer().ImmediateUpload(fileName);
}
QString WebImmediateDownloadFile(const QString &fileName)
{
    return WebCellarLayer().ImmediateDownloadFile(fileName);
}
void WebQueueUploadCellar(const QString &fileName, const QString &extra, bool flag)
{
    WebCellarLayer().QueueUploadCellar(fileName, extra, flag);
}
void WebQueueCommand(const QString &command, const QString &fileName, const QString &extra)
{
    WebCellarLayer().QueueCommand(command, fileName, extra);
}
void WebDeleteWebStamp(const QString &fileName)
{
    WebCellarLayer().DeleteWebStamp(fileName);
}
void WebAlwaysDoWebThreadTick(bool flag)
{
    WebCellarLayer().AlwaysDoWebThreadTick(flag);
}
void DoWebWaitWhileQueued()
{
    WebCellarLayer().WaitWhileQueued();
}
void DoWebLogoutOnClose()
{
    if (IniProgram().RazIdirizAccountName.isEmpty()) return;
    // Queued before the wait so that the wait covers the logout too.
    WebQueueCommand(QStringLiteral("LOGOUT"), QString(), QString());
    DoWebWaitWhileQueued();
}
void DoWebShowUpload()
{
    WebCellarLayer().ShowUpload();
}
void DoWebHideUpload()
{
    WebCellarLayer().HideUpload();
}

QString WebReplyCode(const QString &reply)
{
    return StrCSVItem(0, reply);
}
QString WebReplyMessage(const QString &reply)
{
    return StrCSVItem(5, reply);
}

namespace
{

struct TWebErrorState {
    QStringList errors;
};

// Returns a reference without locking, so webErrorLock() must be held for as long as the list is
// used.
TWebErrorState &WebErrorState()
{
    static platform::TModuleState<TWebErrorState> state("WebErrors");
    return state.get();
}

// The web thread adds while the user-interface thread takes.
QMutex &webErrorLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

void WebAddError(const QString &reply)
{
    const QMutexLocker locker(&webErrorLock());
    WebErrorState().errors.append(reply);
}

QString WebTakeFirstError()
{
    // The empty test and the removal share one lock, so no other taker can empty the list in
    // between.
    const QMutexLocker locker(&webErrorLock());
    QStringList &errors = WebErrorState().errors;
    return errors.isEmpty() ? QString() : errors.takeFirst();
}

int WebErrorCount()
{
    const QMutexLocker locker(&webErrorLock());
    return int(WebErrorState().errors.size());
}
