#pragma once

#include "foundation/FileSafe.h"
#include "store/CellarLines.h"

#include <QString>
#include <QStringList>

#include <functional>

// The cellar file: one codec for every writer and reader of its layout (the open cellar's ".clr" file,
// CSV backups, the wine clipboard, the empty cellar, and the in-memory cellar's export and import).
//
// Layout: the header line, the record block (line 0 the column titles, line n record n) closed by "EOF",
// then the sections "Cellar Log", "Extra Winery Details", "Racks", "Rules", "Report Templates",
// "Backups", each closed by "EOF", and last "Config" with one line, or a bare "EOF" in its place.
// Every line, the header and Config included, gets the sectioned file's line encoding.

inline constexpr const char *kCellarFileMarker = "BroskCellar";
inline constexpr const char *kCellarFormatYear = "2021";
inline constexpr const char *kCellarBuildStamp = "202108231";
// Larger files are refused before they are read: even 4,000 records with long notes stay far below.
inline constexpr qint64 kMaxCellarFileBytes = 256LL * 1024 * 1024;
// A read that can be stopped takes the file in pieces of this size and asks between them.
inline constexpr qint64 kCellarReadPieceBytes = 1024 * 1024;

struct TCellarFileHeader {
    QString marker = QString::fromLatin1(kCellarFileMarker);
    QString formatYear = QString::fromLatin1(kCellarFormatYear);
    QString buildStamp = QString::fromLatin1(kCellarBuildStamp);
    // The stored forms (salted hashes) of the two passwords; empty when the cellar has none.
    QString readOnlyPassword;
    QString accessPassword;
    // Item 4 as it was read, written back unchanged.
    QString carried;
    // The header of an empty cellar and of the clipboard: the marker alone.
    bool markerOnly = false;
    // The line was cut: a password item is a cut or damaged stored form, or the file ends inside the line.
    bool damaged = false;

    bool operator==(const TCellarFileHeader &) const = default;
};

// What a cellar file holds. Lines are in storage form (as the store keeps them, characters outside 32 to
// 127 as "&#n;" references), record lines with bare barcodes and not transformed, whatever the file
// holds; the backups are plain file names.
struct TCellarFile {
    TCellarFileHeader header;
    TCellarLines recordLines;
    QStringList cellarLog;
    QStringList wineryDetails;
    QStringList racks;
    QStringList rules;
    QStringList reportTemplates;
    QStringList backups;
    // The configuration text (line breaks kept); written without its secrets and cut before "Sequence=".
    QString config;
    // False: a bare "EOF" stands where the Config section goes.
    bool withConfig = true;
    // False when the file ended before its last section's closing "EOF": lines were cut off.
    bool reachedEnd = true;

    bool operator==(const TCellarFile &) const = default;
};

// Stopped: the caller's stop question said so between two pieces of the read.
enum class TCellarFileStatus { Ok, Missing, Unreadable, TooLarge, Stopped };

// Asked after each piece of a read, with the work done so far out of the whole (counted in bytes; a cellar
// file's read counts its bytes twice, once read and once taken into lines); true stops the read.
using TCellarReadStop = std::function<bool(qint64 done, qint64 whole)>;

// The header line (before the file's line encoding) and back. Items read back exactly as written.
QString IOCellarHeaderLine(const TCellarFileHeader &header);
TCellarFileHeader IOCellarHeaderFromLine(const QString &line);

// The configuration text as a cellar file may carry it: every password and account key left out, and
// the text cut just before the first "Sequence=".
QString IOCellarConfigForFile(const QString &iniText);

// A record line with its barcode column between apostrophes (when not empty and free of apostrophes),
// and back with every apostrophe of that column removed. Every other byte of the line stays.
QString IOCellarBarcodeToFile(const QString &line);
QString IOCellarBarcodeFromFile(const QString &line);

// Writes the file in one safe write; true when it was written.
bool IOCellarWriteCellarFile(const QString &fileName, const TCellarFile &file);
// The same write from a thread other than the user interface's (FileSaveSectionedBytesTelling).
bool IOCellarWriteCellarFileTelling(const QString &fileName, const TCellarFile &file, const QString &tempDir,
                                    QString &why, const TFileTell &tell);
// Reads every section. A file that ends early leaves the missing parts empty. With stop given the bytes
// are read and taken into lines in pieces (kCellarReadPieceBytes), and a stop leaves file empty.
TCellarFileStatus IOCellarReadCellarFile(const QString &fileName, TCellarFile &file,
                                         const TCellarReadStop &stop = TCellarReadStop());
// Reads the header line alone; false when the file is missing or cannot be read.
bool IOCellarReadCellarHeader(const QString &fileName, TCellarFileHeader &header);
// Whether the file's last line is the "EOF" that closes its last section (a cut file's is not).
bool IOCellarFileEndsWhole(const QString &fileName);

// The configuration file's text as every save and backup of the open cellar carries it: FileLoadText's
// text of the bytes the file holds at the call. The file is read at every call; the text made from the
// bytes read last is given again while the file holds the same bytes.
QString IOCellarConfigFileText(const QString &fileName);

// Lines read from a sectioned file hold every "+" as "&#43;" (the file encoding's own reference): turned
// back, so that a line reads the same before and after a save.
void IOCellarLinesFromFileForm(QStringList &lines);

// The open cellar and its files.

// Writes the open cellar: a ".clr" file, or with backup set a CSV backup whose "Cellar Log" section holds
// the transaction log (of logFileName when given, else of the open cellar). A failure is shown (code 315)
// and the previous file stays; true when written.
bool IOCellarSaveCellarFile(const QString &fileName, bool backup, const QString &logFileName = QString());
// What IOCellarSaveCellarFile(fileName, true) writes, to be written later (IOCellarWriteCellarFileTelling):
// the record lines as they are now, with the transaction log and the configuration read now.
TCellarFile IOCellarBackupFileOfOpenCellar(const QString &fileName);
// The loading step of the open: the record block, "Cellar Log", "Racks" and "Backups" into the open
// cellar's lists and the carried header item kept; the other sections are read and dropped (their owners
// keep them elsewhere). Nothing changes unless the result is Ok; header receives the file's header, and
// reachedEnd, when given, whether the file reached the end of its last section.
TCellarFileStatus IOCellarLoadCellarFile(const QString &fileName, TCellarFileHeader &header,
                                         bool *reachedEnd = nullptr);
// The file of a new empty cellar (its title line alone) or of the clipboard (with its records): the
// marker alone as header, every section empty, a bare "EOF" in place of "Config".
TCellarFile IOCellarEmptyCellarFile(const TCellarLines &recordLines);
