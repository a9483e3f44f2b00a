#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The web queue and the web thread. Queued commands ("SYNC", "LOCK", "UPLOAD", "UNLOCK", "CLOSE",
// "DELETE", "LOGOUT") run on the web thread, one per tick; immediate commands run on the
// user-interface thread, which waits for their reply. One step runs at a time on either thread, and no
// step starts while an immediate command runs. What a step needs of the store the web thread hands to
// the user-interface thread and waits for; every wait of the user-interface thread runs that work.

bool WebHasLoginDetails();
// Trimmed, with "www. " and "www.%20" turned into "www.".
QString WebNormaliseCellarName(const QString &name);
// "COMMAND,file,extra": the command upper-cased, the file normalised; the file keeps its case, since the
// step opens it, and lines are compared without regard to case.
QString WebMakeQueueLine(const QString &command, const QString &file, const QString &extra);
void WebQueueAppendLine(const QString &line);
// Empties the queue; a "LOCK" whose "UNLOCK" goes with it gives the store's guard back.
void WebClearQueue();
QStringList WebQueuedLines();

QString WebProcessWebServerTick(const QString &line);
void WebThreadTick();
void WebStartThread();
void WebStopThread(bool wait);
bool WebThreadRunning();
bool WebStepRunning();
int WebImmediateCount();

// Runs on the user-interface thread: at once when called there, else handed over and waited for.
void WebHandOver(const std::function<void()> &work);
// Runs the work handed over so far (user-interface thread only).
void WebRunHandedOverWork();
// Whether the queue's "LOCK" holds the store's save-or-sort guard now.
bool WebQueueHoldsStoreGuard();

QString WebImmediate(const QString &command, const QString &file, const QString &webFileName);
// WebImmediateForceLogout and WebImmediateUpload are the web cellar layer's (web/WebCellar.h).
QString WebImmediateLogin();
QString WebImmediateSimpleLock(const QString &file);
QString WebImmediateDelete(const QString &file);
QString WebImmediateCellarList();
QString WebImmediateNewUser(const QString &name, const QString &password, const QString &email);
QString WebImmediateNewEmail(const QString &address);
QString WebImmediateResendPassword(const QString &name, const QString &address);

// Waits until the queue is empty, running steps when no web thread does. Bounded: at the bound the
// lines left are traced and dropped and running posts end; ends early when the program terminates.
void WebWaitWhileQueued();

// How long the web layer waits: the thread's tick and the wait for the queue at close.
struct TWebWaits {
    int tickMs = 100;
    int closeWaitMs = 90000;
};
TWebWaits &WebWaits();

// The web layer's start (installs it as the store's web cellar layer) and end (the thread stopped, the
// queue dropped, the store's guard given back, the endpoints forgotten).
void WebInit();
void WebFinal();
