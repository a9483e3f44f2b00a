#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The scan engine's moves between cellar files: the tag take-out searches further cellars, and whatever it
// finds there the cellar open before is open again afterwards.

// True when the name leads to the current cellar file.
bool ScanIsCurrentCellar(const QString &cellarName);
// Saves the open cellar's changes, then opens the named cellar and makes it current. False (with a log line
// saying why) when the changes could not be saved, so nothing is switched, or the cellar could not be opened.
bool ScanSwitchToCellar(const QString &cellarName);
// Opens the cellar again and makes it current when another one is open now (none: the open one is closed).
void ScanReturnToCellar(const QString &cellarName);
// ScanTaglistHasTag, telling whether the cellar had to be opened to build its list and could not be.
bool ScanTaglistHasTagOpening(const QString &cellarName, const TCellar &record, const QString &tag, bool &openFailed);
// The scan saved its own take-out to the cellar file: the tag list made before stays good (a tag gone
// from a cellar is only looked for in vain).
void ScanNoteSavedByScan(const QString &fileName);

// Remembers the current cellar and returns to it when the scope ends, on every way out.
class TScanCellarReturn
{
public:
    TScanCellarReturn();
    ~TScanCellarReturn();
    TScanCellarReturn(const TScanCellarReturn &) = delete;
    TScanCellarReturn &operator=(const TScanCellarReturn &) = delete;

private:
    QString cellar_;
};
