// The CSV and TAB import: a heading line and record lines read into an in-memory cellar, every question
// answered Cancel.
#include "FuzzSupport.h"

#include "foundation/TConfirm.h"
#include "store/TListCellar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString file = fuzz::WriteInput(QStringLiteral("Fuzz.csv"), fuzz::Bytes(data, size));
    for (const char *type : {"CSV", "Tab"}) {
        TListCellar cellar;
        cellar.ImportFromFile(file, QString::fromLatin1(type), QStringLiteral("YNNNNNNNYNNY"), QString(), 0, false);
    }
    // A refusal's message starts the message watchdog; it is stopped before the process can end under it.
    TConfirmShutDown();
    return 0;
}
