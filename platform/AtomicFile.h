#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces (or creates) a file so that at every moment it is either the old file or the whole new one:
// the bytes go to a uniquely named work file in the target's folder, are flushed and synced, and the
// work file is renamed over the target. On failure the target is untouched and the work file removed.
// ownerOnly gives the file mode 0600. errorText, when given, receives the reason of a failure.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, bool ownerOnly = false,
                         QString *errorText = nullptr);

// Renames a file over another in the same file system, replacing it atomically.
bool ReplaceFile(const QString &from, const QString &to, QString *errorText = nullptr);

} // namespace platform
