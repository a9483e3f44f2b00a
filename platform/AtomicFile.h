#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform
{

// Replaces (or creates) a file so that at every moment it is either the old file or the whole new one:
// the bytes go to a uniquely named work file in the target's folder, are flushed and synced, and the
// work file is renamed over the target. On failure the target is untouched and the work file removed.
// ownerOnly gives the file mode 0600. errorText, when given, receives the reason of a failure.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, bool ownerOnly = false,
                         QString *errorText = nullptr);

// The same replacement without syncing the work file or the folder: for a file that holds no data (a
// lock), which a crash may lose at no cost.
bool WriteFileAtomicallyUnsynced(const QString &path, const QByteArray &bytes);

// Makes the entries of a folder durable (its files renamed or created in it).
void SyncFolder(const QString &folder);

// Renames a file over another in the same file system, replacing it atomically.
bool ReplaceFile(const QString &from, const QString &to, QString *errorText = nullptr);

// Opening a writer first removes the work files that killed writers left in the target's folder
// (".<name>.XXXXXX" beside the file <name>), never those of writers still running in this process.
// The steps of WriteFileAtomically one by one, for writers that report each step: open() creates the
// work file beside the target, write() appends (all bytes or false), finish() syncs and closes it,
// commit() renames it over the target. A writer destroyed before its commit removes its work file.
class AtomicWriter
{
public:
    explicit AtomicWriter(const QString &target, bool ownerOnly = false);
    // Leaves out the fsync of the work file and of the folder.
    void setSynced(bool synced) { synced_ = synced; }
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter &) = delete;
    AtomicWriter &operator=(const AtomicWriter &) = delete;

    bool open();
    bool write(const char *data, qsizetype size);
    bool finish();
    bool commit();
    const QString &errorText() const { return error_; }
    const QString &workPath() const { return workPath_; }

private:
    bool fail();
    void discard();

    QString target_;
    bool ownerOnly_;
    QString workPath_;
    QString error_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool committed_ = false;
    bool synced_ = true;
};

// Fault injection for tests: while set, every writer fails at the step named.
struct AtomicFileFaults {
    bool failOpen = false;
    qint64 failWriteAfterBytes = -1; // a write taking the total past this many bytes fails
    bool failSync = false;
    bool failRename = false;
    // Called just before the work file is renamed over the target.
    std::function<void(const QString &workPath, const QString &target)> beforeRename;
    // Told each step as it is done: "write" (each block), "fsync file" and "rename" with the target's path,
    // "fsync folder" with its folder.
    std::function<void(const QString &step, const QString &path)> observe;
};
void SetAtomicFileFaults(const AtomicFileFaults &faults);

} // namespace platform
