/*
 * Keeps one process-wide setup for the fuzz targets and renews the program state for each input.
 * StartInput builds that setup on its first call, then resets the modules and installs the dialogs
 * and clock. WriteInput stores bytes in the temporary work folder.
 */
#include "FuzzSupport.h"

#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/ModuleState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz
{
namespace
{

class CancelDialogs : public platform::DialogService
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &) override { return {}; }
};

char gProgramName[] = "brosk_fuzz";
char *gArgv[] = {gProgramName, nullptr};
// QCoreApplication keeps references to argc and argv, so both must outlive it.
int gArgc = 1;

struct Process {
    Process()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QDir().mkpath(home.path() + QStringLiteral("/work"));
    }
    QCoreApplication app{gArgc, gArgv};
    QTemporaryDir home;
    CancelDialogs dialogs;
    platform::FixedClock clock{QDateTime(QDate(2021, 6, 5), QTime(10, 0))};
};

Process &process()
{
    static Process p;
    return p;
}

} // namespace

void StartInput()
{
    Process &p = process();
    platform::ResetAllModules();
    platform::TDialogSeam::Install(&p.dialogs);
    platform::TClockSeam::Install(&p.clock);
    UtilSetDefaultFolders();
}

QString WorkFolder()
{
    return process().home.path() + QStringLiteral("/work");
}

QString WriteInput(const QString &name, const QByteArray &bytes)
{
    const QString path = WorkFolder() + QLatin1Char('/') + name;
    QFile f(path);
    // Truncating keeps the tail of a longer earlier input out of this one. The path is returned
    // even when the open fails.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

} // namespace fuzz
