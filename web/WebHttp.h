#pragma once

#include <QString>

// Fetches an address into a file ("TempWeb.txt" in the Temp folder when no file is given).
// Only https addresses are fetched, with certificate and host checks. On failure the file is deleted.
// Never raises; returns whether the file was written.
bool WebHttpGetToFile(const QString &address, const QString &file);
