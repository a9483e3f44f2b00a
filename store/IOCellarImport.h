#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The store's import and restore command: the open cellar becomes an in-memory cellar (with its pending
// record), the file is imported into it with the items chosen ("Y" or "N" per item, see TListCellar's
// ImportFromFile), and its lines become the open cellar's, which is then saved. False when the file was
// not usable; the open cellar keeps every wine it had.
bool IOCellarImportViaListCellar(const QString &fileName, TCellar &record, const QString &fileType,
                                 const QString &itemsToRestore, const QString &passwords, int expectedRecords);
