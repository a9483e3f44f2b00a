/*
 * Turns the keychain library's asynchronous jobs into calls that block until an answer or a bound.
 * Write, read and remove each build a job under one service name and give it to run, which spins a
 * local event loop while the job works and copies its outcome into a result. A call that times out
 * sets a flag in module state, and later calls then fail at once.
 */
#include "web/WebSecretStore.h"

#include "foundation/Logger.h"
#include "platform/ModuleState.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace
{

const QString kService = QStringLiteral("Brosk");

struct TJobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

struct TSecretStoreState {
    // A store that let a call run out of time is not asked again this run: each ask would wait as long.
    bool silent = false;
};

TSecretStoreState &storeState()
{
    static platform::TModuleState<TSecretStoreState> s("WebSecretStore");
    return s.get();
}

// Runs one job to its end or to the bound; the job deletes itself when it ends.
TJobResult run(QKeychain::Job *job)
{
    auto result = std::make_shared<TJobResult>();
    if (storeState().silent) {
        // The job was never started, so its auto-delete cannot fire and it has to be freed here.
        delete job;
        return *result;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is the context object: once run has returned, a late answer no longer reaches this
    // lambda, whose reference to the loop would be dangling.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job *done) {
        result->finished = true;
        result->error = done->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done)) result->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(SecretStoreWaits().answerMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); its quit() then reaches a loop not yet running, and exec()
    // would sit until the timer.
    if (!result->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result->finished) {
        storeState().silent = true;
        LogTrace(QStringLiteral("WebSecretStore: no answer in time"));
    } else if (result->error != QKeychain::NoError && result->error != QKeychain::EntryNotFound) {
        LogTrace(QStringLiteral("WebSecretStore: no secret store (") + QString::number(int(result->error)) +
                 QLatin1Char(')'));
    }
    return *result;
}

} // namespace

TSecretStoreWaits &SecretStoreWaits()
{
    static platform::TModuleState<TSecretStoreWaits> waits("SecretStoreWaits");
    return waits.get();
}

bool TKeychainSecretStore::Write(const QString &key, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    const TJobResult result = run(job);
    return result.finished && result.error == QKeychain::NoError;
}

// An empty string means the store answered and has no such entry; nullopt means it gave no usable
// answer.
std::optional<QString> TKeychainSecretStore::Read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const TJobResult result = run(job);
    if (!result.finished) return std::nullopt;
    if (result.error == QKeychain::EntryNotFound) return QString();
    if (result.error != QKeychain::NoError) return std::nullopt;
    return result.text;
}

// Removing an entry that is not there counts as success.
bool TKeychainSecretStore::Remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const TJobResult result = run(job);
    return result.finished && (result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound);
}

void WebSecretStoreInstall()
{
    static TKeychainSecretStore store;
    TSecretStoreSeam::Install(&store);
}
