#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

// The settings the web layer reads, copied on the user-interface thread so the web thread never reads
// the settings themselves.
struct TWebSettings {
    QString accountName;
    QString password;
    QString email;
    QString serviceAddress;
    QString resetAddress;
    QString resetPassword;
    QString authorityFile;
    QString supportAddress;
    QString tempDir;
    QString logDir;
    QString pcName;
};
// On the user-interface thread: read afresh (and kept for the web thread); elsewhere: the copy kept.
TWebSettings WebCurrentSettings();
bool WebOnUiThread();

// What the web lock guards: the endpoints, the login values, the last reply, the queue and the state
// of the step and of immediate commands. Shared by the protocol and the queue modules of web/ only.
struct TWebState {
    QString commandEndpoint;
    QString pageEndpoint;
    QString loginNickname;
    QString loginCheck;
    QString lastStatus;
    QString lastMessage;
    // Queue lines: command, file (the real path), extra; looked up without regard to case.
    QStringList queue;
    QString currentImmediateLine;
    QString currentCaption;
    bool stepRunning = false;
    int immediateCount = 0;
    // Lines whose failure was already reported: a retried line reports again only after a success.
    QSet<QString> reportedFailures;
    TWebSettings settings;
};
TWebState &WebState();

// The web lock: held only while the state is read or changed, never during a post or a hand-over.
QMutex &WebLockMutex();
class TWebLock
{
public:
    TWebLock() { WebLockMutex().lock(); }
    ~TWebLock() { WebLockMutex().unlock(); }
    TWebLock(const TWebLock &) = delete;
    TWebLock &operator=(const TWebLock &) = delete;
};
