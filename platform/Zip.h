#pragma once

#include <QString>

namespace platform
{

// Extracts every entry of a zip archive into a folder, creating sub-folders and replacing files of the
// same name. Entries with an absolute path, a ".." part or a link are refused. The archive is first
// extracted whole into a work folder beside the target; only when that succeeded are its files moved
// into place, so a damaged or hostile archive changes nothing; a failure while moving puts back what was
// moved and the files it replaced. errorText receives the reason of a failure.
// An archive of more entries or more bytes (declared or read) than its limits is refused whole.
struct ZipLimits {
    qint64 maxEntries = 65536;
    qint64 maxTotalBytes = 1024LL * 1024 * 1024;
};
bool ZipExtractAll(const QString &zipPath, const QString &folder, QString *errorText = nullptr,
                   const ZipLimits &limits = ZipLimits());

// Writes a zip archive of the given entries (name, bytes); used to pack folders and by tests.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool isLink = false;
};
bool ZipCreate(const QString &zipPath, const QList<ZipEntry> &entries, QString *errorText = nullptr);

} // namespace platform
