// A child for the kill test of the multi-cellar scan: opens the home cellar, takes a tagged bottle out of
// it by a scan (left unsaved), then scans a tag only the other cellar holds, so the scan saves the home
// cellar, opens the other one, takes the bottle out there, saves it and opens the home cellar again.
// While the other cellar is open each write, sync and rename step of a file counts, and so do the moments
// before and after the bottle leaves; at the chosen step it says "paused" and waits for its SIGKILL.
//
//   scan_kill_child <home cellar> <other cellar> <home tag> <other tag> <pause-step>
//
// With pause-step -1 nothing pauses and every step is told ("step n <what> <path>"), then "done".

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "racks/DoTag.h"
#include "racks/ScanModel.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

int g_step = 0;
int g_pauseStep = -1;
QString g_other;

void say(const QByteArray &text)
{
    const QByteArray line = text + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

void step(const QString &what, const QString &path)
{
    if (IOCellarFileName() != g_other) return;
    const int n = g_step++;
    if (g_pauseStep < 0) {
        say("step " + QByteArray::number(n) + ' ' + what.toUtf8() + ' ' + path.toUtf8());
        return;
    }
    if (n != g_pauseStep) return;
    say("paused");
    for (;;)
        ::pause();
}

TCellar tagRecord(const QString &tag)
{
    TCellar r = BlankCellarRecord();
    IOCellarSetFieldText(QString(), r, TFieldNumber(215), 0, tag);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    g_other = QString::fromLocal8Bit(argv[2]);
    const QString homeTag = QString::fromLocal8Bit(argv[3]);
    const QString otherTag = QString::fromLocal8Bit(argv[4]);
    g_pauseStep = std::atoi(argv[5]);

    UtilSetDefaultFolders();
    LogInit();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniCellar().BackupDirectory = UtilFolders().BackupDir;
    if (!CellarUserOpenCellar(home)) return 3;
    IniProgram().MultiCellarEnabled = QStringLiteral("Y");
    IniProgram().MultiCellars = g_other;

    // The main window's take-out as the store sees it: the tagged bottle out, the record written back.
    TScanMainHooks hooks;
    hooks.BroskABottle = [](const QString &source, const TCellar &wine, int row, int, bool) {
        step(QStringLiteral("take-out"), IOCellarFileName());
        TCellar r;
        if (!IOCellarReadRecord(source, r, row)) return false;
        TagReplaceTag(source, r, wine.CellarData.sTag, QString(), QString());
        --r.CellarData.nwQty;
        TagNormaliseBottleLists(r);
        IOCellarModifyRecord(source, r, row, BlankCellarRecord(), QString(), QString(), false);
        step(QStringLiteral("taken"), IOCellarFileName());
        return true;
    };
    TScanMainHooksSeam::Install(&hooks);

    platform::AtomicFileFaults faults;
    faults.observe = [](const QString &what, const QString &path) { step(what, path); };
    platform::SetAtomicFileFaults(faults);

    ScanBroskByTagRecord(QString(), tagRecord(homeTag), false);
    if (!ScanForm().Log.value(0).contains(QStringLiteral("Zurodoz"))) return 4;
    ScanBroskByTagRecord(QString(), tagRecord(otherTag), false);
    if (!ScanForm().Log.value(0).contains(QStringLiteral("Zurodoz"))) return 5;
    if (IOCellarFileName() != home) return 6;
    say("done");
    return 0;
}
