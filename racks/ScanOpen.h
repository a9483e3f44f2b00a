#pragma once

#include "platform/DialogService.h"

// The ways into the scan dialog: take bottles out in the mode last used, take out by wine tag, add by
// bottle barcode. The dialog itself is a form of the dialog service; the engine (racks/ScanModel.h) keeps
// what it shows while it is open.

// The mode the dialog opens in.
struct TScanOpenModel {
    int tagMode = 0;
    int addMode = 0;
    bool operator==(const TScanOpenModel &other) const = default;
};
inline constexpr platform::TFormId<TScanOpenModel> kScanForm{"TFormScan"};

// Shows the dialog in that mode; true when it closed with OK. Whatever the dialog changed of the current
// cellar and of "Max Vintages" is put back when it closes.
bool ScanOpenForm(int tagMode, int addMode);
// "Speed Barcode" picks the mode: "Tag" (also when it is empty, which stores "Tag") takes out by tag, any
// other value by bottle barcode.
bool ScanBroskLastMode();
bool ScanBroskByTag();
void ScanAddByBarcode();
