#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// Moving and copying wines from the open cellar into another cellar file: one bottle, all bottles of a
// record, or whole records. The store's record operations open the cellar each call names, so a transfer
// closes the source, writes into the target and opens the source again to take the bottles out.

// What one transfer carries, in the order the callers hand it over.
struct TCellarTransfer {
    QString target;
    QString source; // empty: the current cellar file
    TWineFilter wine;
    TCellar record = BlankCellarRecord(); // used as the source record only when its id equals the row
    bool moveRecord = false;              // a different wine of the same name in the target then becomes its own record
    float price = 0.0f;
    int row = 0;
    QString notes1;
    QString notes2;
    QString wineryDetails;
    int quantity = 0;
    int bottlesPerCase = 0;
    QString tag;
    QString location;
    QString bottleSize;
    QString purchased;
    int takeOut = 1; // 1: the bottles leave the source; 0: copied
};

// Whether two names lead to the same cellar file, decided on the canonical paths (a name without folder
// lies in the cellar folder).
bool IOCellarSameCellarFile(const QString &a, const QString &b);

// The transfer itself. The result receives the target's record of the same wine when one was found. True
// when the target took the wine (the source has then been updated).
bool CellarTransfer(const TCellarTransfer &transfer, TCellar &result);
// The source side of a transfer: the bottles taken out of the source (or, for a copy, only the status).
void CellarTransferUpdateSource(const TCellarTransfer &transfer);
// Moves every named record (allRecords) or every named record with stock 0 into the target. The source
// loses exactly the rows that were moved, and none when the target could not take them all.
void CellarTransferRecords(const QString &target, bool allRecords);

// The commands: each asks for the target cellar first and does nothing when that is cancelled.
void CellarTransferBottles();
// Returns the chosen target, empty when cancelled.
QString CellarTransferMoveRecord(int row, int takeOut);
void CellarTransferZeroStockWines();
void CellarTransferAllWines();
// Adds a copy of the record at the row with stock 0 to the target; true when the source was reopened.
bool CellarTransferCopyWineDetails(int row);
