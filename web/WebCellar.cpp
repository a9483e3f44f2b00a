#include "web/WebCellar.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"

namespace
{

const QString kNoService = QStringLiteral("98,,,,,The cellar web service is not available");

// Until the web layer is installed: local cellars are served, web cellars are unreachable and nothing
// is queued (no thread would ever send it).
class TLocalOnlyLayer : public TWebCellarLayer
{
public:
    QString ImmediateCellarLock(const QString &fileName) override
    {
        return WebIsWebCellar(fileName) ? kNoService : QString::fromLatin1(kWebReplyDone);
    }
    QString ImmediateForceLogout() override { return kNoService; }
    QString ImmediateUpload(const QString &) override { return kNoService; }
    QString ImmediateDownloadFile(const QString &) override { return kNoService; }
    void QueueUploadCellar(const QString &, const QString &, bool) override {}
    void QueueCommand(const QString &, const QString &, const QString &) override {}
    QStringList QueuedLines() const override { return {}; }
    void DeleteWebStamp(const QString &) override {}
    void AlwaysDoWebThreadTick(bool) override {}
    void WaitWhileQueued() override {}
    void ShowUpload() override {}
    void HideUpload() override {}
};

TLocalOnlyLayer &localOnly()
{
    static TLocalOnlyLayer layer;
    return layer;
}

TWebCellarLayer *installed = nullptr;

} // namespace

bool WebIsWebCellar(const QString &fileName)
{
    if (IniProgram().RazIdirizAccountName.isEmpty() || IniProgram().RazIdirizAccountPassword.isEmpty()) return false;
    QStringView name(fileName);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close > 0) name = name.mid(close + 1);
    }
    return name.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

TWebCellarLayer &WebCellarLayer()
{
    return installed ? *installed : localOnly();
}
void WebSetCellarLayer(TWebCellarLayer *layer)
{
    installed = layer;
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
