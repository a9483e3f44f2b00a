// A child for the kill test: opens a cellar and saves it in a loop, one change of record 1's stock per
// save, and says on stdout what it did. At the chosen step of one save it says "paused" and waits for
// the SIGKILL its parent sends.
//
//   store_save_loop <cellar> <saves> <pause-save> <pause-step>
//
// Steps of a save: 0 before it starts, then one per write, sync and rename step of its files, and last
// the moment after it returned but before it is acknowledged. With pause-step -1 nothing pauses and the
// steps of the pause-save are counted ("steps n").

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

int g_step = 0;
int g_pauseStep = -1;
bool g_inPauseSave = false;

void say(const QByteArray &text)
{
    const QByteArray line = text + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

void step()
{
    if (!g_inPauseSave) return;
    if (g_step++ != g_pauseStep) return;
    say("paused");
    for (;;)
        ::pause();
}

int stockOfRecordOne()
{
    TCellar record;
    IOCellarReadRecord(QString(), record, 1);
    return IOCellarGetFieldText(QString(), record, 180_fn, 0).toInt();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    const QString cellar = QString::fromLocal8Bit(argv[1]);
    const int saves = std::atoi(argv[2]);
    const int pauseSave = std::atoi(argv[3]);
    g_pauseStep = std::atoi(argv[4]);

    UtilSetDefaultFolders();
    LogInit();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniCellar().BackupDirectory = UtilFolders().BackupDir;
    if (!CellarUserOpenCellar(cellar)) return 3;

    platform::AtomicFileFaults faults;
    faults.observe = [](const QString &, const QString &) { step(); };
    platform::SetAtomicFileFaults(faults);

    for (int save = 1; save <= saves; ++save) {
        TCellar before;
        IOCellarReadRecord(QString(), before, 1);
        TCellar after = before;
        const int stock = stockOfRecordOne() + 1;
        IOCellarSetFieldText(QString(), after, 180_fn, 0, QString::number(stock));
        LogSetBeforeRecord(before);
        IOCellarWriteRecord(QString(), after, 1, true, true);
        // Today: the open trims log lines older than the months the settings keep.
        LogSetAfterRecord(QString(), after, StrDate(platform::Today()));

        g_inPauseSave = save == pauseSave;
        g_step = 0;
        step();
        IOCellarSaveIfDirty(false);
        step();
        g_inPauseSave = false;
        if (IOCellarIsDirty()) return 4;
        say("saved " + QByteArray::number(stock));
        if (save == pauseSave) say("steps " + QByteArray::number(g_step));
    }
    return 0;
}
