/*
 * Swaps process-wide settings for the life of an object and puts them back in its destructor:
 * HOME, and the soft file size limit with its signal handler. Two helpers read and write whole
 * files as bytes.
 */
#include "TestHome.h"

#include "foundation/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome() : oldHome_(qgetenv("HOME"))
{
    qputenv("HOME", dir_.path().toLocal8Bit());
    LogSetFolder(QString());
}

TestHome::~TestHome()
{
    LogSetFolder(QString());
    qputenv("HOME", oldHome_);
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

#include <csignal>
#include <sys/resource.h>

FileSizeLimit::FileSizeLimit(long long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = (long long)limit.rlim_cur;
    // Past the limit the kernel sends SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with EFBIG instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(oldSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}
