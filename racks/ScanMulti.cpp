/*
 * Fills the set-up dialog from two program settings and writes the dialog's answers back. A single
 * copy of the settings text takes all four edits in turn before it is stored, so items beyond the
 * fourth stay as they were.
 */
#include "racks/ScanMulti.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"

#include <QFileInfo>

TScanMultiModel ScanMultiModel()
{
    TScanMultiModel model;
    model.enabled = IniProgram().MultiCellarEnabled == QLatin1String("Y");
    for (int i = 0; i < kScanMultiCellarCount; ++i)
        model.cellars[i] = StrCSVItem(i, IniProgram().MultiCellars);
    return model;
}

void ScanMultiSetup()
{
    platform::DialogRequest request;
    request.caption = QStringLiteral("Dialog");
    const auto shown = platform::RunForm(kScanMultiForm, request, ScanMultiModel());
    if (shown.result() != platform::mrOk) return;
    // Each edit replaces its own item, so the items keep their places even when the first ones are empty.
    QString cellars = IniProgram().MultiCellars;
    for (int i = 0; i < kScanMultiCellarCount; ++i)
        cellars = StrCSVSetItem(shown.payload.cellars[i], i, cellars);
    IniProgram().MultiCellars = cellars;
    // The setting is compared with exactly "Y" when it is read, here and in the tag scan, so other
    // text counts as off.
    IniProgram().MultiCellarEnabled = shown.payload.enabled ? QStringLiteral("Y") : QStringLiteral("N");
    LogTrace(QStringLiteral("Multi Cellars: ") + cellars);
}

QString ScanMultiBrowse(const QString &edit)
{
    // The file dialog opens in the data folder with the alternate cellar's name proposed, not the
    // edit's present text.
    const QString chosen =
        UtilOpenFileName(QStringLiteral("Search wines from Cellar ..."), UtilFolders().DataDir, QStringLiteral("clr"),
                         QStringLiteral("Cellar (*.clr)|*.clr"), QFileInfo(IniProgram().AlternateCellar).fileName());
    if (chosen.isEmpty() || !QFileInfo::exists(chosen)) return edit;
    return QFileInfo(chosen).absoluteFilePath();
}
