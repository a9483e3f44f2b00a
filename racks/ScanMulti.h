#pragma once

#include "platform/DialogService.h"

#include <QString>

#include <array>

// The set-up of the tag scan's search of further cellars: up to four cellar files, searched in order when a
// scanned tag is not in the open cellar, and whether that search is on. Kept in the [Program] settings
// "Multi Cellars" (comma text of four items, empty items allowed) and "Multi Cellar Enabled" ("Y" or "N").

inline constexpr int kScanMultiCellarCount = 4;

// What the set-up dialog's box and four edits hold.
struct TScanMultiModel {
    bool enabled = false;
    std::array<QString, kScanMultiCellarCount> cellars;
    bool operator==(const TScanMultiModel &other) const = default;
};
inline constexpr platform::TFormId<TScanMultiModel> kScanMultiForm{"TScanMultiDialog"};

// The dialog's model as it opens, from the two settings.
TScanMultiModel ScanMultiModel();
// Shows the dialog; OK stores the box and each edit into its item of the settings, Cancel changes nothing.
void ScanMultiSetup();
// The file choice for one edit: the chosen cellar's full path, or the edit's text unchanged when nothing
// was chosen or the chosen file does not exist.
QString ScanMultiBrowse(const QString &edit);
