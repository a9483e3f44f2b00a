// Cellar files and their backups: the whole file, then the header alone.
#include "FuzzSupport.h"

#include "store/IOCellarFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString file = fuzz::WriteInput(QStringLiteral("Fuzz.clr"), fuzz::Bytes(data, size));
    TCellarFile cellar;
    IOCellarReadCellarFile(file, cellar);
    TCellarFileHeader header;
    IOCellarReadCellarHeader(file, header);
    return 0;
}
