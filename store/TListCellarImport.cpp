// Import into the in-memory cellar: a cellar file or backup (read by the cellar-file codec), or a CSV or
// TAB file with a heading line; each record line becomes a wine that is added or merged.

#include "store/TListCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/DateSerial.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "reference/RefMatch.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarProgress.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/Search.h"
#include "store/TListCellarNeighbours.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int kProcImport = 3115;
constexpr int kProgressImport = 3;
// Equal to the number of entries in kImportFields. matchHeadings maps headings up to this column
// and parseLine reads items up to it, so further columns of a wide file are dropped.
constexpr int kMaxImportColumns = 123;
constexpr int kErrorHeadingUnknown = 324;
constexpr int kLastStoredIndex = 52;
constexpr int kDefaultBottlesPerCase = 12;
// Far beyond any record's line, notes included: a longer line is not a record, and its fields would cost
// time and memory out of all proportion.
constexpr qsizetype kMaxImportLineChars = 200000;
// Lines between two looks at the Cancel button (each lets pending events run).
constexpr qsizetype kCancelCheckEvery = 16;

// Marks the end of the records in a text file. It also stands in for a missing heading line, which
// is how matchHeadings recognises a file that it has to refuse.
const QLatin1String kEof("EOF");
const QLatin1String kImportCrLf("\r\n");

struct TListCellarState {
    bool importRunning = false;
    // Wines of the running import completed from the reference.
    int barcodesFound = 0;
};

TListCellarState &ListCellarState()
{
    static platform::TModuleState<TListCellarState> state("TListCellar");
    return state.get();
}

// The field numbers whose names the import recognises, in the order a heading is matched against them.
constexpr std::array<int, 123> kImportFields = {
    102, 0,   4,   5,   6,   7,   174, 103, 14,  70,  163, 160, 104, 161, 162, 11,  183, 184, 185, 186, 187,
    188, 189, 190, 191, 192, 196, 193, 17,  18,  106, 107, 89,  90,  91,  92,  93,  94,  95,  96,  97,  98,
    99,  100, 12,  31,  80,  81,  203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 267, 268, 223, 273, 245,
    164, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108,
    108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 136, 135, 138, 139, 140, 142, 143, 144, 145,
    146, 147, 108, 108, 108, 149, 105, 151, 152, 153, 154, 155, 158, 157, 156, 159, 108, 150,
};

// Strips the text "2005" from a caption. The headings, the pick list and the user's choice are all
// compared through this function, so they agree on the shortened names.
QString importName(int field)
{
    return InitFieldCaptionOfIndex(TFieldNumber(field)).remove(QStringLiteral("2005"));
}

// Record field indexes whose texts hold line breaks; the file writes them as "/n" and "~".
bool isLineBreakIndex(int index)
{
    return index == 24 || index == 26 || index == 40 || index == 43;
}

// The items of one line: quoted items kept as the quotes give them, others trimmed.
QStringList splitItems(const QString &line, QChar separator)
{
    QStringList items;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i <= size) {
        // Leading blanks and control characters are skipped, but not the separator: in a TAB file
        // the TAB itself is below 32, and skipping it would lose empty columns.
        while (i < size && line.at(i) != separator && line.at(i).unicode() <= 32)
            ++i;
        QString item;
        if (i < size && line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < size) {
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside a quoted item stands for one quote character, so "Old
                    // ""Block"" Red" gives Old "Block" Red. A single one ends the item.
                    if (i + 1 < size && line.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line.at(i++);
            }
            // Text between the closing quote and the next separator is dropped.
            while (i < size && line.at(i) != separator)
                ++i;
        } else {
            // A control character ends a plain item as it ends a heading (a TAB file read as CSV).
            const qsizetype start = i;
            while (i < size && line.at(i) != separator && (line.at(i) == separator || line.at(i).unicode() >= 32))
                ++i;
            item = platform::Trim(line.mid(start, i - start));
        }
        items.append(item);
        if (i >= size) break;
        ++i;
        // A separator at the very end of the line is followed by one more, empty item: "a,b,"
        // gives three items.
        if (i == size) {
            items.append(QString());
            break;
        }
    }
    return items;
}

// As the record line's reader decodes an item, by the column it fills.
QString decodedItem(QString item, int index)
{
    // The break marks are replaced before the entities are decoded, so a mark that only appears
    // through the decoding stays plain text. "Red/nSoft" becomes Red and Soft on two lines.
    if (isLineBreakIndex(index)) {
        item.replace(QLatin1String("/n"), kImportCrLf);
        item.replace(QLatin1Char('~'), QLatin1Char('\r'));
    }
    if (item.contains(QLatin1Char('&')) || item.contains(QLatin1Char('\\'))) StrDecodeEntities(item);
    return item;
}

// Reads the flag at a position counted from 1; a position past the end counts as not set. In
// "YNNY" the positions 1 and 4 are set. With ignoreCase a small y counts too.
bool flagIs(const QString &items, int position, bool ignoreCase)
{
    const QChar c = position - 1 < items.size() ? items.at(position - 1) : QChar();
    return ignoreCase ? c.toUpper() == QLatin1Char('Y') : c == QLatin1Char('Y');
}

// Either text contains the other (a to z without case, as the store merges notes): that one; else the
// line's text after the existing one, dated.
QString mergedNotes(const QString &existing, const QString &added)
{
    // An empty added text is contained in whatever exists, so the existing notes stay; with empty
    // existing notes the next test takes the added text whole. When the two differ only in case,
    // the existing spelling wins.
    if (platform::UpperAscii(existing).contains(platform::UpperAscii(added))) return existing;
    if (platform::UpperAscii(added).contains(platform::UpperAscii(existing))) return added;
    return existing + kImportCrLf + kImportCrLf + InitState().TodayText + QStringLiteral(" Additional Notes:") +
           kImportCrLf + added;
}

} // namespace

// A file the import refuses, with the reason the user is shown.
class TImportRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

bool ListCellarImportRunning()
{
    return ListCellarState().importRunning;
}

// One import: the state its steps share, and the steps.
class TListCellarImporter
{
public:
    // Appends 17 N flags, so that a short item string reads as No for the positions it leaves out.
    // A display-only import starts with the zero-bottle question switched off.
    TListCellarImporter(TListCellar &cellar, const QString &fileName, const QString &fileType, const QString &items,
                        bool displayOnly)
        : cellar_(cellar), fileName_(fileName), fileType_(fileType), items_(items + QString(17, QLatin1Char('N'))),
          displayOnly_(displayOnly)
    {
        askZeroStock_ = !displayOnly;
    }

    bool run();

private:
    bool readFile(QStringList &lines, TCellarFile &sections, bool &isCellarFile, const TCellarReadStop &stop);
    bool readFileShowingProgress(QStringList &lines, TCellarFile &sections, bool &isCellarFile);
    bool stoppedWithNothingTaken();
    void takeCaptions(const QString &titleLine);
    bool matchHeadings(const QString &headingLine);
    bool processLine(const QString &line);
    void parseLine(const QString &line, TListRecord &record);
    int barcodeLookup(const QString &barcode);
    void completeFromReference(TListRecord &record);
    bool addNew(TListRecord &record);
    void mergeIntoExisting(TListRecord &record, TListRecord &existing, int position);
    void restoreSections(const TCellarFile &file);
    void restoreConfig(const QString &config);
    bool isRestore() const
    {
        return fileType_ == QLatin1String("RestoreCSV") || fileType_ == QLatin1String("RestoreCLR");
    }

    // Held by reference, not owned: the importer changes the caller's list directly and must not
    // outlive it.
    TListCellar &cellar_;
    QString fileName_;
    QString fileType_;
    QString items_;
    bool displayOnly_;
    QChar separator_ = QLatin1Char(',');
    // For each file column the field number it fills, or -1 for a column that is ignored.
    // parseLine indexes it without checking its size, so matchHeadings must have run first.
    std::vector<int> columnMap_;
    // Advanced by parseLine for each line, including those later merged or skipped, so ids may run
    // ahead of the number of wines. It is wider than a record's qint16 id; addNew deals with the
    // wrap.
    int nextRecordId_ = 1;
    int lineCount_ = 0;
    // Turns false only when the user chooses to ignore zero-bottle lines; a display-only import,
    // which does not ask, therefore keeps them.
    bool keepZeroStock_ = true;
    bool askZeroStock_ = true;
    // Set when a wine no longer fits. It ends the line loop, keeps the file's other sections from
    // being restored and makes run return false.
    bool full_ = false;
    bool stopped_ = false;
    QString recoveryHeader_;
};

// Sets stopped_ when stop said so between two pieces of the file; the lines read until then are dropped.
bool TListCellarImporter::readFile(QStringList &lines, TCellarFile &file, bool &isCellarFile,
                                   const TCellarReadStop &stop)
{
    IOCellarWaitForBackupOf(fileName_);
    QFile probe(fileName_);
    if (!probe.open(QIODevice::ReadOnly)) throw std::runtime_error("open");
    const qint64 size = probe.size();
    if (size > kMaxCellarFileBytes) throw std::runtime_error("too large");
    // The first line decides the format: with the cellar-file marker as its first item the whole
    // file goes to the codec, otherwise it is the heading line of a text file.
    const QString first = StrTrimTrailingSeparators(FileReadNextLine(probe));
    isCellarFile = StrCSVItem(0, first) == QLatin1String(kCellarFileMarker);
    if (isCellarFile) {
        probe.close();
        const TCellarFileStatus status = IOCellarReadCellarFile(fileName_, file, stop);
        if (status == TCellarFileStatus::Stopped) {
            stopped_ = true;
            return false;
        }
        if (status != TCellarFileStatus::Ok) throw std::runtime_error("read");
        lines = file.recordLines.toStringList();
        // A record line follows the file's first line: the line number is the file's.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).size() > kMaxImportLineChars)
                throw TImportRefused("Line " + std::to_string(i + 2) + " is longer than a record can hold (" +
                                     std::to_string(lines.at(i).size()) + " characters)");
        return true;
    }
    qsizetype lineNumber = 0;
    // Empty lines are counted too, so the number in the message is that of the file. An empty
    // first line is kept because lines[0] has to be the heading line; dropping it would turn the
    // first record into headings.
    const auto take = [&lines, &lineNumber](QString line) {
        ++lineNumber;
        if (line.size() > kMaxImportLineChars)
            throw TImportRefused("Line " + std::to_string(lineNumber) + " is longer than a record can hold (" +
                                 std::to_string(line.size()) + " characters)");
        // Empty lines carry nothing: a file of line breaks costs no memory for them.
        if (!line.isEmpty() || lines.isEmpty()) lines.append(line);
    };
    take(first);
    // stop is asked about once per piece of the file, not once per line. The next mark is set from
    // the position reached, so a long line that passes several marks causes one look, not several
    // in a row.
    qint64 nextLook = kCellarReadPieceBytes;
    while (!probe.atEnd()) {
        take(FileReadNextLine(probe));
        if (probe.pos() < nextLook) continue;
        nextLook = probe.pos() + kCellarReadPieceBytes;
        if (stop(probe.pos(), size)) {
            stopped_ = true;
            lines.clear();
            return false;
        }
    }
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char('?'))) line.remove(0, 1);
        line = StrTrimTrailingSeparators(line);
    }
    return true;
}

// Entry n of the column list feeds caption n: column 16 gives caption 0, column 36 caption 6, and
// the notes columns 24 and 40 give captions 10 and 11. parseLine reads the user field defaults in
// the same order, so the two must change together. An empty title leaves the present caption.
void TListCellarImporter::takeCaptions(const QString &titleLine)
{
    QStringList titles;
    IOCellarSplitRecordLine(titleLine, titles);
    static constexpr std::array<int, 12> kCaptionColumns = {16, 17, 18, 19, 20, 21, 36, 37, 38, 39, 24, 40};
    QStringList &captions = IniCellar().UserFieldCaptions;
    // Grown to 12 entries first, since the assignment to captions[n] needs the entry to exist.
    while (captions.size() < 12)
        captions.append(QString());
    for (int n = 0; n < 12; ++n) {
        const QString title = titles.value(kCaptionColumns[size_t(n)]);
        if (!title.isEmpty()) captions[n] = title;
    }
}

// Fills columnMap_ from the heading line. A heading is tried against the import fields in list
// order and the first match counts; a real import asks the user about one that matches nothing.
// The result is false only when a real import finds the EOF mark as an unmatched heading; an
// unknown heading merely leaves its column unread.
bool TListCellarImporter::matchHeadings(const QString &headingLine)
{
    columnMap_.assign(kMaxImportColumns + 1, -1);
    QStringList headings;
    StrListSplit(separator_, headingLine, headings);
    if (headingLine.isEmpty()) headings = QStringList{QString(kEof)};
    QStringList pickList;
    for (const int field : kImportFields) {
        const QString name = importName(field);
        if (name.isEmpty() || field == 108 || field == 164 || name == QLatin1String("Ignore")) continue;
        pickList.append(name);
    }
    for (int i = 0; i < headings.size() && i < kMaxImportColumns; ++i) {
        QString heading = platform::Trim(headings.at(i));
        // Columns the user marks as not to be read fill no field.
        if (heading.compare(QLatin1String("Record ID"), Qt::CaseInsensitive) == 0 ||
            heading.compare(QLatin1String("Ignore"), Qt::CaseInsensitive) == 0)
            heading = QStringLiteral("Reserved");
        QString h = platform::UpperAscii(heading);
        if (h == QLatin1String("_CONTRIBUTED")) h = QStringLiteral("CONTRIBUTED");
        // The heading is compared both as written and through the field name behind it, because a
        // file may be titled with a caption or with the field's own name.
        QString c = platform::UpperAscii(InitFieldNameOfCaption(h));
        // Widened on both sides, so that the short heading "Type" finds the field named "Wine
        // Type".
        if (h == QLatin1String("TYPE")) h = QStringLiteral("WINE TYPE");
        if (c == QLatin1String("TYPE")) c = QStringLiteral("WINE TYPE");
        int found = -1;
        for (const int field : kImportFields) {
            const QString n = platform::UpperAscii(importName(field));
            if (n.isEmpty()) continue;
            if (h == n || c == n || c == platform::UpperAscii(InitFieldNameOfCaption(importName(field)))) {
                found = field;
                break;
            }
        }
        if (found < 0 && !displayOnly_) {
            if (h == kEof) {
                ConfirmMsgText(QStringLiteral("Incorrect Text File Format !") + kImportCrLf + kImportCrLf +
                               QStringLiteral("The file must be a standard text file.") + kImportCrLf +
                               QStringLiteral("Every line must be terminated by both CR and LF characters.") +
                               kImportCrLf + kImportCrLf +
                               QStringLiteral("If the file is a Backup CSV file, do not open then save the file with "
                                              "any program other than The Zurodoz Cellar"));
                return false;
            }
            // An empty answer leaves the column unmatched, and the message further down then says
            // that it will be ignored.
            const QString pick = ConfirmCombo(
                QStringLiteral("Please select a field for \"") + h + QStringLiteral("\"."), heading, pickList);
            if (!pick.isEmpty()) {
                for (const int field : kImportFields) {
                    if (importName(field).compare(pick, Qt::CaseInsensitive) == 0) {
                        found = field;
                        break;
                    }
                }
            }
        }
        if (found >= 0) {
            // Log files name two columns by older names.
            if (fileType_ == QLatin1String("Log")) {
                if (found == 150) found = 14;
                if (found == 141) found = 3;
            }
            columnMap_[size_t(i)] = found;
        } else if (!h.isEmpty()) {
            ErrorShowMessage(kErrorHeadingUnknown, QStringLiteral("I do not understand the heading \"") + h +
                                                       QStringLiteral("\" in the first line of the file.  Information "
                                                                      "in that column will be ignored."));
        }
    }
    return true;
}

// Builds a wine from one line in a fixed order: defaults, the items of the line, names from the
// reference, then the id and the derived fields. Later steps overwrite earlier ones, so the
// defaults have to come before the items, and label and variety are tidied only after the
// reference may have replaced them.
void TListCellarImporter::parseLine(const QString &line, TListRecord &record)
{
    ++lineCount_;
    record.Clear();
    const TIniCellar &settings = IniCellar();
    record.Set_sQty(QStringLiteral("1"));
    static constexpr std::array<int, 10> kUserFieldIndexes = {16, 17, 18, 19, 20, 21, 36, 37, 38, 39};
    for (int n = 0; n < 10; ++n)
        record.SetFieldStr(TRecordFieldIndex(kUserFieldIndexes[size_t(n)]), settings.UserFieldDefaults.value(n));
    record.Set_sQtyPerCase(QString::number(kDefaultBottlesPerCase));
    record.Set_sModified(InitState().TodayText);
    record.Set_sUserNotes1(QString(settings.UserFieldDefaults.value(10)).replace(QLatin1String("/n"), kImportCrLf));
    record.Set_sUserNotes2(QString(settings.UserFieldDefaults.value(11)).replace(QLatin1String("/n"), kImportCrLf));
    record.Set_sDataYr(QString::number(CurrentYear()));

    const QStringList items = splitItems(line, separator_);
    // An item that is present but empty is still passed to its field, while columns missing at the
    // end of a short line leave the defaults in place.
    for (int k = 0; k < items.size() && k < kMaxImportColumns; ++k) {
        const int field = columnMap_[size_t(k)];
        if (field < 0) continue;
        const int index = RecordFieldIndexValue(TListRecord::xIDToRecordFieldIndex(TFieldNumber(field)));
        // Columns that name no stored field would lengthen the record line past its columns.
        if (index < 0 || index > kLastStoredIndex) continue;
        record.SetFieldStr(TRecordFieldIndex(index), decodedItem(items.at(k), index));
    }
    // Apostrophes are removed before the barcode is looked up, so '4501 is searched as 4501.
    record.Set_sBarcode(record.sBarcode().remove(QLatin1Char('\'')));

    // Flag 11 asks for the names from the reference. The record's iVrlID is tried first; the
    // barcode is tried when that finds nothing and its digits give a number other than zero.
    if (flagIs(items_, 11, false)) {
        RefMatchServices &match = TRefMatchSeam::Get();
        int found = -1;
        if (record.iVrlID() != 0) found = match.RefIndexOfVRLID(qint32(record.iVrlID()));
        if (found <= 0 && StrDigitsToInt64(record.sBarcode()) != 0) found = barcodeLookup(record.sBarcode());
        if (found > 0) {
            ++ListCellarState().barcodesFound;
            TListRecord reference;
            // found is an index into the reference country loaded at this moment, which
            // barcodeLookup may have switched, so the reference record has to be read before
            // another country is selected. Winery, label, variety, type and country are replaced;
            // the other fields of the line stay.
            reference.FromRefIndex(found, record.iVintage());
            record.Set_sWinery(reference.sWinery());
            record.Set_sLabel(reference.sLabel());
            record.Set_sVariety(reference.sVariety());
            record.Set_bRedOrWhite(reference.bRedOrWhite());
            record.Set_sCountry(reference.sCountry());
        }
    }

    // Just past 32,767 the cast gives a negative id, which addNew takes as the sign to number
    // again from the size of the list.
    record.Set_wID(qint16(nextRecordId_++));
    if (record.sLabel() == record.sWinery()) record.Set_sLabel(QString());

    // An empty best year is set to the middle of the drinking window, worked out from day counts.
    // Hold 40179 and drink 43831 give 1900 + 110 + 5 = 2015: 40179 / 365.25 rounds to 110, and
    // half of the 3652 days between them rounds to 5 years.
    if (record.sBest().isEmpty() && !record.sVintage().isEmpty() && !record.sHoldTil().isEmpty() &&
        !record.sDrinkBy().isEmpty()) {
        const double hold = StrToDateTolerant(record.sHoldTil());
        const double drink = StrToDateTolerant(record.sDrinkBy());
        const int y = int(platform::Round(hold / 365.25) + 1900 + platform::Round((drink - hold) / 365.25 / 2));
        // The range is checked before the year is narrowed to its short form, and a year that is
        // not after the vintage is not stored.
        if (y >= 1876 && y <= 2124 && IOCellarYearToShortInt(y) > record.iVintage())
            record.Set_iBest(IOCellarYearToShortInt(y));
    }

    QString variety = record.sVariety();
    // Varieties divided by slashes become a comma list: "Merlot/ Shiraz/Malbec" turns into
    // "Merlot, Shiraz, Malbec". The blanks are reduced in a loop because one pass over a run of
    // four still leaves two.
    variety.replace(QLatin1String("/ "), QLatin1String(", "));
    variety.replace(QLatin1Char('/'), QLatin1String(", "));
    while (variety.contains(QLatin1String("  ")))
        variety.replace(QLatin1String("  "), QLatin1String(" "));
    record.Set_sVariety(variety);

    // A CSV restore and a display-only import keep the names they have by now; other imports bring
    // them to the reference's spelling.
    if (fileType_ != QLatin1String("RestoreCSV") && !displayOnly_) {
        // The packed record holds its names in storage form: only a name the normaliser changed comes back.
        const TCellar before = record.ToOldRecord();
        TCellar after = before;
        TRefMatchSeam::Get().RefNormaliseWineNames(after, true);
        if (IOCellarWineryOf(after) != IOCellarWineryOf(before))
            record.Set_sWinery(StrDecodeIfAny(IOCellarWineryOf(after)));
        if (IOCellarLabelOf(after) != IOCellarLabelOf(before))
            record.Set_sLabel(StrDecodeIfAny(IOCellarLabelOf(after)));
        if (IOCellarVarietyOf(after) != IOCellarVarietyOf(before))
            record.Set_sVariety(StrDecodeIfAny(IOCellarVarietyOf(after)));
    }
}

// The reference wine of a barcode: in the loaded country first, then in each country whose barcode list
// holds it, switching the reference to that country.
int TListCellarImporter::barcodeLookup(const QString &barcode)
{
    RefMatchServices &match = TRefMatchSeam::Get();
    // Leading zeros are cut, so 00123 and 123 are looked up as the same code.
    const QString code = StrTrimLeadingZeros(barcode);
    int found = match.RefIndexOfBarcode(code);
    if (found > 0) return found;
    const QString countries = SearchBarcodeCountries(code);
    for (const QString &country : countries.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        InitRefSelectCountry(country);
        // If the switch did not take, the lookup would run in a country other than the one asked
        // for, so this one is passed over. After a find the reference stays at that country; run
        // puts the user's country back when the lines are done.
        if (IniReference().Country != country) continue;
        found = match.RefIndexOfBarcode(code);
        if (found > 0) return found;
    }
    return -1;
}

// The reference follows the wine's country, and an empty region is taken from the first reference wine of
// the wine's winery.
void TListCellarImporter::completeFromReference(TListRecord &record)
{
    InitRefSelectCountry(InitCountryNameOfCode(record.sCountry()));
    if (!record.sRegion().isEmpty() || record.sWinery().isEmpty()) return;
    RefFindServices &reference = TRefFindSeam::Get();
    bool exact = false;
    // The winery is searched in escaped form and the region is decoded on its way back. Without an
    // exact match no region is taken, since it could belong to a different winery.
    const int first = reference.RefFirstWineOfWinery(StrEscapeIfNeeded(record.sWinery()), exact);
    if (first > 0 && exact) record.Set_sRegion(StrDecodeIfAny(reference.ID2Record(first, 0).WineData.Text.sRegion));
}

bool TListCellarImporter::addNew(TListRecord &record)
{
    // Undo is blocked around the add and released again whether or not the wine fitted.
    UndoSetBlocked(true);
    // An id that wrapped is replaced by one counted from the list: with 10 wines Count() is 11, so
    // this wine gets 12 and nextRecordId_ moves on to 13.
    if (record.wID() <= 0) {
        nextRecordId_ = cellar_.Count() + 1;
        record.Set_wID(qint16(nextRecordId_++));
    }
    // A wine that brings its own log keeps it; the recovery header, which is filled for Log files,
    // goes to wines without one.
    if (record.sWineLog().isEmpty() && !recoveryHeader_.isEmpty()) record.Set_sWineLog(recoveryHeader_);
    // The store holds at most kMaxCellarRecords wines; ids beyond 32,767 would wrap.
    const int wines = std::max(0, cellar_.Count() - 1);
    const bool fits = wines < kMaxCellarRecords && record.wID() > 0;
    if (fits) cellar_.Add(record, 0, QStringLiteral("*"));
    UndoSetBlocked(false);
    return fits;
}

// The line's record takes the existing wine's position, so its fields replace the old ones. Notes
// and bottles are the exception: they are first joined from both wines into record, and SetRecord
// comes after that.
void TListCellarImporter::mergeIntoExisting(TListRecord &record, TListRecord &existing, int position)
{
    record.Set_sUserNotes1(mergedNotes(existing.sUserNotes1(), record.sUserNotes1()));
    record.Set_sUserNotes2(mergedNotes(existing.sUserNotes2(), record.sUserNotes2()));
    record.Set_sUserWinemakerNotes(mergedNotes(existing.sUserWinemakerNotes(), record.sUserWinemakerNotes()));
    // A negative stock counts as none, so the line's bottles cannot be placed before position 0.
    const int existingStock = std::max(0, int(existing.nwQty()));
    const int lineStock = std::max(0, int(record.nwQty()));
    TListRecord joined;
    joined.CopyFrom(existing);
    // The total is set before AlignBottleLists, so that the lists are aligned to the new number
    // before bottles are written to them. With 3 bottles in the cellar and 2 on the line the total
    // is 5, and the line's bottles 0 and 1 go to places 3 and 4.
    joined.Set_nwQty(qint16(existingStock + lineStock));
    joined.AlignBottleLists();
    for (int j = 0; j < lineStock; ++j) {
        joined.SetBottleTag(existingStock + j, record.GetBottleTag(j));
        joined.SetBottleRackName(existingStock + j, record.GetBottleRackName(j));
        joined.SetBottleRackCol(existingStock + j, record.GetBottleRackCol(j));
        joined.SetBottleRackRow(existingStock + j, record.GetBottleRackRow(j));
    }
    record.Set_nwQty(qint16(existingStock + lineStock));
    record.Set_sWineRackTags(joined.sWineRackTags());
    record.Set_sWineRackNames(joined.sWineRackNames());
    record.Set_sWineRackCols(joined.sWineRackCols());
    record.Set_sWineRackRows(joined.sWineRackRows());
    cellar_.SetRecord(position, record);
    if (!displayOnly_ && ListCellarNeighbours().SetCellarSearchFieldsFromRecord)
        ListCellarNeighbours().SetCellarSearchFieldsFromRecord(record);
}

// Takes one record line: parses it, completes it, looks for an equal wine, then merges or adds.
// The result is false only when the cellar is full, which ends the import; a line skipped for lack
// of a name or of bottles returns true.
bool TListCellarImporter::processLine(const QString &line)
{
    TListRecord record;
    parseLine(line, record);
    const int stock = record.nwQty();
    // A line without winery, variety and label is not taken as a wine. hasName is also cleared for
    // zero-bottle lines the user chose to ignore, so a single test further down drops both kinds.
    bool hasName = !(record.sWinery() + record.sVariety() + record.sLabel()).isEmpty();
    if (stock == 0 && !keepZeroStock_) hasName = false;

    if (hasName && !displayOnly_) completeFromReference(record);
    TListRecord existing;
    int existingPosition = -1;
    // Flag 9 asks for equal wines to be merged. The search uses the names as parseLine left them,
    // so spellings already brought into line can meet. The match is copied, and a position of 0 or
    // below is no match.
    if (hasName && flagIs(items_, 9, false)) {
        existingPosition = cellar_.IndexOf(record);
        if (existingPosition > 0) existing.CopyFrom(cellar_.SelectRecord(existingPosition));
    }
    bool merge = flagIs(items_, 9, false);
    // In a real import a zero-bottle line does not join an equal wine: it becomes a record of its
    // own or is dropped. The question is put once, at the first such line, and the answer holds
    // for this line and the rest of the file.
    if (!displayOnly_ && stock == 0) {
        merge = false;
        if (askZeroStock_) {
            askZeroStock_ = false;
            const int answer = ConfirmYesNo(
                0,
                QStringLiteral("Caution: line ") + QString::number(lineCount_) + QStringLiteral(" containing ") +
                    record.GetStr(RecordField::FullName) + QStringLiteral(" has zero bottles.") + kImportCrLf +
                    kImportCrLf +
                    QStringLiteral("To minimise the number of records in the cellar database we recommend you do not "
                                   "import empty records.") +
                    kImportCrLf + kImportCrLf +
                    QStringLiteral("Do you want to ignore records which have a quantity of zero?") + kImportCrLf +
                    QStringLiteral("   Press \"Yes\" to ignore these lines with Zero bottles") + kImportCrLf +
                    QStringLiteral("   Press \"No\" to place each wine with zero bottles in separate records"),
                true);
            keepZeroStock_ = answer != platform::mrYes;
            if (!keepZeroStock_) hasName = false;
        }
    }
    if (!record.GetBottleTag(-1).isEmpty()) {
        // Quotes are taken out of the tags here, before a merge copies them into the joined list
        // or the wine is added.
        for (int b = 0; b < stock; ++b)
            record.SetBottleTag(b, record.GetBottleTag(b).remove(QLatin1Char('"')).remove(QLatin1Char('\'')));
    }
    if (!hasName) return true;
    if (existingPosition <= 0) merge = false;
    if (merge) {
        mergeIntoExisting(record, existing, existingPosition);
        return true;
    }
    if (stock > 0 || (stock == 0 && keepZeroStock_)) {
        if (!addNew(record)) {
            // Wines added before this line stay in the list and run still commits them, but it
            // reports failure.
            full_ = true;
            LogTraceAndFlush(QStringLiteral("  TListCellar.ImportFromFile cellar full: ") + fileName_);
            ErrorShowMessage(kErrorCellarFull, QStringLiteral("This cellar is FULL.") + kImportCrLf +
                                                   QStringLiteral("Please remove entries with zero stock (See "
                                                                  "Cellar,Remove) or create a new cellar."));
            return false;
        }
    }
    if (!displayOnly_ && ListCellarNeighbours().SetCellarSearchFieldsFromRecord)
        ListCellarNeighbours().SetCellarSearchFieldsFromRecord(record);
    return true;
}

// Restores the parts of a cellar file other than the wines, each under its own flag. A part that
// is empty in the file is skipped, so it cannot wipe what the cellar holds now. run comes here
// after the record lines, and not after a stop, an unusable heading line or a full cellar.
void TListCellarImporter::restoreSections(const TCellarFile &file)
{
    if (!isRestore()) return;
    TCellarSections &sections = IOCellarSections();
    const auto status = [this](const QString &text) {
        if (!displayOnly_) MainUpdateStatus(text);
    };
    if (flagIs(items_, 2, true) && !file.cellarLog.isEmpty()) {
        status(QStringLiteral("Please wait... Importing Cellar Log"));
        // Pending log lines are dropped and the logfile is created before the file's lines are
        // added, so that lines still waiting do not end up among the restored ones.
        LogDropPending();
        LogTraceAndFlush(QStringLiteral("Importing Cellar Logfile "));
        LogCreateLogfile(cellar_.sCellarFileName());
        for (const QString &line : file.cellarLog)
            LogAddLine(cellar_.sCellarFileName(), line);
    }
    if (flagIs(items_, 3, true) && !file.wineryDetails.isEmpty()) {
        status(QStringLiteral("Importing Winery Details"));
        sections.ExtraWineryDetails = file.wineryDetails;
        IOCellarReplaceWineryDetails(file.wineryDetails);
    }
    if (flagIs(items_, 4, true) && !file.racks.isEmpty()) {
        status(QStringLiteral("Importing Racks"));
        sections.Racks = file.racks;
        IOCellarSetDirty();
    }
    if (flagIs(items_, 5, true) && !file.rules.isEmpty()) {
        status(QStringLiteral("Importing Rules"));
        // Stored both in the sections and in the program settings, so that the two hold the same
        // rules; the report templates below are treated alike.
        sections.Rules = file.rules;
        IniProgram().RuleTable = file.rules;
    }
    if (flagIs(items_, 6, true) && !file.reportTemplates.isEmpty()) {
        status(QStringLiteral("Importing Reports"));
        sections.ReportTemplates = file.reportTemplates;
        IniProgram().ReportTemplates = file.reportTemplates;
    }
    if (flagIs(items_, 7, true) && !file.backups.isEmpty()) {
        status(QStringLiteral("Importing Backup List"));
        sections.Backups = file.backups;
    }
    if (flagIs(items_, 10, true) && file.withConfig && !file.config.isEmpty() && !IniState().IniConfigPath.isEmpty()) {
        status(QStringLiteral("Importing Configuration"));
        restoreConfig(file.config);
    }
}

namespace
{

// A folder named by a restored configuration is used only when it exists inside the user's home; an
// empty one stands for the default folder.
bool restoredFolderUsable(const QString &folder)
{
    if (folder.isEmpty()) return true;
    // canonicalFilePath resolves links and ".." steps and is empty for a path that does not exist,
    // so a link in the home that leads elsewhere is refused. The slash in the comparison matters:
    // without it a home of /home/me would accept /home/media.
    const QString path = QFileInfo(folder).canonicalFilePath();
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return !path.isEmpty() && !home.isEmpty() && QFileInfo(path).isDir() &&
           (path == home || path.startsWith(home + QLatin1Char('/')));
}

} // namespace

// Writes the file's configuration over the ini file, reads it into memory, puts back the values
// that must not change and saves the result. held has to be copied before the read replaces the
// settings. The save at the end is needed because until then the ini file holds the restored text
// without the values put back.
void TListCellarImporter::restoreConfig(const QString &config)
{
    // Passwords and the web account never come from a file: the ones held now are kept.
    const TIniProgram held = IniProgram();
    const QString cellarSetting = IniCellar().Cellar;
    if (!FileSaveText(IniState().IniConfigPath, config)) throw std::runtime_error("config");
    IniState().IniFileExists = true;
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    IniCellar().Cellar = cellarSetting;
    TIniProgram &program = IniProgram();
    // The open cellar stays the one the next start reopens, whatever cellar the file's copy names.
    program.ActiveCellar = held.ActiveCellar;
    program.Password = held.Password;
    program.AccessPassword = held.AccessPassword;
    program.RecordDeletionPassword = held.RecordDeletionPassword;
    program.RazIdirizAccountPassword = held.RazIdirizAccountPassword;
    program.RazIdirizAccountName = held.RazIdirizAccountName;
    program.RazIdirizAccountEmail = held.RazIdirizAccountEmail;
    if (!restoredFolderUsable(IniCellar().BackupDirectory)) {
        IniCellar().BackupDirectory.clear();
        program.RazIdirizAccountName.clear();
        program.RazIdirizAccountEmail.clear();
        program.HtmlWineTemplate.clear();
    }
    IniReadWriteIniFile(QString(), IniState().IniConfigPath);
}

// A file of more than one piece shows its read before the first line is taken: its own progress, in
// thousandths of the read's work, with the Cancel button looked at between the pieces.
bool TListCellarImporter::readFileShowingProgress(QStringList &lines, TCellarFile &file, bool &isCellarFile)
{
    constexpr int kReadSteps = 1000;
    std::optional<TIOCellarProgress> reading;
    // A file of at most one piece gets no progress display, and its read is then stopped only by
    // the end of the program.
    if (QFileInfo(fileName_).size() > kCellarReadPieceBytes)
        reading.emplace(kProgressImport, 0, kReadSteps, QStringLiteral("Reading"),
                        QStringLiteral("Reading ") + fileName_, !displayOnly_);
    return readFile(lines, file, isCellarFile, [this, &reading](qint64 done, qint64 whole) {
        if (!reading) return MainIsTerminated();
        // 12 MB read of 48 MB give step 250 of 1000. The min keeps a position beyond the size
        // taken at the start from passing the last step.
        if (!displayOnly_ && whole > 0) reading->step(int(std::min(done, whole) * kReadSteps / whole));
        // The look lets pending events run first: a signal's end among them is seen at once.
        const bool cancelled = reading->cancelled();
        return cancelled || MainIsTerminated();
    });
}

// Called in place of the rest of run, so neither Commit nor the restoring of sections follows.
bool TListCellarImporter::stoppedWithNothingTaken()
{
    LogTraceAndFlush(QStringLiteral("  TListCellar.ImportFromFile stopped: ") + fileName_);
    if (!displayOnly_) MainUpdateStatus(QStringLiteral("Import cancelled: the cellar is as it was"));
    return false;
}

bool TListCellarImporter::run()
{
    if (!QFile::exists(fileName_)) {
        LogTraceAndFlush(QStringLiteral("  TListCellar.ImportFromFile missing ") + fileName_);
        if (!displayOnly_) ErrorShowMessage(0, QStringLiteral("Could not find ") + fileName_);
        return false;
    }
    // Ids are set to the positions first, so that the next free one is known: 10 wines get ids 1
    // to 10 and the first new wine gets 11. An empty list starts at 1.
    for (int i = 1; i < cellar_.Count(); ++i) {
        TListRecord &wine = cellar_.SelectRecord(i);
        wine.Set_wID(qint16(i));
    }
    nextRecordId_ = std::max(0, cellar_.Count() - 1) + 1;

    QStringList lines;
    TCellarFile file;
    bool isCellarFile = false;
    readFileShowingProgress(lines, file, isCellarFile);
    // A stop (the Cancel button, or the program ending) takes nothing of the file.
    if (stopped_) return stoppedWithNothingTaken();
    if (lines.isEmpty()) lines.append(QString(kEof));
    if (isCellarFile && flagIs(items_, 8, true) && isRestore()) takeCaptions(lines.at(0));
    // Set before the headings are matched, because the heading line and the record lines are both
    // split at separator_.
    if (fileType_ == QLatin1String("Tab")) separator_ = QLatin1Char('\t');
    if (fileType_ == QLatin1String("Log"))
        recoveryHeader_ = QStringLiteral("--------") + InitState().TodayText + QStringLiteral("--------") +
                          kImportCrLf + QStringLiteral("Recovered from Logfile") + kImportCrLf;

    bool usable = true;
    // Flag 1 asks for the wines. Without it the file still counts as usable, and its sections can
    // be restored on their own.
    if (flagIs(items_, 1, false)) {
        usable = matchHeadings(lines.at(0));
        if (usable) {
            // Lines switch the reference to their wines' countries; the user's country comes back after.
            const QString country = IniReference().Country;
            const TIOCellarProgress progress(kProgressImport, 0, int(lines.size()), QStringLiteral("Importing"),
                                             QStringLiteral("Importing Records"), !displayOnly_);
            if (!displayOnly_)
                MainUpdateStatus(QStringLiteral("Please wait... Importing ") + QString::number(lines.size() - 1) +
                                 QStringLiteral(" wines"));
            for (qsizetype n = 1; n < lines.size() && !full_; ++n) {
                if (!displayOnly_) progress.step(int(n));
                // A stop (the Cancel button, or the program ending) takes nothing of the file.
                if (MainIsTerminated() || (n % kCancelCheckEvery == 0 && progress.cancelled())) {
                    stopped_ = true;
                    break;
                }
                const QString &line = lines.at(n);
                const QString first = StrCSVItem(0, line);
                if (!isCellarFile && first == kEof) break;
                // In a text file a "Cellar Log" title ends the records, as the EOF item does.
                // Proper case lets the title match however its letters are written, and position 1
                // allows for an opening quote. For a cellar file these end marks are not tested,
                // since the codec delivers the record lines apart from the log.
                const QString proper = StrProperCase(line);
                if (!isCellarFile && (proper.indexOf(QLatin1String("Cellar Log")) == 0 ||
                                      proper.indexOf(QLatin1String("Cellar Log")) == 1))
                    break;
                if (line.isEmpty() || proper.startsWith(QLatin1String("Extra Winery Details")) ||
                    proper.startsWith(QLatin1String("\"Extra Winery Details\"")))
                    continue;
                if (!processLine(line)) break;
            }
            // Reached after a stop or a full cellar too, since those leave the loop by break and
            // not by return.
            InitRefSelectCountry(country);
        }
    }
    if (stopped_) return stoppedWithNothingTaken();
    if (usable && !full_ && isCellarFile) restoreSections(file);
    if (!displayOnly_) MainUpdateStatus(QString());
    // Also reached after an unusable heading line or a full cellar; a stop returns before it.
    cellar_.Commit();
    return usable && !full_;
}

// Runs one import and turns its standard exceptions into a message and a false result. The two
// unnamed parameters, passwords and wine count, are not used. The guard and bracket objects last
// for the whole call. The running flag is raised before the first wine can be added and lowered
// after the handlers, so an import that fails with such an exception lowers it too.
bool TListCellar::ImportFromFile(const QString &sFilename, const QString &sFileType, const QString &sItemsToRestore,
                                 const QString &, int, bool IsForDisplayOnly)
{
    TIOCellarSaveOrSortGuard guard(kProcImport, TIOCellarSaveOrSortGuard::Plain);
    TIOCellarBracket bracket(kProcImport);
    ListCellarState().importRunning = true;
    ListCellarState().barcodesFound = 0;
    bool usable = false;
    try {
        TListCellarImporter importer(*this, sFilename, sFileType, sItemsToRestore, IsForDisplayOnly);
        usable = importer.run();
    } catch (const TImportRefused &refused) {
        LogTraceMarked(QStringLiteral("  TListCellar.ImportFromFile ") + sFilename);
        // This handler stands before the one for std::exception, the base of TImportRefused,
        // because the general message gives no reason.
        ErrorShowMessage(kErrorCannotRead, QStringLiteral("Cannot read ") + sFilename + QStringLiteral("\r\n") +
                                               QString::fromStdString(refused.what()));
        usable = false;
    } catch (const std::exception &) {
        LogTraceMarked(QStringLiteral("  TListCellar.ImportFromFile ") + sFilename);
        ErrorShowMessage(kErrorCannotRead, QStringLiteral("Cannot read ") + sFilename);
        usable = false;
    }
    LogTrace(QStringLiteral("Barcodes Found = ") + QString::number(ListCellarState().barcodesFound));
    ListCellarState().importRunning = false;
    return usable;
}

bool TListCellar::LoadFromFile(const QString &sFilename, bool IsForDisplayOnly)
{
    // Flag 1 takes the wines; a load that is not for display also takes the racks (4) and the
    // backup list (7). Flags 9 and 11 are N in both strings, so equal wines stay separate and no
    // names are drawn from the reference.
    const QString items = IsForDisplayOnly ? QStringLiteral("YNNNNNNNNNNY") : QStringLiteral("YNNYNNYNNNNY");
    return ImportFromFile(sFilename, QStringLiteral("RestoreCLR"), items, QString(), 0, IsForDisplayOnly);
}
