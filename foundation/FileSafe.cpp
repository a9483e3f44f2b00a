/*
 * Saves and copies files so that a failure midway leaves the old file in place. The sectioned
 * saves meet in saveBytes, which fills a work file, keeps the old text as a "Previous " copy in
 * the Temp folder and then commits; plain text and binary saves go straight to the platform's
 * atomic writers. Copies take a similar path through a "Prewrite " file and a rename. The short
 * forms use the module's own error text and user messages, while the "Telling" forms are given a
 * callback and, for saves, an error text by their caller.
 */
#include "foundation/FileSafe.h"

#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr qsizetype kBlockSize = 32751;
constexpr unsigned long kSizeRetryMs = 100;

struct TFileSafeState {
    // Why the last safe write failed, in the system's words.
    QString lastSaveError;
};

TFileSafeState &FileSafeState()
{
    static platform::TModuleState<TFileSafeState> state("FileSafe");
    return state.get();
}

// lastError receives the reason: the module's last save error, or the caller's own on another thread.
void traceFailure(const QString &step, const QString &fileName, QString &lastError, const QString &why = QString())
{
    lastError = why.isEmpty() ? QStringLiteral("the file could not be written") : why;
    LogTrace(QStringLiteral("Write ") + step + QStringLiteral(" not OK - ") + fileName + QStringLiteral(" (") +
             lastError + QLatin1Char(')'));
}

void fileSafeTellUser(const QString &text)
{
    ConfirmMsgText(text);
}

QString fileSafeCopy(const QString &source, const QString &target, bool report, const TFileTell &tell);

// The old file as the "Previous " copy: a second name for the same bytes (the save then replaces the
// file by a rename, which leaves them alone), or a copy where the file system has no hard links.
bool keepPrevious(const QString &fileName, const QString &previous, const TFileTell &tell)
{
    // link() refuses an existing target, so saveBytes has to delete the older "Previous " copy
    // first. It also fails when the two folders are on different file systems, and then the bytes
    // are copied.
    if (::link(QFile::encodeName(fileName).constData(), QFile::encodeName(previous).constData()) == 0) return true;
    return !fileSafeCopy(fileName, previous, false, tell).isEmpty();
}

// Writes the bytes over fileName through a work file beside it, keeping the old text as "Previous "
// in the Temp folder.
bool saveBytes(const QString &fileName, const QByteArray &bytes, int lineCount, const QString &tempDir,
               QString &lastError, const TFileTell &tell)
{
    LogTrace(QStringLiteral("Write ") + fileName);
    lastError.clear();
    const QFileInfo target(fileName);
    if (fileName.isEmpty() || !target.absoluteDir().exists()) {
        traceFailure(QStringLiteral("Assign"), fileName, lastError, QStringLiteral("its folder does not exist"));
        return false;
    }
    if (target.isDir()) {
        traceFailure(QStringLiteral("Assign"), fileName, lastError,
                     QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    platform::AtomicWriter writer(fileName);
    if (!writer.open()) {
        traceFailure(QStringLiteral("Rewrite"), fileName, lastError, writer.errorText());
        return false;
    }
    const QString lines = QString::number(lineCount - 1);
    // 70000 bytes go out as 32751, 32751 and 4498. Empty content skips the loop and still goes on
    // to finish and commit.
    for (qsizetype offset = 0; offset < bytes.size(); offset += kBlockSize) {
        const qsizetype size = std::min(kBlockSize, bytes.size() - offset);
        if (!writer.write(bytes.constData() + offset, size)) {
            lastError = writer.errorText();
            const bool fullBlock = size == kBlockSize;
            LogTrace((fullBlock ? QStringLiteral("Write Blockwrite not OK ... (")
                                : QStringLiteral("Write Blockwrite not OK - (")) +
                     lines + QStringLiteral(") -") + fileName);
            return false;
        }
    }
    // The new text is completely written before the previous copy is touched, so a write that
    // fails costs neither the file nor its older copy.
    if (!writer.finish()) {
        traceFailure(QStringLiteral("Closefile"), fileName, lastError, writer.errorText());
        return false;
    }
    // tempDir is joined without a separator and must therefore end with one. An empty tempDir
    // skips the whole step, and the save then keeps no older text.
    if (!tempDir.isEmpty()) {
        const QString previous = tempDir + QStringLiteral("Previous ") + target.fileName();
        // A copy a killed save left half made; one that cannot be removed leaves Temp unfit for the copy.
        const QString leftover = tempDir + QStringLiteral("Prewrite Previous ") + target.fileName();
        FileDeleteIfExists(leftover);
        FileDeleteIfExists(previous);
        // A file saved for the first time has no old text to keep, so a missing target is no
        // failure.
        if (QFileInfo::exists(leftover) || (target.exists() && !keepPrevious(fileName, previous, tell))) {
            traceFailure(QStringLiteral("Rename to Previous"), fileName, lastError,
                         QStringLiteral("the previous copy could not be kept in ") + tempDir);
            return false;
        }
    }
    // Must come after keepPrevious: the commit gives the name fileName to the new bytes, while the
    // hard link still leads to the old ones.
    if (!writer.commit()) {
        traceFailure(QStringLiteral("Write Prewrite"), fileName, lastError, writer.errorText());
        traceFailure(QStringLiteral("Rename Prewrite"), fileName, lastError, writer.errorText());
        return false;
    }
    return true;
}

// Binds the save to the module's Temp folder, error text and user messages. Code that must not
// share these, such as another thread, uses the long form.
bool saveBytes(const QString &fileName, const QByteArray &bytes, int lineCount)
{
    return saveBytes(fileName, bytes, lineCount, UtilFolders().TempDir, FileSafeState().lastSaveError,
                     fileSafeTellUser);
}

void reportCannotSave(const QString &fileName)
{
    const QString text = QStringLiteral("Cannot save ") + fileName;
    LogTrace(text);
    ErrorShowMessage(0, text);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

} // namespace

// Set by the saves that go through the short saveBytes, and empty after one that succeeds.
// FileSaveText, FileSaveHexAsBinary and the "Telling" save leave it as it was.
QString FileLastSaveError()
{
    return FileSafeState().lastSaveError;
}

bool Str8ListsSaveToFile(const QString &fileName, const QList<TStrListSection> &sections, const QString &textHeader,
                         const QString &text)
{
    int lineCount = 0;
    const QByteArray bytes = StrListFileBytes(sections, textHeader, text, true, &lineCount);
    return saveBytes(fileName, bytes, lineCount);
}

bool FileSaveSectionedBytes(const QString &fileName, const QByteArray &bytes, int lineCount)
{
    return saveBytes(fileName, bytes, lineCount);
}

bool FileSaveSectionedBytesTelling(const QString &fileName, const QByteArray &bytes, int lineCount,
                                   const QString &tempDir, QString &why, const TFileTell &tell)
{
    return saveBytes(fileName, bytes, lineCount, tempDir, why, tell);
}

bool Str8ListSaveToFile(const QString &fileName, const QString &header, const QStringList &list)
{
    int lineCount = 0;
    const QByteArray bytes = StrListFileBytes({{header, &list}}, QString(), QString(), false, &lineCount);
    return saveBytes(fileName, bytes, lineCount);
}

bool FileSaveText(const QString &fileName, const QString &text, bool synced)
{
    QString body = text;
    // A text without a carriage return gets a line end: "abc" is stored as "abc" plus CR LF. One
    // that holds a carriage return anywhere is written as it is, and an empty text stays empty.
    if (!body.isEmpty() && !body.contains(QLatin1Char('\r'))) body += QLatin1String("\r\n");
    if (synced ? platform::WriteFileAtomically(fileName, body.toUtf8())
               : platform::WriteFileAtomicallyUnsynced(fileName, body.toUtf8()))
        return true;
    reportCannotSave(fileName);
    return false;
}

bool FileSaveHexAsBinary(const QString &fileName, const QString &hexText)
{
    // Without hex text there is nothing to save: the caller gets false, but the user sees no
    // message.
    if (hexText.isEmpty()) return false;
    QByteArray bytes;
    bool valid = hexText.size() % 2 == 0;
    // "0A1f" becomes the bytes 10 and 31. An odd length fails before the loop, and the first bad
    // digit ends it; in both cases nothing is written.
    for (qsizetype i = 0; valid && i + 1 < hexText.size(); i += 2) {
        const int high = hexDigit(hexText.at(i));
        const int low = hexDigit(hexText.at(i + 1));
        valid = high >= 0 && low >= 0;
        bytes += char(high * 16 + low);
    }
    if (!valid) LogTrace(QStringLiteral("FileSaveHexAsBinary: not hexadecimal pairs - ") + fileName);
    if (valid && platform::WriteFileAtomically(fileName, bytes)) return true;
    reportCannotSave(fileName);
    return false;
}

// Gives no result; a caller that depends on the file being gone has to look again, as saveBytes
// does for its leftover.
void FileDeleteIfExists(const QString &fileName)
{
    if (!fileName.isEmpty() && QFile::exists(fileName)) QFile::remove(fileName);
}

qint64 FileSizeOf(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat info;
        if (::stat(path.constData(), &info) == 0) return qint64(info.st_size);
        // A missing file or folder is a definite answer and returns at once. The second failure
        // also gives up, so the calling thread sleeps at most once.
        if (errno == ENOENT || errno == ENOTDIR || attempt == 1) return -1;
        // Any other failure of the look-up is tried once more after a moment.
        QThread::msleep(kSizeRetryMs);
    }
    return -1;
}

bool FileExistsNonEmpty(const QString &fileName)
{
    const qint64 size = FileSizeOf(fileName);
    if (size < 0) return false;
    // The question has a side effect: a file of zero length is deleted, so callers must not ask
    // about one they want to keep. A failed look-up has already returned above and deletes
    // nothing.
    if (size == 0) {
        QFile::remove(fileName);
        return false;
    }
    return true;
}

namespace
{

QString fileSafeCopy(const QString &source, const QString &target, bool report, const TFileTell &tell)
{
    const bool isArchive = source.contains(QLatin1String(".zip"), Qt::CaseInsensitive);
    // Archive copies report every step to the user.
    const auto stepReport = [isArchive, &tell](const QString &text) {
        if (isArchive) tell(text);
    };
    const QFileInfo targetInfo(target);
    QString folder = targetInfo.path();
    if (!QFileInfo(folder).isDir()) {
        folder = target.contains(QLatin1String(".csv"), Qt::CaseInsensitive) ? UtilFolders().BackupDir
                                                                             : UtilFolders().DataDir;
        UtilForceFolder(folder);
    }
    QString work = folder + QStringLiteral("/Prewrite ") + targetInfo.fileName();
    // A folder path that ends in a slash would otherwise give a double one, which would spoil the
    // comparison with source below.
    work.replace(QLatin1String("//"), QLatin1String("/"));
    // When the source itself is the "Prewrite " file of this target, the work file needs another
    // name; otherwise the clean-up below would delete the source. Copying "/d/Prewrite a.txt" to
    // "/d/a.txt" works through "/d/Pre write a.txt".
    if (work.compare(source, Qt::CaseInsensitive) == 0) {
        work = folder + QStringLiteral("/Pre write ") + targetInfo.fileName();
        work.replace(QLatin1String("//"), QLatin1String("/"));
    }

    // Nothing is deleted for a copy that cannot happen.
    if (!QFile::exists(source)) {
        // A missing source is silent unless the caller asked for a report or an archive is copied;
        // the empty result is the sign in either case.
        if (report || isArchive) {
            LogTraceMarked(QStringLiteral("  IOCellarCopyFile from ") + source + QStringLiteral(" to ") + target);
            tell(QStringLiteral("Cannot read ") + source);
        }
        return QString();
    }
    if (QFile::exists(work)) {
        QFile::remove(work);
        if (QFile::exists(work)) tell(QStringLiteral("Cannot delete ") + work);
    }
    if (!UtilFileCopy(source, work)) {
        stepReport(source + QStringLiteral(" NOT copied to ") + work);
        QFile::remove(work);
        return QString();
    }
    stepReport(source + QStringLiteral(" copied to ") + work);
    if (QFile::exists(source)) stepReport(source + QStringLiteral(" exists"));
    stepReport(QStringLiteral("About to rename ") + work + QStringLiteral(" to ") + target);
    // The rename replaces the target in one step: it is never missing or half-written.
    if (!platform::ReplaceFile(work, target)) {
        stepReport(work + QStringLiteral(" still exists after rename"));
        QFile::remove(work);
    } else {
        stepReport(QStringLiteral("Renamed to ") + target);
    }
    return QFile::exists(target) ? target : QString();
}

} // namespace

QString IOCellarCopyFile(const QString &source, const QString &target, bool report)
{
    return fileSafeCopy(source, target, report, fileSafeTellUser);
}

// For callers that bring their own way of telling, so that no message has to go through
// fileSafeTellUser.
QString IOCellarCopyFileTelling(const QString &source, const QString &target, bool report, const TFileTell &tell)
{
    return fileSafeCopy(source, target, report, tell);
}
