// The transaction log beside a cellar: the old-layout conversion, then the log read line by line.
#include "FuzzSupport.h"

#include "store/TransactionLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString cellar = fuzz::WorkFolder() + QStringLiteral("/Fuzz.clr");
    fuzz::WriteInput(QStringLiteral("Fuzz.log"), fuzz::Bytes(data, size));
    LogConvertOldLogfile(cellar);
    LogOpenLogfile(cellar);
    const int last = LogLastLineIndex(cellar);
    for (int i = 0; i <= last && i < 1000; ++i)
        LogLineToRecord(LogGetLine(cellar, i));
    return 0;
}
