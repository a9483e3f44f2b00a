#include "store/IOCellarFile.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "racks/RackView.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarScramble.h"
#include "store/IOCellarWinery.h"
#include "store/TransactionLog.h"
#include "web/WebCellar.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <cstring>
#include <exception>

namespace
{

const QLatin1String kEof("EOF");
const QLatin1String kConfigHeading("Config");
const QLatin1String kSequenceKey("Sequence=");
const QChar kApostrophe = QLatin1Char('\'');
const QChar kQuote = QLatin1Char('"');

constexpr int kHeaderItemCount = 5;

int barcodeColumn()
{
    return RecordFieldIndexValue(IOCellarColumnOfField(TFieldNumber(182)));
}

// A header item written so that it reads back exactly: references for blanks (which the splitter skips
// before an item), control and non-ASCII characters and "&"; backslashes doubled.
QString headerItemToText(const QString &item)
{
    QString out;
    out.reserve(item.size());
    for (QChar c : item) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u <= 32 || u > 126 || u == u'&')
            out += QStringLiteral("&#%1;").arg(int(u), 3, 10, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QStringList headerItems(const QString &text)
{
    QStringList items;
    IOCellarSplitStoredLine(text, items);
    for (QString &item : items)
        StrDecodeEntities(item);
    return items;
}

// A password item of a header: its stored form. A plain text (a file edited by hand) is the password.
// Hashing takes a fifth of a second, and one open reads the header several times: a text is hashed once
// and its stored form kept for the next reads.
QString storedPassword(const QString &item)
{
    // A damaged stored form is no password typed by hand: it is kept as read (it matches nothing).
    if (item.isEmpty() || IniPasswordIsStoredForm(item) || IniPasswordIsDamagedStoredForm(item)) return item;
    static QHash<QString, QString> hashed;
    const auto found = hashed.constFind(item);
    if (found != hashed.constEnd()) return *found;
    const QString stored = IniPasswordToStored(item);
    if (hashed.size() >= 8) hashed.clear();
    hashed.insert(item, stored);
    return stored;
}

// Start and end (exclusive) of item n of a CSV line as the CSV splitter finds it; false when the line
// has fewer items.
bool csvItemSpan(const QString &line, int n, qsizetype &start, qsizetype &end)
{
    const QChar separator = line.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
    const auto skippable = [&](qsizetype i) {
        const char16_t u = line.at(i).unicode();
        return u >= 1 && u <= 32 && line.at(i) != separator;
    };
    const qsizetype size = line.size();
    qsizetype i = 0;
    for (int item = 0;; ++item) {
        while (i < size && skippable(i))
            ++i;
        if (i >= size) return false;
        start = i;
        if (line.at(i) == kQuote) {
            ++i;
            while (i < size) {
                if (line.at(i) == kQuote) {
                    if (i + 1 < size && line.at(i + 1) == kQuote) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else {
            while (i < size && line.at(i) != separator && line.at(i).unicode() >= 32)
                ++i;
        }
        end = i;
        if (item == n) return true;
        while (i < size && skippable(i))
            ++i;
        if (i < size && line.at(i) == separator) ++i;
    }
}

void plusFromFileForm(QString &line)
{
    if (line.contains(QLatin1String("&#43;"))) line.replace(QLatin1String("&#43;"), QLatin1String("+"));
}

// Blank lines mean nothing in a cellar file (a few may sit in its copied settings), yet each costs a line of
// its own in memory: a file made of them is damage, and reading it would take minutes and gigabytes.
constexpr qsizetype kMaxBlankLines = 100000;

qsizetype blankLinesOf(const QByteArray &bytes)
{
    qsizetype blank = 0;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) != nullptr) {
        ++p;
        if (p < end && (*p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n'))) ++blank;
    }
    return blank;
}

// Every section ends with its "EOF" line, the last one too: a file whose last line is anything else was cut
// off inside a section, whatever headings it reached. A missing line break after it loses nothing.
bool endsWithEofLine(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.chop(1);
    return bytes.endsWith("EOF") && (bytes.size() == 3 || bytes.at(bytes.size() - 4) == '\n');
}

void traceTooLarge(const QString &fileName, qint64 size)
{
    LogTraceAndFlush(QStringLiteral("Cellar file too large to read: ") + fileName + QStringLiteral(" (") +
                     QString::number(size) + QStringLiteral(" bytes)"));
}

// The sections after the record block, as the file holds them.
struct TFileTail {
    QString headings[7];
    QStringList lists[7];
};

void tailToFile(TFileTail &tail, TCellarFile &file)
{
    for (QStringList &list : tail.lists)
        IOCellarLinesFromFileForm(list);
    file.cellarLog = std::move(tail.lists[0]);
    file.wineryDetails = std::move(tail.lists[1]);
    file.racks = std::move(tail.lists[2]);
    file.rules = std::move(tail.lists[3]);
    file.reportTemplates = std::move(tail.lists[4]);
    file.backups = std::move(tail.lists[5]);
    for (QString &name : file.backups)
        StrDecodeEntities(name);
    file.withConfig = !tail.headings[6].isEmpty() && tail.headings[6] != kEof;
    file.reachedEnd = !tail.headings[6].isEmpty();
    file.config = StrDecodeIfAny(tail.lists[6].join(QLatin1String("\r\n")));
}

// The file's bytes read as the sectioned-file reader reads them, the record lines kept as views into the
// bytes. False when a line refers back to an earlier one: only the general reader expands those; false
// with stopped set when stop said so (asked after each piece of the bytes, the read's work counted first).
bool readCellarBytes(QByteArray bytes, TCellarFile &file, const TCellarReadStop &stop, bool &stopped)
{
    TSectionedBytesReader reader(bytes);
    char *data = reader.data();
    qsizetype start = 0;
    qsizetype end = 0;
    const auto line = [&] { return QByteArrayView(data + start, end - start); };
    const auto isEof = [&] { return line() == QByteArrayView("EOF"); };
    const qint64 whole = bytes.size();
    qsizetype nextLook = kCellarReadPieceBytes;
    const auto stopHere = [&] {
        if (!stop || end < nextLook) return false;
        nextLook = end + kCellarReadPieceBytes;
        stopped = stop(whole + end, 2 * whole);
        return stopped;
    };

    bool more = reader.readLine(start, end);
    if (more && CellarLineRefersBack(line())) return false;
    QString headerLine = more ? QString::fromLatin1(line()) : QString();
    plusFromFileForm(headerLine);
    file.header = IOCellarHeaderFromLine(headerLine);
    const bool protect = !file.header.accessPassword.isEmpty();
    const int barcode = barcodeColumn();

    std::vector<qsizetype> bounds;
    qsizetype recordsEnd = 0;
    std::vector<std::pair<qsizetype, QString>> transformed;
    while (more) {
        if (!reader.readLine(start, end)) {
            more = false;
            break;
        }
        if (isEof()) break;
        if (stopHere() || CellarLineRefersBack(line())) return false;
        const qsizetype n = qsizetype(bounds.size());
        bounds.push_back(start);
        if (protect && n > 0) {
            // A transformed line is taken exactly as the file holds it: the line pair undoes its "+".
            transformed.emplace_back(
                n, IOCellarBarcodeFromFile(IOCellarLineFromFile(int(n), QString::fromLatin1(line()))));
            recordsEnd = end;
            continue;
        }
        char *text = data + start;
        qsizetype size = CellarPlusFromFileForm(text, end - start);
        if (n > 0) size = CellarBarcodeFromFile(text, size, barcode);
        recordsEnd = start + size;
        reader.setLineEnd(recordsEnd);
    }
    if (!bounds.empty()) bounds.push_back(recordsEnd);

    TFileTail tail;
    for (int s = 0; s < 7; ++s) {
        if (!more) break;
        if (!reader.readLine(start, end)) {
            more = false;
            break;
        }
        if (CellarLineRefersBack(line())) return false;
        tail.headings[s] = QString::fromLatin1(line());
        for (;;) {
            if (!reader.readLine(start, end)) {
                more = false;
                break;
            }
            if (isEof()) break;
            if (stopHere() || CellarLineRefersBack(line())) return false;
            tail.lists[s].append(QString::fromLatin1(line()));
        }
    }
    tailToFile(tail, file);
    file.recordLines = TCellarLines::fromBuffer(std::move(bytes), bounds);
    for (const auto &[n, text] : transformed)
        file.recordLines.replace(n, text);
    return true;
}

// The file's bytes: the header, the record lines written straight from their bytes, then the sections.
QByteArray cellarFileBytes(const TCellarFile &file, int &lineCount)
{
    const QStringList config{StrEscapeIfNeeded(IOCellarConfigForFile(file.config))};
    const QStringList noLines;
    const QList<TStrListSection> sections{
        {QStringLiteral("Cellar Log"), &file.cellarLog},
        {QStringLiteral("Extra Winery Details"), &file.wineryDetails},
        {QStringLiteral("Racks"), &file.racks},
        {QStringLiteral("Rules"), &file.rules},
        {QStringLiteral("Report Templates"), &file.reportTemplates},
        {QStringLiteral("Backups"), &file.backups},
        file.withConfig ? TStrListSection{kConfigHeading, &config} : TStrListSection{QString(), &noLines},
    };
    int tailLines = 0;
    const QByteArray tail = StrListFileBytes(sections, QString(), QString(), true, &tailLines);
    const QByteArray header = StrEncodeFileLine(IOCellarHeaderLine(file.header)).toLatin1();

    const TCellarLines &records = file.recordLines;
    const bool protect = !file.header.accessPassword.isEmpty();
    const int barcode = barcodeColumn();
    // Sized for lines without escapes, plus the worst case of the longest line: a line that might not fit
    // makes room for its worst case first, which near the end would otherwise double the whole buffer.
    qsizetype estimate = header.size() + tail.size() + 16;
    qsizetype longest = 0;
    for (qsizetype n = 0; n < records.size(); ++n) {
        estimate += records.lineSize(n) + 4;
        longest = std::max(longest, records.lineSize(n));
    }
    estimate += CellarMaxFileLineBytes(longest);
    QByteArray bytes(estimate, Qt::Uninitialized);
    qsizetype used = 0;
    const auto room = [&](qsizetype needed) {
        if (bytes.size() - used < needed) bytes.resize(std::max(bytes.size() * 2, used + needed));
    };
    const auto addBytes = [&](QByteArrayView piece) {
        room(piece.size());
        std::memcpy(bytes.data() + used, piece.data(), size_t(piece.size()));
        used += piece.size();
    };
    addBytes(header);
    addBytes("\r\n");
    for (qsizetype n = 0; n < records.size(); ++n) {
        if (records.isWide(n) || (protect && n > 0)) {
            QString text = records.at(n);
            if (n > 0) text = IOCellarBarcodeToFile(text);
            if (protect && n > 0) text = IOCellarLineToFile(int(n), text);
            addBytes(StrEncodeFileLine(text).toLatin1());
            addBytes("\r\n");
            continue;
        }
        const QByteArrayView line = records.bytes(n);
        room(CellarMaxFileLineBytes(line.size()));
        used = CellarWriteFileLine(bytes.data() + used, line, n > 0 ? barcode : -1) - bytes.constData();
    }
    addBytes("EOF\r\n");
    addBytes(tail);
    bytes.truncate(used);
    lineCount = int(records.size()) + 2 + tailLines;
    return bytes;
}

} // namespace

QString IOCellarHeaderLine(const TCellarFileHeader &header)
{
    if (header.markerOnly) return StrListToCSV({headerItemToText(header.marker)});
    const QString passwords = IniJoinPair(header.readOnlyPassword, header.accessPassword);
    QStringList items{header.marker, header.formatYear, header.buildStamp, passwords, header.carried};
    for (QString &item : items)
        item = headerItemToText(item);
    return StrListToCSV(items);
}

TCellarFileHeader IOCellarHeaderFromLine(const QString &line)
{
    QStringList items = headerItems(line);
    while (items.size() < kHeaderItemCount)
        items.append(QString());
    TCellarFileHeader header;
    header.marker = items.at(0);
    // The marker alone: the header of an empty cellar or the clipboard, which carries nothing else.
    header.markerOnly = !line.isEmpty() && !line.contains(QLatin1Char(','));
    if (header.markerOnly) return header;
    header.formatYear = items.at(1);
    header.buildStamp = items.at(2);
    const QStringList passwords = headerItems(items.at(3));
    header.damaged =
        IniPasswordIsDamagedStoredForm(passwords.value(0)) || IniPasswordIsDamagedStoredForm(passwords.value(1));
    header.readOnlyPassword = storedPassword(passwords.value(0));
    header.accessPassword = storedPassword(passwords.value(1));
    header.carried = items.at(4);
    return header;
}

QString IOCellarConfigForFile(const QString &iniText)
{
    QString text = iniText;
    const qsizetype cut = text.indexOf(kSequenceKey);
    if (cut >= 0) text.truncate(cut);
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Secrets never travel in cellar files and backups, which users share and mail.
        const bool secret =
            line.contains(QLatin1Char('=')) && (key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
                                                key.contains(QLatin1String("account"), Qt::CaseInsensitive));
        if (!secret) kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

namespace
{

// The file form of a record line; `out` is filled only when it differs from the line.
const QString &barcodeToFile(const QString &line, QString &out)
{
    qsizetype start = 0;
    qsizetype end = 0;
    if (!csvItemSpan(line, barcodeColumn(), start, end) || start == end) return line;
    if (QStringView(line).mid(start, end - start).contains(kApostrophe)) return line;
    // Inside the quotes of a quoted item, so the quoting stays as it was.
    if (line.at(start) == kQuote && end - start >= 2) {
        if (end - start == 2) return line;
        ++start;
        --end;
    }
    const QStringView whole(line);
    out.truncate(0);
    out.reserve(line.size() + 2);
    out.append(whole.left(start));
    out.append(kApostrophe);
    out.append(whole.mid(start, end - start));
    out.append(kApostrophe);
    out.append(whole.mid(end));
    return out;
}

} // namespace

QString IOCellarBarcodeToFile(const QString &line)
{
    QString out;
    return barcodeToFile(line, out);
}

QString IOCellarBarcodeFromFile(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = 0;
    if (!csvItemSpan(line, barcodeColumn(), start, end)) return line;
    QString item = line.mid(start, end - start);
    if (!item.contains(kApostrophe)) return line;
    item.remove(kApostrophe);
    return line.left(start) + item + line.mid(end);
}

void IOCellarLinesFromFileForm(QStringList &lines)
{
    for (QString &line : lines)
        plusFromFileForm(line);
}

bool IOCellarWriteCellarFile(const QString &fileName, const TCellarFile &file)
{
    int lineCount = 0;
    const QByteArray bytes = cellarFileBytes(file, lineCount);
    return FileSaveSectionedBytes(fileName, bytes, lineCount);
}

bool IOCellarWriteCellarFileTelling(const QString &fileName, const TCellarFile &file, const QString &tempDir,
                                    QString &why, const TFileTell &tell)
{
    int lineCount = 0;
    const QByteArray bytes = cellarFileBytes(file, lineCount);
    return FileSaveSectionedBytesTelling(fileName, bytes, lineCount, tempDir, why, tell);
}

namespace
{

// The whole file into bytes: at once, or piece by piece with the stop question asked after each piece
// (the read is the first half of the work, the reading of its lines the second). Returns the bytes read,
// -1 on a read error; stopped tells a stop.
qint64 cellarFileReadBytes(QFile &source, QByteArray &bytes, const TCellarReadStop &stop, bool &stopped)
{
    stopped = false;
    const qint64 size = source.size();
    bytes = QByteArray(size, Qt::Uninitialized);
    if (!stop) return source.read(bytes.data(), bytes.size());
    qint64 done = 0;
    while (done < size) {
        const qint64 got = source.read(bytes.data() + done, std::min(kCellarReadPieceBytes, size - done));
        if (got < 0) return got;
        if (got == 0) break;
        done += got;
        if (stop(done, 2 * size)) {
            stopped = true;
            return done;
        }
    }
    return done;
}

} // namespace

TCellarFileStatus IOCellarReadCellarFile(const QString &fileName, TCellarFile &file, const TCellarReadStop &stop)
{
    file = TCellarFile();
    IOCellarWaitForBackupOf(fileName);
    if (fileName.isEmpty() || !QFile::exists(fileName)) return TCellarFileStatus::Missing;
    const qint64 size = FileSizeOf(fileName);
    if (size > kMaxCellarFileBytes) {
        traceTooLarge(fileName, size);
        return TCellarFileStatus::TooLarge;
    }
    bool whole = false;
    {
        QFile source(fileName);
        if (!source.open(QIODevice::ReadOnly)) return TCellarFileStatus::Unreadable;
        QByteArray bytes;
        bool stopped = false;
        const qint64 got = cellarFileReadBytes(source, bytes, stop, stopped);
        if (stopped) return TCellarFileStatus::Stopped;
        if (got >= 0 && !source.atEnd()) return TCellarFileStatus::Unreadable;
        bytes.truncate(std::max<qint64>(got, 0));
        if (const qsizetype blank = blankLinesOf(bytes); blank > kMaxBlankLines) {
            LogTraceAndFlush(QStringLiteral("Cellar file damaged: ") + fileName + QStringLiteral(" holds ") +
                             QString::number(blank) + QStringLiteral(" blank lines"));
            return TCellarFileStatus::Unreadable;
        }
        whole = endsWithEofLine(bytes);
        // The readers take no line that the file ends inside: a final "EOF" without its line break is given one.
        if (whole && bytes.back() != '\n') bytes.append("\r\n");
        if (got >= 0 && readCellarBytes(std::move(bytes), file, stop, stopped)) {
            file.reachedEnd = file.reachedEnd && whole;
            return TCellarFileStatus::Ok;
        }
        if (stopped) {
            file = TCellarFile();
            return TCellarFileStatus::Stopped;
        }
        file = TCellarFile();
    }
    QString headerLine;
    QString headings[7];
    QStringList configLines;
    QStringList recordLines;
    QList<TStrListLoadSection> sections{
        {&headerLine, &recordLines},   {&headings[0], &file.cellarLog}, {&headings[1], &file.wineryDetails},
        {&headings[2], &file.racks},   {&headings[3], &file.rules},     {&headings[4], &file.reportTemplates},
        {&headings[5], &file.backups}, {&headings[6], &configLines},
    };
    bool failed = false;
    StrListLoad(fileName, sections, nullptr, nullptr, 0, false, false, &failed);
    if (failed) {
        file = TCellarFile();
        return TCellarFileStatus::Unreadable;
    }
    QStringList header{headerLine};
    IOCellarLinesFromFileForm(header);
    file.header = IOCellarHeaderFromLine(header.at(0));
    const bool protect = !file.header.accessPassword.isEmpty();
    // A transformed record line is taken exactly as the file holds it: the line pair undoes its "+".
    for (qsizetype i = 1; i < sections.size(); ++i)
        IOCellarLinesFromFileForm(*sections.at(i).list);
    for (qsizetype n = 0; n < recordLines.size(); ++n) {
        QString &line = recordLines[n];
        if (protect && n > 0)
            line = IOCellarLineFromFile(int(n), line);
        else
            plusFromFileForm(line);
        if (n > 0) line = IOCellarBarcodeFromFile(line);
    }
    file.recordLines = recordLines;
    for (QString &name : file.backups)
        StrDecodeEntities(name);
    file.withConfig = !headings[6].isEmpty() && headings[6] != kEof;
    file.reachedEnd = !headings[6].isEmpty() && whole;
    file.config = StrDecodeIfAny(configLines.join(QLatin1String("\r\n")));
    return TCellarFileStatus::Ok;
}

bool IOCellarReadCellarHeader(const QString &fileName, TCellarFileHeader &header)
{
    header = TCellarFileHeader();
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    if (file.size() > kMaxCellarFileBytes) {
        traceTooLarge(fileName, file.size());
        return false;
    }
    RefBufReset();
    // A header without a line end (a one-line file) counts as read, but as cut off.
    QString line;
    const bool ended = RefBufReadLine(file, line, 0);
    QStringList lines{line};
    IOCellarLinesFromFileForm(lines);
    header = IOCellarHeaderFromLine(lines.at(0));
    if (!ended && !line.isEmpty()) header.damaged = true;
    return true;
}

bool IOCellarFileEndsWhole(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kTailBytes = 64;
    if (file.size() > kTailBytes && !file.seek(file.size() - kTailBytes)) return false;
    return endsWithEofLine(file.read(kTailBytes));
}

namespace
{

struct TIOCellarConfigTextState {
    QByteArray bytes;
    QString text;
};

TIOCellarConfigTextState &IOCellarConfigTextState()
{
    static platform::TModuleState<TIOCellarConfigTextState> state("IOCellarConfigText");
    return state.get();
}

} // namespace

QString IOCellarConfigFileText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = file.readAll();
    file.close();
    // Every open backs up the cellar closed and the one opened, both with this file, which the program
    // seldom writes: its lines are split and joined again only when its bytes changed.
    TIOCellarConfigTextState &s = IOCellarConfigTextState();
    if (s.bytes != bytes) {
        s.text = FileTextOfBytes(bytes);
        s.bytes = bytes;
    }
    return s.text;
}

namespace
{

QString webCellarPasswordMessage(bool access)
{
    return access ? QStringLiteral("Cellar Access password protection is not available for web cellars and has "
                                   "been removed")
                  : QStringLiteral("Read-Only password protection is not available for web cellars and has been "
                                   "removed");
}

// The transaction log as a backup's "Cellar Log" section: the column header and the transaction lines.
QStringList logSection(const QString &logFileName)
{
    LogCommit();
    const QString name = logFileName.isEmpty() ? LogFilename(QString()) : logFileName;
    QString first;
    QStringList lines;
    StrListLoadFromFile(name, first, lines);
    if (!first.isEmpty() && StrCSVItem(0, first) != QLatin1String("Cellar Log")) lines.prepend(first);
    IOCellarLinesFromFileForm(lines);
    return lines;
}

// The open cellar as its file holds it; the "Cellar Log" section is left in the sections for the write.
TCellarFile ioCellarFileOfOpenCellar(const QString &fileName, bool backup, const QString &logFileName)
{
    IOCellarFlushPendingRecord();
    RackGenerateRacklist(fileName);
    TCellarSections &sections = IOCellarSections();
    if (backup)
        sections.CellarLog = logSection(logFileName);
    else
        sections.CellarLog = QStringList{QStringLiteral("See Logfile")};

    TCellarFile file;
    file.header.readOnlyPassword = IOCellarReadOnlyPassword();
    file.header.accessPassword = IOCellarAccessPassword();
    file.header.carried = sections.HeaderCarriedItem;
    if (WebIsWebCellar(fileName)) {
        if (!file.header.readOnlyPassword.isEmpty()) ConfirmMsgText(webCellarPasswordMessage(false));
        if (!file.header.accessPassword.isEmpty()) ConfirmMsgText(webCellarPasswordMessage(true));
        file.header.readOnlyPassword.clear();
        file.header.accessPassword.clear();
        IOCellarSetCellarPasswords(QString(), QString());
    }
    file.recordLines = IOCellarRecordLines();
    file.cellarLog = sections.CellarLog;
    file.wineryDetails = IOCellarWineryDetailsList();
    file.racks = sections.Racks;
    // The definitions live in the configuration; each save carries a copy of them.
    file.rules = IniProgram().RuleTable;
    file.reportTemplates = IniProgram().ReportTemplates;
    file.backups = sections.Backups;
    if (!IniState().IniConfigPath.isEmpty()) file.config = IOCellarConfigFileText(IniState().IniConfigPath);
    return file;
}

} // namespace

TCellarFile IOCellarBackupFileOfOpenCellar(const QString &fileName)
{
    TCellarFile file = ioCellarFileOfOpenCellar(fileName, true, QString());
    IOCellarSections().CellarLog.clear();
    return file;
}

bool IOCellarSaveCellarFile(const QString &fileName, bool backup, const QString &logFileName)
{
    IOCellarWaitForBackupOf(fileName);
    try {
        TCellarSections &sections = IOCellarSections();
        const TCellarFile file = ioCellarFileOfOpenCellar(fileName, backup, logFileName);
        const bool written = IOCellarWriteCellarFile(fileName, file);
        sections.CellarLog.clear();
        if (!written) {
            const QString why = FileLastSaveError();
            ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Unable to create ") + fileName +
                                                     (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why));
            return false;
        }
        if (!backup) IOCellarBackupWineries();
        return true;
    } catch (const std::exception &) {
        ErrorShowMessage(kErrorCannotCreate,
                         QStringLiteral("Exception occurred when attempting to save to ") + fileName);
        return false;
    }
}

TCellarFileStatus IOCellarLoadCellarFile(const QString &fileName, TCellarFileHeader &header, bool *reachedEnd)
{
    TCellarFile file;
    const TCellarFileStatus status = IOCellarReadCellarFile(fileName, file);
    header = file.header;
    if (reachedEnd != nullptr) *reachedEnd = file.reachedEnd;
    if (status != TCellarFileStatus::Ok) return status;
    IOCellarCellarLines() = file.recordLines;
    TCellarSections &sections = IOCellarSections();
    sections.CellarLog = file.cellarLog;
    sections.Racks = file.racks;
    sections.Backups = file.backups;
    sections.HeaderCarriedItem = file.header.carried;
    return status;
}

TCellarFile IOCellarEmptyCellarFile(const TCellarLines &recordLines)
{
    TCellarFile file;
    file.header.markerOnly = true;
    file.recordLines = recordLines;
    file.withConfig = false;
    return file;
}
