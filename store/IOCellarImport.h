#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The store's import and restore command: the open cellar (its pending record written first) becomes an
// in-memory cellar, the file is imported into it with the items chosen ("Y" or "N" per item, see
// TListCellar's ImportFromFile), and its lines become the open cellar's, which is then saved. False when no
// writable cellar is open or the file was not usable; the open cellar is then unchanged. With replaceWines
// the file's wines take the place of the open cellar's (and the transaction log starts anew), only when
// the import succeeded.
bool IOCellarImportViaListCellar(const QString &fileName, TCellar &record, const QString &fileType,
                                 const QString &itemsToRestore, const QString &passwords, int expectedRecords,
                                 bool replaceWines = false);
