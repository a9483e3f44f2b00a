/*
 * Moves files between the disk and the web service, sending as little as it can, and decides at
 * opening which side is newer. For a file it keeps an image, the bytes the service is known to
 * hold, and a stamp with times and a line count. An upload compares file with image to pick a
 * strategy; an empty reply from one passes the work to the next. A download is checked by checksum
 * before it replaces the file. After a successful transfer image and stamp are renewed together,
 * since later comparisons need both to describe the same copy.
 */
#include "web/WebSync.h"

#include "web/WebCellar.h"
#include "web/WebProtocol.h"
#include "web/WebQueue.h"
#include "web/WebState.h"

#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/AtomicFile.h"
#include "store/IOCellarTick.h"
#include "store/TransactionLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

constexpr int kUploadAutosaveTicks = 300;
// Stamp items by index: 0 the file, 1 the reply's item 1, 2 the web time, 3 the PC time, 4 the
// lock time, 5 the number of lines before "EOF".
constexpr int kStampItems = 6;
constexpr int kLongestTime = 10;

QString syncFileNameOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// An unreadable file and an empty one both give no bytes; a caller that must tell them apart
// passes ok.
QByteArray readBytes(const QString &path, bool *ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok != nullptr) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

// Cellar and log files are 8-bit text: the checksum reads one character per byte.
QString charSum(const QByteArray &bytes)
{
    return StrCharSum(QString::fromLatin1(bytes));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (platform::WriteFileAtomically(path, bytes, false, &error)) return true;
    LogTrace(QStringLiteral("Web: cannot write ") + path + QStringLiteral(" - ") + error);
    return false;
}

// Work files are replaced whole but not synced, which would cost an upload more than its post: an image
// lost to a crash only makes the next upload send more, and a stamp lost makes the next open take the
// service's copy, which the service already has.
bool writeWorkBytes(const QString &path, const QByteArray &bytes)
{
    if (platform::WriteFileAtomicallyUnsynced(path, bytes)) return true;
    LogTrace(QStringLiteral("Web: cannot write ") + path);
    return false;
}

// The lines of a text, without their line ends; the empty piece after a last line end is no line.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which goes; empty lines further up
    // stay, so indexes still match the file's lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The service keeps lines and writes each back with CR LF: a line-wise upload reproduces the file byte
// for byte only when every line ends so.
bool endsEveryLineWithCrLf(const QByteArray &bytes)
{
    if (bytes.isEmpty()) return true;
    if (!bytes.endsWith("\r\n")) return false;
    // The test above sees the last line end only: "a\nb\r\n" passes it and is refused here for its
    // lone LF.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    return true;
}

// The index of the first "EOF" line is also the count of lines before it: "x", "y", "EOF", "z"
// gives 2. Without such a line all lines count.
int linesBeforeEof(const QList<QByteArray> &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] == "EOF") return i;
    return int(lines.size());
}

bool isOk(const QString &reply)
{
    return StrCSVItem(0, reply) == QLatin1String("0");
}

// A strategy's "the web file does not exist" hands on to the next strategy.
QString emptyWhenMissing(const QString &reply)
{
    return StrCSVItem(0, reply) == QLatin1String("7") ? QString() : reply;
}

// Zero puts the normal interval back. The store's countdown is set through the hand-over because a
// transfer may run on the web thread.
void setAutosaveCountdown(int ticks)
{
    WebHandOver([ticks] { IOCellarSetAutosaveCountdown(ticks > 0 ? ticks : IOCellarAutosaveTicks()); });
}

// The image is the file as the service has it now.
void refreshImage(const QString &file)
{
    // An unreadable file leaves the old image in place rather than replacing it with an empty one.
    bool ok = false;
    const QByteArray bytes = readBytes(file, &ok);
    if (ok) writeWorkBytes(WebImageFile(file), bytes);
}

QString send(const QString &command, QString &nickname, QString &check, const QString &accountName,
             const QString &password, const QString &localFile, const QString &webFileName, const QString &email,
             const QString &checksum)
{
    return WebDoSendHttpCommand(command, nickname, check, accountName, password, localFile, webFileName, email,
                                checksum);
}

} // namespace

// ---- the stamp and the work files ----

QString WebWorkFile(const QString &file, const QString &suffix)
{
    // The hash of the whole path keeps files of the same name in different folders apart:
    // "/a/x.clr" and "/b/x.clr" both start with "x.clr~" but go on differently. Cleaning the path
    // first gives two spellings of one path the same work file.
    const QByteArray path = QDir::cleanPath(file).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(8));
    return WebCurrentSettings().tempDir + syncFileNameOf(file) + QLatin1Char('~') + hash + suffix;
}

QString WebStampFile(const QString &file)
{
    return WebWorkFile(file, QStringLiteral("-WebStamp"));
}

QString WebImageFile(const QString &file)
{
    return WebWorkFile(file, QStringLiteral("-WebImage"));
}

// Empty, "n/a", non-numeric and over-long texts all count as 0, older than any positive time:
// "1700000000" has ten characters and is read, one digit more gives 0.
qint64 WebStampTime(const QString &item)
{
    const QString text = item.trimmed();
    if (text.isEmpty() || text.size() > kLongestTime || text.compare(QLatin1String("n/a"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// A stamp that cannot be read is replaced on disk by one with zero times and a zero line count, so
// this load can write. The zero count also keeps WebUploadAppend from appending.
QString WebLoadWebStamp(const QString &file)
{
    bool ok = false;
    const QByteArray bytes = readBytes(WebStampFile(file), &ok);
    if (!ok) {
        const QString stamp = StrListToCSV(
            {file, QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        WebSaveWebStampCSVFile(file, stamp);
        return stamp;
    }
    QStringList items;
    for (const QByteArray &line : linesOf(bytes))
        items << QString::fromUtf8(line);
    // A short stamp file is padded so that callers can rely on six items.
    while (items.size() < kStampItems)
        items << QString();
    return StrListToCSV(items.mid(0, kStampItems));
}

// Writes one item to a line, the layout WebLoadWebStamp reads back; missing items become empty
// lines so the positions hold.
void WebSaveWebStampCSVFile(const QString &file, const QString &stamp)
{
    QByteArray text;
    for (int i = 0; i < kStampItems; ++i)
        text += StrCSVItem(i, stamp).toUtf8() + "\r\n";
    writeWorkBytes(WebStampFile(file), text);
}

void WebDeleteStampFile(const QString &file)
{
    QFile::remove(WebStampFile(file));
}

void WebStampRaisePcTime(const QString &file)
{
    QStringList items;
    StrListFromCSV(WebLoadWebStamp(file), items);
    while (items.size() < kStampItems)
        items << QString();
    // One past the lock time makes the PC copy count as newer: with web and lock time 500 the PC
    // time becomes 501, and WebSyncImmediateCellarLock then queues an upload instead of
    // downloading.
    items[3] = QString::number(WebStampTime(items[4]) + 1);
    WebSaveWebStampCSVFile(file, StrListToCSV(items));
}

// Takes the service's times from a reply and leaves the PC time alone, so a change on the service
// shows as a difference: with both at 500, a reply of 620 gives web 620 against PC 500, which
// means a download at the next lock. A reply without a web time keeps the stored one.
void WebSyncWebStampCSVFile(const QString &file, const QString &reply)
{
    QStringList items;
    StrListFromCSV(WebLoadWebStamp(file), items);
    while (items.size() < kStampItems)
        items << QString();
    const QString web = StrCSVItem(3, reply);
    if (!web.isEmpty()) items[2] = web;
    const QString lock = StrCSVItem(4, reply);
    items[4] = lock.isEmpty() ? items[2] : lock;
    WebSaveWebStampCSVFile(file, StrListToCSV(items));
}

// The web time is stored as the PC time too, which records both copies as equal. Use it only when
// file and service hold the same content.
QString WebStampFromReply(const QString &file, const QString &reply, int lineCount)
{
    const QString web = StrCSVItem(3, reply);
    const QString lock = StrCSVItem(4, reply);
    return StrListToCSV(
        {file, StrCSVItem(1, reply), web, web, lock.isEmpty() ? web : lock, QString::number(lineCount)});
}

int WebLinesBeforeEof(const QString &file)
{
    return linesBeforeEof(linesOf(readBytes(file)));
}

// Counts up to the first difference and never past "EOF": file "a", "b", "c", "EOF" against image
// "a", "b", "EOF" gives 2. An unreadable side gives 0, which rules out an append.
int WebCountSameLeadingLines(const QString &file, const QString &image)
{
    bool fileOk = false;
    bool imageOk = false;
    const QList<QByteArray> a = linesOf(readBytes(file, &fileOk));
    const QList<QByteArray> b = linesOf(readBytes(image, &imageOk));
    if (!fileOk || !imageOk) {
        LogTrace(QStringLiteral("IO error : cannot read ") + (fileOk ? image : file));
        return 0;
    }
    int same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same] && a[same] != "EOF")
        ++same;
    return same;
}

// ---- the upload strategies ----

QString WebUploadChangedLines(QString &nickname, QString &check, const QString &accountName, const QString &password,
                              const QString &file, const QString &webFileName, const QString &email)
{
    bool fileOk = false;
    bool imageOk = false;
    const QByteArray fileBytes = readBytes(file, &fileOk);
    const QByteArray imageBytes = readBytes(WebImageFile(file), &imageOk);
    // Empty means that nothing was sent and another strategy may try; a reply from the service,
    // even a failure, is handed back as it is.
    if (!fileOk || !imageOk || !endsEveryLineWithCrLf(fileBytes)) return QString();
    const QList<QByteArray> lines = linesOf(fileBytes);
    const QList<QByteArray> image = linesOf(imageBytes);
    // Lines the service has beyond a shorter file would stay there: a shrunk file goes another way.
    if (lines.size() < image.size()) return QString();
    QList<int> changed;
    for (int i = 0; i < lines.size(); ++i) {
        if (i < image.size() && lines[i] == image[i]) continue;
        // Gives up at the first change beyond the limit, before anything has been sent.
        if (changed.size() == kWebMostChangedLines) return QString();
        changed << i;
    }
    const QString none = QStringLiteral("-1");
    QString reply =
        send(QStringLiteral("UPLOADOPEN"), nickname, check, accountName, password, file, webFileName, email, none);
    if (!isOk(reply)) return reply;
    reply = send(QStringLiteral("UPLOADCOPY"), nickname, check, accountName, password, file, webFileName, email, none);
    const QString lineFile = WebWorkFile(file, QStringLiteral("-WebLine"));
    // The condition also tests the "UPLOADCOPY" reply: if that failed, no line is sent, the close
    // is skipped too and the failure is returned.
    for (int i = 0; i < changed.size() && isOk(reply); ++i) {
        const QByteArray &text = lines[changed[i]];
        if (!writeWorkBytes(lineFile, text + "\r\n")) return WebFailureReply(QStringLiteral("98"), lineFile);
        LogTrace(QStringLiteral("WebUploadChangedLines Line ") + QString::number(i) + QStringLiteral(": ") +
                 QString::fromLatin1(text));
        // Lines are numbered from 1 for the service, so index 0 goes as "UPLOADLINE-1". The
        // checksum covers the text without the CR LF that the line file carries.
        reply = send(QStringLiteral("UPLOADLINE-") + QString::number(changed[i] + 1), nickname, check, accountName,
                     password, lineFile, webFileName, email, charSum(text));
    }
    if (isOk(reply))
        reply = send(QStringLiteral("UPLOADLINECLOSE"), nickname, check, accountName, password, file, webFileName,
                     email, none);
    return reply;
}

QString WebUploadAppend(QString &nickname, QString &check, const QString &accountName, const QString &password,
                        const QString &file, const QString &webFileName, const QString &email)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QLatin1String("clr") && suffix != QLatin1String("log")) return QString();
    bool fileOk = false;
    const QByteArray bytes = readBytes(file, &fileOk);
    if (!fileOk || !endsEveryLineWithCrLf(bytes)) return QString();
    const int same = WebCountSameLeadingLines(file, WebImageFile(file));
    const int known = int(WebStampTime(StrCSVItem(5, WebLoadWebStamp(file))));
    if (same == 0 || known != same) return QString();
    const int count = linesBeforeEof(linesOf(bytes));
    if (suffix == QLatin1String("log") && count == same) return QString();
    const int imageCount = WebLinesBeforeEof(WebImageFile(file));
    if (count < imageCount || count < same) return QString();
    // The tail is the file's own bytes after its first `same` lines.
    qsizetype at = 0;
    // Finds the offset just past the LF of line number `same`; this agrees with the line count
    // because every line was checked to end in CR LF. For "a\r\nb\r\nc\r\n" and 2 it stops at 6,
    // and the tail is "c\r\n".
    for (int i = 0; i < same && at >= 0; ++i) {
        at = bytes.indexOf('\n', at);
        if (at >= 0) ++at;
    }
    if (at < 0) return QString();
    const QByteArray tail = bytes.mid(at);
    // A tail at or over the limit is left to the next strategy, as is an empty one.
    if (tail.isEmpty() || tail.size() >= kWebAppendLimit) return QString();
    const QString appendFile = WebWorkFile(file, QStringLiteral("-WebAppend.") + suffix);
    if (!writeWorkBytes(appendFile, tail)) return QString();
    const QString command = QStringLiteral("APPEND-") + QString::number(same);
    const QString reply =
        WebDoCommand(command, nickname, check, accountName, password, appendFile, webFileName, email, charSum(tail));
    LogTrace(QStringLiteral("Web: Append ") + command + QLatin1Char(' ') + file + QStringLiteral(" : ") + reply);
    LogTraceAndFlush(QStringLiteral("Web: Append FirstLine =") +
                     QString::fromLatin1(tail.left(qMax<qsizetype>(0, tail.indexOf('\r')))));
    return emptyWhenMissing(reply);
}

QString WebUploadLargeFile(QString &nickname, QString &check, const QString &accountName, const QString &password,
                           const QString &file, const QString &webFileName, const QString &email)
{
    bool ok = false;
    const QByteArray bytes = readBytes(file, &ok);
    if (!ok) return QString();
    QString reply =
        send(QStringLiteral("UPLOADOPEN"), nickname, check, accountName, password, file, webFileName, email, QString());
    const QString partFile = WebWorkFile(file, QStringLiteral("-WebPart"));
    // Parts are slices of the file's bytes, each ending at the line end that brings it to the part size:
    // empty lines and a last line without its end arrive as they are.
    qsizetype from = 0;
    while (isOk(reply) && from < bytes.size()) {
        // The search starts at the part's last byte, so a part has at least the set size unless
        // the file ends. Were the size 10 and the next LF at index 12, the part would be bytes 0
        // to 12 and the next would start at 13. Without another LF the rest goes as one part.
        qsizetype end = bytes.indexOf('\n', from + kWebLargeFileBytes - 1);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray part = bytes.mid(from, end - from);
        from = end;
        if (!writeWorkBytes(partFile, part)) return WebFailureReply(QStringLiteral("98"), partFile);
        reply = send(QStringLiteral("UPLOADNEXT"), nickname, check, accountName, password, partFile, webFileName, email,
                     charSum(part));
    }
    if (isOk(reply))
        reply = send(QStringLiteral("UPLOADCLOSE"), nickname, check, accountName, password, file, webFileName, email,
                     QStringLiteral("-1"));
    return reply;
}

// Tries changed lines, append, parts for a file above the size limit, then the whole file. A real
// failure ends the chain, while an empty reply or a missing web file moves it on; the full
// upload's reply stands whatever it is.
QString WebDoUpload(const QString &command, QString &nickname, QString &check, const QString &accountName,
                    const QString &password, const QString &localFile, const QString &webFileName, const QString &email,
                    const QString &checksum)
{
    setAutosaveCountdown(kUploadAutosaveTicks);
    QString reply =
        emptyWhenMissing(WebUploadChangedLines(nickname, check, accountName, password, localFile, webFileName, email));
    if (reply.isEmpty()) {
        LogTrace(QStringLiteral("   WebDoUpload Line-by-line failed - try Append"));
        reply = WebUploadAppend(nickname, check, accountName, password, localFile, webFileName, email);
    }
    if (reply.isEmpty() && QFileInfo(localFile).size() > kWebLargeFileBytes) {
        LogTrace(QStringLiteral("   WebDoUpload - Upload large file"));
        reply =
            emptyWhenMissing(WebUploadLargeFile(nickname, check, accountName, password, localFile, webFileName, email));
    }
    if (reply.isEmpty()) {
        LogTrace(QStringLiteral("   WebDoUpload full upload"));
        reply = send(command, nickname, check, accountName, password, localFile, webFileName, email, checksum);
    }
    // Both steps read the file from disk again, so it must still be what was sent. After a failure
    // the old image and stamp stay, still matching each other.
    if (isOk(reply)) {
        refreshImage(localFile);
        WebSaveWebStampCSVFile(localFile, WebStampFromReply(localFile, reply, WebLinesBeforeEof(localFile)));
    }
    LogTraceAndFlush(QStringLiteral("Web: WebDoUpload ") + command + QLatin1Char(' ') + WebImageFile(localFile) +
                     QStringLiteral(" : ") + reply);
    // Puts the normal autosave interval back; a return added above would leave the long countdown
    // in force.
    setAutosaveCountdown(0);
    return reply;
}

// ---- the verified download ----

QString WebDoDownload(const QString &command, QString &nickname, QString &check, const QString &accountName,
                      const QString &password, const QString &localFile, const QString &webFileName,
                      const QString &email, const QString &checksum)
{
    setAutosaveCountdown(kUploadAutosaveTicks);
    // Fetching into a work file keeps the user's file untouched until the sums agree.
    const QString work = WebWorkFile(localFile, QStringLiteral("-WebTemp"));
    QString reply;
    bool verified = false;
    // Every download is checked, whatever it holds: one more fetch when the sums differ.
    for (int attempt = 0; attempt < 2 && !verified; ++attempt) {
        // A leftover from an earlier attempt must not be taken for this one's result.
        QFile::remove(work);
        reply = send(command, nickname, check, accountName, password, work, webFileName, email, checksum);
        if (!isOk(reply)) break;
        // This reply replaces the download's: its item 5 is the sum to compare, and its times go
        // into the stamp below.
        reply = send(QStringLiteral("TIME"), nickname, check, accountName, password, work, webFileName, email,
                     QStringLiteral("-1"));
        if (!isOk(reply)) break;
        const QString service = StrCSVItem(5, reply);
        const QString local = charSum(readBytes(work));
        // A missing work file reads as no bytes, so its sum alone could match that of an empty
        // file; hence the test that it exists.
        verified = local == service && QFile::exists(work);
        if (!verified) {
            LogTrace(QStringLiteral("   WebDoDownload Checksum wrong ") + local + QStringLiteral(" != ") + service);
            // Stands as the result if the second attempt differs too; otherwise that attempt
            // overwrites it. A refusal by the service breaks out above without another try.
            reply = WebFailureReply(QStringLiteral("17"), QString::fromLatin1(kWebDownloadFailed));
        }
    }
    if (verified) {
        const QByteArray bytes = readBytes(work);
        // The user's file comes first: if it cannot be written, image and stamp keep describing
        // the old copy and the work file stays.
        if (writeBytes(localFile, bytes)) {
            writeWorkBytes(WebImageFile(localFile), bytes);
            QFile::remove(work);
            WebSaveWebStampCSVFile(localFile, WebStampFromReply(localFile, reply, WebLinesBeforeEof(localFile)));
        } else {
            reply = WebFailureReply(QStringLiteral("98"), QStringLiteral("Cannot write ") + localFile);
        }
    }
    setAutosaveCountdown(0);
    return reply;
}

// ---- opening a web cellar ----

QString WebSyncImmediateDownloadFile(const QString &file)
{
    LogTraceAndFlush(QStringLiteral("> WebImmediateDownloadFile: ") + file);
    QString reply = WebImmediate(QStringLiteral("DOWNLOAD"), file, syncFileNameOf(file));
    LogTraceAndFlush(QStringLiteral("< WebImmediateDownloadFile: ") + file);
    if (isOk(reply)) {
        // The stamp is written again from the lock's reply, so its times are those after the lock
        // and not those of the download.
        reply = WebImmediateSimpleLock(file);
        if (isOk(reply)) {
            WebSaveWebStampCSVFile(file, WebStampFromReply(file, reply, WebLinesBeforeEof(file)));
            refreshImage(file);
        }
    }
    return reply;
}

// Locks the cellar, then compares the stamp's two times: equal needs no transfer, a newer PC copy
// is queued for upload, an older one is downloaded at once. A caller gets the lock's reply unless
// a download failed.
QString WebSyncImmediateCellarLock(const QString &file)
{
    const QString reply = WebImmediateSimpleLock(file);
    // A bare "0" has no further items, so the stamp is not compared.
    if (reply == QLatin1String("0") || !isOk(reply)) return reply;
    QStringList stamp;
    StrListFromCSV(WebLoadWebStamp(file), stamp);
    const qint64 web = WebStampTime(stamp.value(2));
    // A stamp that names another file says nothing about this copy: its PC time counts as 0, and
    // any positive web time leads to a download.
    const qint64 pc = stamp.value(0).compare(file, Qt::CaseInsensitive) == 0 ? WebStampTime(stamp.value(3)) : 0;
    if (pc == web) {
        LogTrace(QStringLiteral(" WebImmediateCellarLock: Web timestamp = PC  timestamp ") + file);
        return reply;
    }
    // The uploads are only queued, cellar before log, so the reply goes back before they have run.
    if (pc > web) {
        WebQueueUploadCellar(file, QString(), false);
        WebQueueUploadCellar(LogFilename(file), QString(), false);
        return reply;
    }
    QString download = WebSyncImmediateDownloadFile(file);
    // The log follows only after the cellar arrived, and only for a ".clr" name; a failed log
    // download fails the whole call.
    if (isOk(download) && file.contains(QLatin1String(".clr"), Qt::CaseInsensitive)) {
        download = WebSyncImmediateDownloadFile(LogFilename(file));
    }
    if (!isOk(download)) {
        LogTrace(QStringLiteral(" WebImmediateCellarLock:Web download failed for ") + file + QStringLiteral(" : ") +
                 download);
        return download;
    }
    return reply;
}
