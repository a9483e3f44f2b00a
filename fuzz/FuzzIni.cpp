// Brosk.ini: the ini document and the one pass that reads every setting from it.
#include "FuzzSupport.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QByteArray bytes = fuzz::Bytes(data, size);
    platform::IniFile ini;
    ini.LoadFromText(QString::fromUtf8(bytes));
    // Each value goes through the stored-password check whatever its key, so the check meets
    // arbitrary text.
    for (const QString &section : ini.Sections())
        for (const QString &key : ini.Keys(section))
            IniPasswordIsStoredForm(ini.ReadString(section, key));
    const QString file = fuzz::WriteInput(QStringLiteral("Brosk.ini"), bytes);
    // Set again for each input, after StartInput has reset the module state; the settings pass
    // below then reads the file just written.
    IniState().IniFileExists = true;
    IniState().IniConfigPath = file;
    IniReadWriteIniFile(file, file);
    return 0;
}
