#include "racks/ScanOpen.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "racks/ScanModel.h"

bool ScanOpenForm(int tagMode, int addMode)
{
    ScanFormOpening();
    platform::DialogRequest request;
    request.caption = QStringLiteral("Add Wines by Scanning Barcodes");
    const auto shown = platform::RunForm(kScanForm, request, TScanOpenModel{tagMode, addMode});
    // Also after a dialog that could not be shown: the cellar and "Max Vintages" are never left changed.
    ScanFormClosed();
    return shown.result() == platform::mrOk;
}

bool ScanBroskLastMode()
{
    QString &mode = IniProgram().SpeedBarcode;
    if (mode.isEmpty()) mode = QStringLiteral("Tag");
    LogTrace(QStringLiteral("Scan last mode: ") + mode);
    if (mode == QLatin1String("Tag")) return ScanBroskByTag();
    return ScanOpenForm(0, 0);
}

bool ScanBroskByTag()
{
    return ScanOpenForm(1, 0);
}

void ScanAddByBarcode()
{
    ScanOpenForm(0, 1);
}
