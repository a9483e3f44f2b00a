/*
 * Searches the reference wines or the lines of a cellar for the words of a text and shows the hits
 * in the main grid. Search cleans the text and hands it to SearchReferenceIndex or SearchForWine;
 * both return the hit numbers as comma-separated text, which SearchHitItems splits again for the
 * rows. The lines of a cellar other than the open one stay in the module's state, as the search
 * fills them and the display reads them afterwards. The long loops look at the main timer's stop
 * flag on each turn, so a newer request can end them early with the hits found so far.
 */
#include "store/Search.h"

#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarLineCodec.h"

#include <QFile>
#include <QHash>

#include <span>
#include <vector>

namespace
{

struct TSearchState {
    int lastCellarHitRow = 0;
    // The record lines of the last cellar file searched other than the open cellar.
    QString otherFile;
    // Must stay unchanged between SearchForWine and the display loop in Search, which takes the
    // hit lines from here by number.
    TCellarLines otherLines;
};

TSearchState &SearchState()
{
    static platform::TModuleState<TSearchState> state("Search");
    return state.get();
}

constexpr int kFirstYear = 1900; // years count when after this and before the next
constexpr int kLastYear = 2100;
constexpr int kHitsPerLine = 10;

bool stopped()
{
    return MainTimerState().MainStopSearchRequest;
}

// A newer request stopped the last search: this one runs, and a display follows soon.
void clearStopFlag()
{
    bool &stop = MainTimerState().MainStopSearchRequest;
    if (!stop) return;
    stop = false;
    MainRequestDisplaySoon();
}

// 0 stands for "no year": "2006" gives 2006, while "1900", "2100" and plain words give 0.
int yearOf(const QString &item)
{
    const int value = StrToIntSafe(item);
    return value > kFirstYear && value < kLastYear ? value : 0;
}

QStringList blankItems(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// With no words the answer is true, so an empty search matches everything.
bool containsAll(QStringView text, const QStringList &tokens)
{
    for (const QString &token : tokens)
        if (!text.contains(token, Qt::CaseInsensitive)) return false;
    return true;
}

// A word in the stored form of the lines, where a letter outside ASCII is a character reference that no
// case folding reaches: the word's lower- and upper-case forms each stand for it.
using TStoredWord = QStringList;

QList<TStoredWord> storedWords(const QString &text)
{
    QList<TStoredWord> words;
    for (const QString &item : blankItems(text)) {
        TStoredWord forms{StrEscapeIfNeeded(item.toUpper())};
        const QString lower = StrEscapeIfNeeded(item.toLower());
        // For "red" both forms are the same letters apart from case, so one is enough. For a word
        // with an accented letter the capital and the small letter have different references, and
        // both forms are kept.
        if (lower.compare(forms.first(), Qt::CaseInsensitive) != 0) forms.append(lower);
        words.append(forms);
    }
    return words;
}

bool containsAll(QStringView text, const QList<TStoredWord> &words)
{
    for (const TStoredWord &forms : words) {
        bool found = false;
        for (const QString &form : forms)
            found = found || text.contains(form, Qt::CaseInsensitive);
        if (!found) return false;
    }
    return true;
}

// The stored words as the lines keep their bytes: every form is ASCII (a letter past it is a reference), and
// an ASCII letter matches only its own two cases, so a line's bytes folded to lower case show the words as
// the case-blind search of its text does. Empty when a form is not ASCII: such words take the text's way.
using TSearchByteWord = std::vector<QByteArray>;

std::vector<TSearchByteWord> searchByteWords(const QList<TStoredWord> &words)
{
    std::vector<TSearchByteWord> byteWords;
    for (const TStoredWord &forms : words) {
        TSearchByteWord word;
        for (const QString &form : forms) {
            QByteArray bytes;
            bytes.reserve(form.size());
            for (const QChar c : form) {
                // One such letter gives up the whole list, not just the word, so the caller sees
                // fewer byte words than words and searches texts instead.
                if (c.unicode() > 127) return {};
                bytes += char(c.toLower().unicode());
            }
            word.push_back(bytes);
        }
        byteWords.push_back(std::move(word));
    }
    return byteWords;
}

void searchFoldBytes(QByteArrayView bytes, QByteArray &folded)
{
    folded.resize(bytes.size());
    char *out = folded.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        out[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
}

// The caller keeps the folded buffer from line to line, which saves an allocation for each. It is
// overwritten first, so the bytes searched must not lie in it.
bool searchContainsAllBytes(QByteArrayView bytes, const std::vector<TSearchByteWord> &words, QByteArray &folded)
{
    searchFoldBytes(bytes, folded);
    for (const TSearchByteWord &forms : words) {
        bool found = false;
        for (const QByteArray &form : forms)
            found = found || folded.contains(form);
        if (!found) return false;
    }
    return true;
}

// A line's identity as the search reads it: its items decoded, joined by blanks (empty ones left out, but the
// first) and escaped again, as bytes. Escaping goes character by character, so each item is escaped alone,
// once for each different item.
class TSearchIdentity
{
public:
    explicit TSearchIdentity(std::span<const TFieldNumber> fields)
    {
        for (TFieldNumber field : fields) {
            columns_.push_back(RecordFieldIndexValue(IOCellarColumnOfField(field)));
            // The highest column wanted: shown() cuts a line no further than this.
            last_ = std::max(last_, columns_.back());
        }
        memo_.resize(columns_.size());
    }

    // False for a line the item reader takes another way.
    bool shown(QByteArrayView line, QByteArray &out)
    {
        // Such a line is left to SearchForWine's text branch, which reads its items with the
        // ordinary item reader.
        if (line.contains('\\') || line.contains('\0')) return false;
        qsizetype starts[kCellarFileColumnCount];
        qsizetype ends[kCellarFileColumnCount];
        const int found = CellarItemSpans(line, std::min(last_ + 1, kCellarFileColumnCount), starts, ends);
        out.resize(0);
        for (size_t k = 0; k < columns_.size(); ++k) {
            const int column = columns_[k];
            QByteArrayView raw;
            // A short line may end before this column, and a column may be negative; the item then
            // counts as empty.
            if (column >= 0 && column < found) raw = line.sliced(starts[column], ends[column] - starts[column]);
            // The lookup key only borrows the line's bytes, so a known item costs no copy. The
            // stored key below is a copy of its own, since the memo outlives the call. Each column
            // has its own memo because the decoding takes the column into account.
            auto known = memo_[k].constFind(QByteArray::fromRawData(raw.data(), raw.size()));
            if (known == memo_[k].cend())
                known = memo_[k].insert(raw.toByteArray(),
                                        StrEscapeIfNeeded(IOCellarItemFromBytes(raw, column)).toLatin1());
            // Must join exactly as the text branch of SearchForWine does, or the same line would
            // match one way and not the other: "A", "" and "B" give "A B", while an empty first
            // item still leaves its blank before the next.
            if (k > 0 && known->isEmpty()) continue;
            if (k > 0) out += ' ';
            out += *known;
        }
        return true;
    }

private:
    std::vector<int> columns_;
    int last_ = -1;
    std::vector<QHash<QByteArray, QByteArray>> memo_;
};

// A cellar name that is not the open cellar: its file is read, the open cellar stays open.
bool isOtherCellar(const QString &name)
{
    if (name.isEmpty()) return false;
    // A name with a slash is taken as a path, any other as a file in the data folder.
    // otherCellarLines uses the same rule, and the two must agree on which file is meant.
    const QString path = name.contains(QLatin1Char('/')) ? name : UtilFolders().DataDir + name;
    return path.compare(IOCellarFileName(), Qt::CaseInsensitive) != 0;
}

const TCellarLines &otherCellarLines(const QString &name)
{
    TSearchState &s = SearchState();
    TCellarFile file;
    s.otherFile = name;
    // Emptied before the read, so a file that cannot be read gives no hits instead of the lines of
    // the cellar searched before. The file is read anew for each search.
    s.otherLines.clear();
    const QString path = name.contains(QLatin1Char('/')) ? name : UtilFolders().DataDir + name;
    if (IOCellarReadCellarFile(path, file) == TCellarFileStatus::Ok) s.otherLines = file.recordLines;
    return s.otherLines;
}

void setHeadings(TGrid *grid, const QString &headings)
{
    QStringList list;
    StrListFromCSV(headings, list);
    InitListFieldCaptions(list);
    const QString captions = StrListToCSV(list);
    // Display columns and grid headings get the same captions, which keeps the cells under their
    // headings.
    IOCellarSetDisplayColumns(grid, captions);
    IOCellarSetGridHeadings(grid, captions);
}

} // namespace

// Two separators in a row leave two blanks: "Merlot, 2006" becomes "Merlot  2006". Splitting into
// words skips the empty parts between them.
QString SearchSeparatorsToBlanks(const QString &text)
{
    QString t = text;
    for (QChar &c : t)
        if (c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('&'))
            c = QLatin1Char(' ');
    return platform::Trim(t);
}

// The first year wins: "Shiraz 2006 1998" gives 2006, while SearchDropYears leaves out both.
int SearchYearOfText(const QString &text)
{
    for (const QString &item : blankItems(text))
        if (const int year = yearOf(item); year != 0) return year;
    return 0;
}

void SearchDropYears(const QString &text, QStringList &list)
{
    list.clear();
    for (const QString &item : blankItems(text))
        if (yearOf(item) == 0) list.append(item);
}

// The count must start at 0 together with an empty text, as it also places the line breaks: after
// the tenth hit, the twentieth and so on.
void SearchAddHit(QString &hits, int number, int &count)
{
    hits += QString::number(number) + QLatin1Char(',');
    ++count;
    if (count % kHitsPerLine == 0) hits += QLatin1String("\r\n");
}

QStringList SearchHitItems(const QString &hits)
{
    QString flat = hits;
    flat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QStringList items;
    StrListFromCSV(flat, items);
    // Each hit ends in a comma, so "3,7," would otherwise give an empty third item.
    while (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

QString SearchReferenceIndex(const QString &words, int, const QString &country, int &count, QString &barcodeHit)
{
    count = 0;
    const QString upper = words.toUpper();
    QStringList tokens;
    SearchDropYears(upper, tokens);
    InitRefSelectCountry(country);
    LogTrace(country + QStringLiteral(" Search Country Loaded"));
    LogTrace(IniReference().Country + QStringLiteral(" mReg Country"));
    LogTrace(QStringLiteral(" Search 1 = ") + words);
    QString hits;
    // A barcode names one wine, so a match ends the search at once with that single hit.
    // barcodeHit is written only here; Search clears it beforehand.
    if (!words.isEmpty()) {
        if (const int index = RefIndexOfBarcode(words); index > 0) {
            barcodeHit = words;
            SearchAddHit(hits, index, count);
            LogTrace(QStringLiteral("Search Index Done"));
            return hits;
        }
    }
    const int wines = RefDb()._iWines;
    for (int i = 1; i <= wines && count < kSearchReferenceLimit && !stopped(); ++i) {
        const QString text = RefWineSearchText(i);
        // Either the whole phrase stands in the wine's text, or all its words do in any order,
        // years left out. With no words each wine matches, up to the limit.
        const bool match = upper.isEmpty() || text.contains(upper, Qt::CaseInsensitive) || containsAll(text, tokens);
        if (match) SearchAddHit(hits, i, count);
    }
    LogTrace(QStringLiteral("Search Index Done"));
    return hits;
}

QString SearchForWine(const QString &text, const QString &cellarFile, int &count, bool allFields)
{
    count = 0;
    const QList<TStoredWord> tokens = storedWords(text);
    // A text without a number leaves out wines with no stock when the setting hides them. With
    // one, as in "Merlot 2006", they are found too.
    const bool numberless = StrDigitsToInt64(text) == 0;
    LogTraceFlush();
    LogTrace(QStringLiteral(" CELLAR SearchForWine 1 = ") + StrEscapeIfNeeded(text.toUpper()));
    const bool other = isOtherCellar(cellarFile);
    const TCellarLines &lines = other                         ? otherCellarLines(cellarFile)
                                : IOCellarClipboardSelected() ? IOCellarClipboardRecordLines()
                                                              : IOCellarRecordLines();
    // Entry 0 is not a record: numbering starts at 1, so a list of 5 entries holds records 1 to 4.
    const int n = other ? int(lines.size()) - 1 : IOCellarRecordCount(QString(), BlankCellarRecord());
    static const TFieldNumber identity[] = {169_fn, 170_fn, 171_fn, 172_fn, 173_fn, 182_fn, 211_fn, 203_fn};
    const TFieldNumber stock = 180_fn;
    if (!other) IOCellarSaveIfDirty(false);
    const bool hideZeroStock = IniProgram().CellarHideZeroStock != QLatin1String("N");
    QString hits;
    // Most lines are searched as the bytes they are kept in, without becoming texts.
    const std::vector<TSearchByteWord> byteWords = searchByteWords(tokens);
    // The sizes differ only when searchByteWords gave up on a letter outside ASCII. With no words
    // both are 0 and the byte search still applies.
    const bool byBytes = byteWords.size() == size_t(tokens.size());
    QByteArray folded;
    TSearchIdentity identityBytes(identity);
    QByteArray shownBytes;
    for (int j = 1; j <= n && j < lines.size() && !stopped(); ++j) {
        const bool lineBytes = byBytes && !lines.isWide(j);
        QString line;
        if (lineBytes) {
            // The whole line is tested first, as it needs no decoding; only lines that pass have
            // their stock and identity items taken apart.
            if (!searchContainsAllBytes(lines.bytes(j), byteWords, folded)) continue;
        } else {
            line = lines.at(j);
            if (!containsAll(line, tokens)) continue;
        }
        const auto lineItems = [&](std::span<const TFieldNumber> fields) {
            return lineBytes ? IOCellarLineItems(lines.bytes(j), fields) : IOCellarLineItems(QStringView(line), fields);
        };
        if (hideZeroStock && numberless) {
            const TFieldNumber stockField[] = {stock};
            if (StrToIntSafe(lineItems(stockField).value(0)) == 0) continue;
        }
        // When shown() refuses the line, the next branch builds the same identity as text, so no
        // line goes untested.
        if (!allFields && lineBytes && identityBytes.shown(lines.bytes(j), shownBytes)) {
            if (!searchContainsAllBytes(shownBytes, byteWords, folded)) continue;
        } else if (!allFields) {
            // The words may stand in the notes; they count only when the identity holds them too.
            const QStringList items = lineItems(identity);
            QString shown = items.value(0);
            for (int k = 1; k < items.size(); ++k)
                if (!items.at(k).isEmpty()) shown += QLatin1Char(' ') + items.at(k);
            StrEscapeEntities(shown);
            if (!containsAll(shown, tokens)) continue;
        }
        SearchAddHit(hits, j, count);
    }
    LogTrace(QStringLiteral("Index Done"));
    LogTraceFlush();
    return hits;
}

int Search(int mode, TGrid *grid, const QString &text, const QString &place, bool appending, QString &barcodeHit,
           bool allFields)
{
    QString t = SearchSeparatorsToBlanks(text);
    LogTrace(QStringLiteral(" SearchForWine 1 = ") + t);
    int count = 0;
    barcodeHit.clear();
    int year = SearchYearOfText(t);
    // A year still to come is no vintage, so it stays among the words as an ordinary number.
    if (year > platform::Today().year()) year = 0;
    // Must come before either search: with the flag still set, their loops would end before the
    // first wine.
    clearStopFlag();
    LogTrace(QString());
    LogTrace(QStringLiteral("> Search"));
    quint32 rowColor = IniProgram().ReferenceColor;
    QString hits;
    if (mode == kSearchReference) {
        if (!appending) setHeadings(grid, InitFieldLists().DefaultAddWineColumns);
        QString words = t;
        // For reference wines the year is not searched but chooses the vintage: "Shiraz 2006"
        // looks for "Shiraz", and ID2Record then gets 2006. A cellar search keeps the year among
        // its words, to be found in the line itself.
        if (year > 0) words = platform::Trim(words.remove(QString::number(year)));
        hits = SearchReferenceIndex(words, mode, place, count, barcodeHit);
    } else {
        if (!appending) {
            const QStringList &columns = IniCellar().Columns;
            setHeadings(grid, columns.isEmpty() ? InitFieldLists().DefaultCellarColumns : StrListToCSV(columns));
        }
        hits = SearchForWine(t, place, count, allFields);
        rowColor = IniProgram().AlternateCellarColor;
    }
    LogTrace(QStringLiteral("Search ") + t + QStringLiteral(" found ") + QString::number(count));
    if (stopped()) LogTrace(QStringLiteral("Search Aborted"));

    TGridDisplay &display = IOCellarMainGridDisplay();
    const QStringList items = SearchHitItems(hits);
    const double currency = CountryState().InitExchangeRate;
    // The open cellar's hits shown in a grid of their own: each row is made when the grid first shows it.
    const bool madeOnRead = mode != kSearchReference && grid != nullptr && !appending && !isOtherCellar(place) &&
                            !IOCellarClipboardSelected();
    // Only the numbers are collected here and handed over in one call; the second loop, which
    // builds a full record for each hit, is then skipped.
    std::vector<int> hitLines;
    for (int k = 0; madeOnRead && k < items.size() && !stopped(); ++k) {
        const int n = StrToIntSafe(items.at(k));
        if (n <= 0) {
            LogTrace(QStringLiteral("Search Wineid=0:") + QString::number(k));
            continue;
        }
        SearchState().lastCellarHitRow = n;
        hitLines.push_back(n);
    }
    if (madeOnRead) IOCellarAddCellarRowsMadeOnRead(place, hitLines, rowColor);
    for (int k = 0; !madeOnRead && k < items.size() && !stopped(); ++k) {
        const int n = StrToIntSafe(items.at(k));
        if (n <= 0) {
            LogTrace(QStringLiteral("Search Wineid=0:") + QString::number(k));
            continue;
        }
        TCellar record = BlankCellarRecord();
        if (mode == kSearchReference) {
            ID2Record(record, n, year);
            // The estimate is multiplied by the exchange rate of the loaded country before the row
            // is shown.
            record.WineData.Wine.rValue =
                float(RefEstimateWineValue(record.WineData.Wine, record.WineData.Vintage, ValueFactorsDefault, true) *
                      currency);
            // A reference wine has no row in a cellar, so its display row carries the number 0.
            IOCellarSetDisplayRecordNumber(0);
            IOCellarAddDisplayRow(QString(), record, display, kDisplayReference, rowColor);
        } else {
            if (isOtherCellar(place)) {
                // SearchForWine filled these lines just before, and the hit numbers count in them.
                const TCellarLines &lines = SearchState().otherLines;
                if (n < lines.size()) IOCellarRecordFromCsvLine(place, record, lines.at(n));
                record.wID = qint16(n);
            } else {
                IOCellarReadRecord(QString(), record, n);
            }
            SearchState().lastCellarHitRow = n;
            IOCellarSetDisplayRecordNumber(n);
            IOCellarAddDisplayRow(place, record, display, kDisplayCellar, rowColor);
        }
    }
    // Otherwise the number of the last hit would stay set for rows displayed later.
    IOCellarSetDisplayRecordNumber(0);
    if (appending)
        IOCellarClearGridLastRow(grid);
    else
        IOCellarShowDisplayStatus(grid, true, count);
    if (stopped()) LogTrace(QStringLiteral("Search Aborted"));
    LogTrace(QStringLiteral("< Search"));
    // The hits found, which can be more than the rows shown when a stop request ended the display
    // early.
    return count;
}

QString SearchBarcodeCountries(const QString &barcode)
{
    QString code = barcode;
    while (code.startsWith(QLatin1Char('0')))
        code.remove(0, 1);
    // A barcode of zeros alone ends here; an empty code would be found in each country's file.
    if (code.isEmpty()) return QString();
    QString result;
    const QStringList &codes = CountryState().InitCountryCodes;
    for (int i = 0; i + 1 < codes.size(); ++i) {
        QFile file(platform::ResolvePathNoCase(UtilFolders().RefDir + codes.at(i) + QStringLiteral("barc.dat")));
        // A country whose barcode file cannot be opened is passed over, and the search goes on
        // with the next.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString joined = QString::fromLatin1(file.readAll());
        joined.replace(QLatin1String("\r\n"), QLatin1String(",")).replace(QLatin1Char('\n'), QLatin1Char(','));
        // Finds the code anywhere in the file's text, also inside a longer number: "93123" matches
        // "9312345".
        if (!joined.contains(code, Qt::CaseInsensitive)) continue;
        if (!result.isEmpty()) result += QLatin1Char(',');
        result += codes.at(i);
    }
    return result;
}

// The value outlasts a search: one without cellar hits, or of the reference wines, leaves the row
// of an earlier one, and it is 0 until the first hit.
int SearchLastCellarHitRow()
{
    return SearchState().lastCellarHitRow;
}
