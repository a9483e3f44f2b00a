#pragma once

#include <QString>

// Safe file writing and copying.

// Writes the text to a file (created or replaced atomically), followed by CR LF when the text is not
// empty and holds no CR. Shows "Cannot save " + name on failure. Returns whether it was written.
bool FileSaveText(const QString &fileName, const QString &text);
