#pragma once

#include <QString>

// The life of a cellar file outside opening: the export every save goes through, closing, creating,
// deleting, removing all wines, and the wait for the web queue.

// How long closing waits for a running save or sort, and the web queue is run before a new cellar is
// made; tests shorten them.
struct TIOCellarWaits {
    int closePasses = 600;
    int closeStepMs = 100;
    int webQueuePasses = 300;
    int webQueueStepMs = 100;
};
TIOCellarWaits &IOCellarWaits();

// Writes the open cellar to the file and, for a web cellar, queues its upload and its log's. False
// (nothing queued) when the file could not be written; the writer has shown why.
bool Export(const QString &fileName, bool check);
// True when no record line lacks winery, label and variety; otherwise the first such rows are shown.
bool IOCellarCheckConsistency(bool progress);
void IOCellarQueueWebUpload(const QString &fileName);

// Saves a dirty cellar, makes the backups, removes the lock and empties the store. Refused (false,
// with a message) while a save or sort still holds the cellar after the wait: the store is never
// emptied under them.
bool IOCellarClose();

// Deletes a cellar with its log, lock and work files. Returns the name when it was refused.
QString IOCellarDeleteCellar(const QString &fileName);

// Creates a cellar from a name the user typed (".clr.clr", ".com" and "_" tidied) and opens it.
bool CellarCreateCellar(const QString &fileName);
// Creates a local or web cellar (a web cellar the service has is downloaded) and opens it.
bool Createcellar(const QString &fileName);
// Writes the empty cellar file (and a new transaction log); false when it could not be written.
bool IOCellarCreateEmptyCellar(const QString &fileName);

void CellarDeleteAllWines();

// Writes the open cellar and its log under a new name (an existing cellar of that name replaced after
// Yes); the caller makes the new name the open cellar's. False when refused or not written.
bool IOCellarSaveCellarAs(const QString &newName);
// Makes the cellar just saved under a new name the open and active one.
void IOCellarAdoptSavedName(const QString &newName);

// Runs queued web steps on this thread until the queue is empty (bounded).
void IOCellarWaitForWebQueue();

// Temp + display name + ".Taglist"; an empty name means the active cellar.
QString IOCellarTaglistFileName(const QString &name);

// The store's one-time setup: hooks installed, no cellar open, the lists empty.
void IOCellarCreateLists();
