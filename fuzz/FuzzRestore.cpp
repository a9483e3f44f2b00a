// Backup restore: the check of the whole backup, the scan the restore dialog is made from, and the
// restore of the wines and sections (never the configuration) into an in-memory cellar.
#include "FuzzSupport.h"

#include "foundation/TConfirm.h"
#include "store/Restore.h"
#include "store/TListCellar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString file = fuzz::WriteInput(QStringLiteral("Backup of Fuzz.csv"), fuzz::Bytes(data, size));
    RestoreCheckBackup(file);
    int count = 0;
    RestoreDialogModel(file, count);
    RestoreCountRecords(file);
    TListCellar cellar;
    cellar.ImportFromFile(file, QStringLiteral("RestoreCSV"), QStringLiteral("YYYYYYYNYNN"), QString(), 0, false);
    // A refusal's message starts the message watchdog; it is stopped before the process can end under it.
    TConfirmShutDown();
    return 0;
}
