/*
 * Fills the item list that the getters index by position.
 */
#include "web/TResponseClass.h"

#include "foundation/StrCsv.h"

void TResponse::FromCsv(const QString &sCsv)
{
    StrListFromCSV(sCsv, ThisListResponse);
}
