// Zip archives: extracted into a folder that is emptied again for the next input.
#include "FuzzSupport.h"

#include "platform/Zip.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString zip = fuzz::WriteInput(QStringLiteral("input.zip"), fuzz::Bytes(data, size));
    const QString target = fuzz::WorkFolder() + QStringLiteral("/unzipped");
    platform::ZipExtractAll(zip, target, nullptr, platform::ZipLimits{256, 16 * 1024 * 1024});
    QDir(target).removeRecursively();
    return 0;
}
