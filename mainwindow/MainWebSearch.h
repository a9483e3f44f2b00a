#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The shown wine's winery on a map, a web search for the shown wine, read from the Add-Wine page record
// or the Cellar page record, whichever page is current.

// The winery's name without company words ("Winery", "Estate", "and" ...), each removed with its blanks.
QString MainSearchWineryName(const QString &winery);

// The map service's address for the record's winery; empty without a winery or without a map address.
QString MainWineryMapAddress(TCellar record);

// The search address a template gives for a record: field placeholders ("[Label]", "[-Label-]") and the
// search words ("[TESTWINE]", "TESTWINE") filled with percent-encoded values. Empty unless the result is
// an http or https address with a host.
QString MainWebSearchTemplateAddress(const QString &searchTemplate, const TCellar &record);

void MainShowWineryMap();
// Opens the web search of the current page's wine; nothing for a wine without vintage and names.
void MainWebSearchWine(const QString &searchTemplate, bool flag);
