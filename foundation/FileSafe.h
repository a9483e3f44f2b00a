#pragma once

#include "foundation/StrListFile.h"

#include <QString>
#include <QStringList>

#include <functional>

// Safe file writing and copying. A target is replaced in one step (a synced work file in its folder is
// renamed over it), so it is never missing or half-written; its old text is kept as "Previous " + name
// in the Temp folder. Every failed step is traced "Write ... not OK - " with the file name.

// Writes the sections, each closed by "EOF", and the trailing (textHeader, text) section; sections
// without a list are skipped. True when every step succeeded.
bool Str8ListsSaveToFile(const QString &fileName, const QList<TStrListSection> &sections,
                         const QString &textHeader = QString(), const QString &text = QString());
// Bytes already in the sectioned file's form (lineCount lines), written the same safe way.
bool FileSaveSectionedBytes(const QString &fileName, const QByteArray &bytes, int lineCount);
// Why the last safe write failed, in the system's words ("No space left on device"); empty after a success.
QString FileLastSaveError();

// Where a message for the user goes: ConfirmMsgText on the user-interface thread; a writer on another
// thread keeps its messages and hands them over.
using TFileTell = std::function<void(const QString &text)>;
// The same safe write for a thread other than the user interface's: the Temp folder of the "Previous " copy
// is given, why it failed goes to `why` (not to FileLastSaveError) and messages to `tell`.
bool FileSaveSectionedBytesTelling(const QString &fileName, const QByteArray &bytes, int lineCount,
                                   const QString &tempDir, QString &why, const TFileTell &tell);
// One section without an "EOF" line.
bool Str8ListSaveToFile(const QString &fileName, const QString &header, const QStringList &list);

// Writes the text (UTF-8), followed by CR LF when it is not empty and holds no CR. Shows
// "Cannot save " + name on failure. Returns whether it was written.
// `synced` false leaves out the syncs, for a file that is no data (a lock).
bool FileSaveText(const QString &fileName, const QString &text, bool synced = true);
// Writes the bytes given as pairs of hexadecimal digits; refuses an odd count or a character that is
// not a hexadecimal digit ("Cannot save " + name), writes nothing for an empty text.
bool FileSaveHexAsBinary(const QString &fileName, const QString &hexText);
void FileDeleteIfExists(const QString &fileName);
// Size in bytes; -1 when the file is not found.
qint64 FileSizeOf(const QString &fileName);
// False for a missing file; an empty file is deleted and gives false.
bool FileExistsNonEmpty(const QString &fileName);

// Copies source over target without ever writing the target in place: the copy goes to a work file
// "Prewrite <name>" beside the target (in the backups folder for a ".csv" target, else the cellar folder,
// when the target's folder does not exist), which then replaces it. Nothing is deleted when the source is
// missing. Returns the target's name when the target exists afterwards, else an empty text. Never changes
// the source. A ".zip" source reports each step to the user.
QString IOCellarCopyFile(const QString &source, const QString &target, bool report);
// The same copy with its messages handed to `tell`.
QString IOCellarCopyFileTelling(const QString &source, const QString &target, bool report, const TFileTell &tell);
