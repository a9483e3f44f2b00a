#pragma once

#include "web/WebCellar.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <functional>

// A web layer for store tests: replies are scripted per call kind (in order, then "0"), every call is
// recorded as "CALL file", queued commands are kept, and a download can be made to write a file.
class FakeWebCellar : public TWebCellarLayer
{
public:
    QString ImmediateCellarLock(const QString &fileName) override { return reply("LOCK", fileName); }
    QString ImmediateForceLogout() override { return reply("LOGOUT", QString()); }
    QString ImmediateUpload(const QString &fileName) override { return reply("UPLOAD", fileName); }
    QString ImmediateDownloadFile(const QString &fileName) override
    {
        const QString r = reply("DOWNLOAD", fileName);
        if (r.startsWith(QLatin1String("0,")) || r == QLatin1String("0")) {
            if (onDownload) onDownload(fileName);
        }
        return r;
    }
    void QueueUploadCellar(const QString &fileName, const QString &, bool) override
    {
        for (const char *command : {"LOCK", "UPLOAD", "UNLOCK"})
            queue << QString::fromLatin1(command) + QLatin1Char(',') + fileName + QLatin1Char(',');
    }
    void QueueCommand(const QString &command, const QString &fileName, const QString &extra) override
    {
        queue << command + QLatin1Char(',') + fileName + QLatin1Char(',') + extra;
    }
    QStringList QueuedLines() const override { return queue; }
    void DeleteWebStamp(const QString &fileName) override { calls << QStringLiteral("STAMP ") + fileName; }
    // One queued step: the first line is taken off.
    void AlwaysDoWebThreadTick(bool) override
    {
        ++ticks;
        if (onTick) onTick();
        if (!queue.isEmpty() && !stuck) queue.removeFirst();
    }
    void WaitWhileQueued() override { ++waits; }
    void ShowUpload() override { calls << QStringLiteral("SHOW"); }
    void HideUpload() override { calls << QStringLiteral("HIDE"); }

    // Replies for a call kind ("LOCK", "UPLOAD", "DOWNLOAD", "LOGOUT"), used in order.
    void script(const char *kind, const QStringList &replies) { replies_[QString::fromLatin1(kind)] = replies; }

    QStringList calls;
    QStringList queue;
    int ticks = 0;
    int waits = 0;
    bool stuck = false; // the queue never drains
    std::function<void(const QString &)> onDownload;
    std::function<void()> onTick;

private:
    QString reply(const char *kind, const QString &fileName)
    {
        const QString k = QString::fromLatin1(kind);
        calls << k + QLatin1Char(' ') + fileName;
        QStringList &list = replies_[k];
        return list.isEmpty() ? QStringLiteral("0") : list.takeFirst();
    }
    QMap<QString, QStringList> replies_;
};
