#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// A wine as a web page: a template whose "[-Field-]" placeholders take the wine's values and whose
// "[-Field Text-]" placeholders take the fields' captions.

// The template filled from the record (read, never changed). The cellar names whose field routines give
// the values; empty for the open cellar. Every value is HTML-escaped, then its "/n" and line breaks become
// "<br>"; text put into the page is never scanned again, so a value holding a placeholder comes out as
// written. A placeholder without its closing "-]" ends the filling and the rest stays as it is.
QString HtmlFillTemplate(const QString &cellarName, const TCellar &record, const QString &wineTemplate);
