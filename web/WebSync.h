#pragma once

#include <QString>

// Web cellar synchronisation: the stamp file and the work files of each cellar or log file, the four
// upload strategies, the verified download, the comparison when a web cellar is opened and the
// immediate download. Runs on the web thread (queued uploads) and on the user-interface thread
// (immediate commands); what it needs of the store it hands over.
//
// The stamp and work files lie in the Temp folder and are named after the file's name and a short hash
// of its full path, so two cellars of the same name in two folders never share them.

inline constexpr const char *kWebDownloadFailed = "Internet communication error - please retry";
// Above this size a file goes in parts; a part ends with the line that brings it to this size.
inline constexpr qint64 kWebLargeFileBytes = 1000000;
// An appended tail must be shorter than this.
inline constexpr qint64 kWebAppendLimit = 500000;
// More changed lines than this and the changed-line upload gives way to the next strategy.
inline constexpr int kWebMostChangedLines = 10;

// The work files of a file: "<name>~<hash>" + the suffix, in the Temp folder.
QString WebWorkFile(const QString &file, const QString &suffix);
QString WebStampFile(const QString &file);
QString WebImageFile(const QString &file);

// The stamp as one comma line: path, nickname, web time, PC time, lock or file time, line count. A
// missing stamp is made with the path, an empty nickname and four zeros, and written.
QString WebLoadWebStamp(const QString &file);
// Writes the six items as six lines.
void WebSaveWebStampCSVFile(const QString &file, const QString &stamp);
void WebDeleteStampFile(const QString &file);
// The local copy counts as newer: its PC time becomes the lock or file time + 1.
void WebStampRaisePcTime(const QString &file);
// After a "SYNC" answered "0": the web time takes item 3 (unless empty), the lock time item 4 (or the
// new web time).
void WebSyncWebStampCSVFile(const QString &file, const QString &reply);
QString WebStampFromReply(const QString &file, const QString &reply, int lineCount);
// A stamp's time item as a number: empty, "n/a" and texts longer than ten characters read as 0.
qint64 WebStampTime(const QString &item);

// The file's lines before its first "EOF" line (all lines when it has none).
int WebLinesBeforeEof(const QString &file);
// Leading lines equal in both files, counted up to the first difference or the first "EOF" line.
int WebCountSameLeadingLines(const QString &file, const QString &image);

QString WebUploadChangedLines(QString &nickname, QString &check, const QString &accountName, const QString &password,
                              const QString &file, const QString &webFileName, const QString &email);
QString WebUploadAppend(QString &nickname, QString &check, const QString &accountName, const QString &password,
                        const QString &file, const QString &webFileName, const QString &email);
QString WebUploadLargeFile(QString &nickname, QString &check, const QString &accountName, const QString &password,
                           const QString &file, const QString &webFileName, const QString &email);

// "UPLOAD": changed lines, else the appended tail, else parts, else the whole file.
QString WebDoUpload(const QString &command, QString &nickname, QString &check, const QString &accountName,
                    const QString &password, const QString &localFile, const QString &webFileName, const QString &email,
                    const QString &checksum);
// "DOWNLOAD": into a work file, checked against the service's checksum, fetched once more when it
// differs; only a verified download replaces the local file.
QString WebDoDownload(const QString &command, QString &nickname, QString &check, const QString &accountName,
                      const QString &password, const QString &localFile, const QString &webFileName,
                      const QString &email, const QString &checksum);

// The lock and comparison when a web cellar is opened: a newer local copy is queued for upload, a newer
// web copy is downloaded (with its transaction log).
QString WebSyncImmediateCellarLock(const QString &file);
// An immediate verified download, then a lock.
QString WebSyncImmediateDownloadFile(const QString &file);
