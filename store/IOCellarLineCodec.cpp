#include "store/IOCellarLineCodec.h"
#include "store/IOCellarInternal.h"

#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr TFieldNumber kSkipColumn = TFieldNumber::None;

constexpr std::array<TFieldNumber, kCellarFileColumnCount + 1> kCellarFileColumns = {
    167_fn, 168_fn, 169_fn, 170_fn, 171_fn, 172_fn, 173_fn, 174_fn, 175_fn, 176_fn, 177_fn, 178_fn, 179_fn,
    180_fn, 181_fn, 182_fn, 183_fn, 184_fn, 185_fn, 186_fn, 187_fn, 188_fn, 194_fn, 195_fn, 196_fn, 197_fn,
    198_fn, 199_fn, 200_fn, 201_fn, 202_fn, 203_fn, 204_fn, 205_fn, 206_fn, 207_fn, 189_fn, 190_fn, 191_fn,
    192_fn, 193_fn, 208_fn, 209_fn, 210_fn, 211_fn, 212_fn, 267_fn, 268_fn, 223_fn, 273_fn, 245_fn, kColumnTableEnd,
};

constexpr std::array<TFieldNumber, kCellarFileColumnCount + 1> makeQuickColumns()
{
    std::array<TFieldNumber, kCellarFileColumnCount + 1> table = kCellarFileColumns;
    for (TFieldNumber &f : table) {
        const int n = FieldNumberValue(f);
        if (n == 196 || n == 197 || n == 198 || n == 193 || n == 210 || n == 223) f = kSkipColumn;
    }
    return table;
}
constexpr std::array<TFieldNumber, kCellarFileColumnCount + 1> kQuickColumns = makeQuickColumns();

// Notes and logs hold line breaks, written as "/n" (CR LF) and "~" (CR). No other column does, so every
// other column keeps a "/n" or "~" the user typed.
constexpr bool isLineBreakField(TFieldNumber f)
{
    const int n = FieldNumberValue(f);
    return n == 196 || n == 198 || n == 193 || n == 210;
}

constexpr std::array<bool, kCellarFileColumnCount> makeLineBreakColumns()
{
    std::array<bool, kCellarFileColumnCount> columns{};
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        columns[c] = isLineBreakField(kCellarFileColumns[c]);
    return columns;
}
constexpr std::array<bool, kCellarFileColumnCount> kLineBreakColumns = makeLineBreakColumns();

const QChar kComma = QLatin1Char(',');
const QChar kSemicolon = QLatin1Char(';');
const QChar kCodecQuote = QLatin1Char('"');
const QChar kBackslash = QLatin1Char('\\');

bool skippable(QChar c, QChar separator)
{
    return c.unicode() >= 1 && c.unicode() <= 32 && c != separator;
}

// Reads the items of a line one after the other: quotes undone, nothing decoded. The separator is ","
// unless the line has no comma, then ";"; blanks and control characters between items are skipped, and
// a character 0 ends the line.
class TItemReader
{
public:
    // With countTrailingItem, a separator at the very end announces an empty last item.
    explicit TItemReader(QStringView line, bool countTrailingItem = true)
        : line_(line.left(line.indexOf(QChar(0)) >= 0 ? line.indexOf(QChar(0)) : line.size())),
          separator_(line_.contains(kComma) ? kComma : kSemicolon), countTrailingItem_(countTrailingItem)
    {
        skipBlanks();
    }

    bool hasNext() const { return i_ < line_.size() || trailingItem_; }

    QString next()
    {
        if (trailingItem_) {
            trailingItem_ = false;
            return QString();
        }
        QString item = line_.at(i_) == kCodecQuote ? quotedItem() : plainItem();
        toNextItem();
        return item;
    }

    // Passes over an item without building its text.
    void skip()
    {
        if (trailingItem_) {
            trailingItem_ = false;
            return;
        }
        if (line_.at(i_) == kCodecQuote) {
            ++i_;
            while (i_ < line_.size()) {
                const qsizetype quote = line_.indexOf(kCodecQuote, i_);
                i_ = quote < 0 ? line_.size() : quote + 1;
                if (quote < 0 || i_ >= line_.size() || line_.at(i_) != kCodecQuote) break;
                ++i_;
            }
        } else {
            while (i_ < line_.size() && line_.at(i_) != separator_ && line_.at(i_).unicode() >= 32)
                ++i_;
        }
        toNextItem();
    }

private:
    void toNextItem()
    {
        skipBlanks();
        if (i_ < line_.size() && line_.at(i_) == separator_) {
            ++i_;
            skipBlanks();
            trailingItem_ = countTrailingItem_ && i_ == line_.size();
        }
    }

    void skipBlanks()
    {
        while (i_ < line_.size() && skippable(line_.at(i_), separator_))
            ++i_;
    }

    // Whole runs between doubled quotes are appended at once.
    QString quotedItem()
    {
        QString item;
        ++i_;
        while (i_ < line_.size()) {
            const qsizetype quote = line_.indexOf(kCodecQuote, i_);
            if (quote < 0) {
                item += line_.mid(i_);
                i_ = line_.size();
                break;
            }
            item += line_.mid(i_, quote - i_);
            i_ = quote + 1;
            if (i_ < line_.size() && line_.at(i_) == kCodecQuote) {
                item += kCodecQuote;
                ++i_;
                continue;
            }
            break;
        }
        return item;
    }

    QString plainItem()
    {
        const qsizetype start = i_;
        while (i_ < line_.size() && line_.at(i_) != separator_ && line_.at(i_).unicode() >= 32)
            ++i_;
        return line_.mid(start, i_ - start).toString();
    }

    QStringView line_;
    QChar separator_;
    bool countTrailingItem_;
    qsizetype i_ = 0;
    bool trailingItem_ = false;
};

// One pass over the item tells whether there is anything to decode at all (most items have nothing).
bool mayHoldEscapes(const QString &item)
{
    for (QChar c : item)
        if (c == QLatin1Char('&') || c == kBackslash) return true;
    return false;
}

void decodeItem(QString &item, bool lineBreakColumn)
{
    if (lineBreakColumn) {
        if (item.contains(QLatin1String("/n"))) item.replace(QLatin1String("/n"), QLatin1String("\r\n"));
        if (item.contains(QLatin1Char('~'))) item.replace(QLatin1Char('~'), QLatin1Char('\r'));
    }
    if (mayHoldEscapes(item)) StrDecodeEntities(item);
}

// Line-break codes for the log and winemaker-notes columns, whose texts hold real line breaks (the notes
// columns come in one-line form already); a "/n" or "~" of the text itself is kept as a reference.
QString encodeLineBreaks(QString text)
{
    if (text.contains(QLatin1Char('~'))) text.replace(QLatin1Char('~'), QLatin1String("&#126;"));
    if (text.contains(QLatin1String("/n"))) text.replace(QLatin1String("/n"), QLatin1String("&#047;n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("/n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('~'));
    text.replace(QLatin1Char('\n'), QLatin1String("/n"));
    return text;
}

// Quoted when it holds a comma or a quote, or begins with a character the reader skips (a leading blank).
void appendItem(QString &line, const QString &item)
{
    const bool quote =
        item.contains(kComma) || item.contains(kCodecQuote) || (!item.isEmpty() && item.at(0).unicode() <= 32);
    if (!quote) {
        line += item;
        return;
    }
    line += kCodecQuote;
    if (item.contains(kCodecQuote)) {
        QString doubled = item;
        doubled.replace(kCodecQuote, QLatin1String("\"\""));
        line += doubled;
    } else {
        line += item;
    }
    line += kCodecQuote;
}

// Runs of backslashes of odd length come only from damaged lines (every stored backslash is doubled):
// such a run loses one. Even runs are the user's own backslashes and stay.
QString repairBackslashes(const QString &line)
{
    // The single-character search is the quick one, and most lines have no backslash at all.
    if (!line.contains(kBackslash) || !line.contains(QLatin1String("\\\\\\"))) return line;
    QString out;
    out.reserve(line.size());
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype next = line.indexOf(kBackslash, i);
        if (next < 0) {
            out += QStringView(line).mid(i);
            break;
        }
        out += QStringView(line).mid(i, next - i);
        qsizetype j = next;
        while (j < n && line.at(j) == kBackslash)
            ++j;
        qsizetype run = j - next;
        if (run >= 3 && run % 2 == 1) --run;
        out += QString(run, kBackslash);
        i = j;
    }
    return out;
}

// A country code without an entry of its own in the country list is written as it is: the name the
// list would give it is another country's (or none), and would read back as that.
QString countryColumnText(const TCellar &record, const QString &name)
{
    const QString &code = record.CellarData.sCountry;
    return IOCellarCountryCodeIsListed(code) ? name : StrDecodeIfAny(code);
}

const TCellarLines &selectedLines()
{
    return IOCellarClipboardSelected() ? IOCellarClipboardRecordLines() : IOCellarRecordLines();
}

bool isColumn(TFieldNumber field)
{
    for (TFieldNumber f : kCellarFileColumns) {
        if (f == kColumnTableEnd) break;
        if (f == field) return true;
    }
    return false;
}

// Item c of a stored line without splitting the whole line.
QString rawItemAt(QStringView line, int column)
{
    TItemReader reader(line);
    for (int c = 0; c < column && reader.hasNext(); ++c)
        reader.skip();
    return reader.hasNext() ? reader.next() : QString();
}

// Whether decoding an item and escaping it again for storage gives the item back: only characters 32 to
// 127, no backslash, no line-break code in a line-break column, and every "&#" a reference of exactly the
// digits the escape writes for a character outside 32 to 127, closed by ";". Such an item is handed to
// the record setters as it is, which escape it to itself.
bool isStoredForm(QStringView item, bool lineBreakColumn)
{
    const qsizetype n = item.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = item.at(i).unicode();
        if (u < 32 || u > 127 || u == u'\\') return false;
        if (lineBreakColumn && (u == u'~' || (u == u'/' && i + 1 < n && item.at(i + 1) == QLatin1Char('n'))))
            return false;
        if (u != u'&' || i + 1 >= n || item.at(i + 1) != QLatin1Char('#')) continue;
        qsizetype j = i + 2;
        quint32 code = 0;
        while (j < n && item.at(j).unicode() >= u'0' && item.at(j).unicode() <= u'9' && j - i - 2 < 5) {
            code = code * 10 + (item.at(j).unicode() - u'0');
            ++j;
        }
        const qsizetype digits = j - i - 2;
        if (j >= n || item.at(j) != QLatin1Char(';') || code > 0xFFFF || (code >= 32 && code <= 127)) return false;
        const qsizetype written = code < 1000 ? 3 : code < 10000 ? 4 : 5;
        if (digits != written) return false;
        i = j;
    }
    return true;
}

// The stored form of a line-break column's text, from an item that is in stored form but for its
// line-break codes: the codes as the references the escape writes for the breaks they stand for.
QString breaksAsReferences(QString item)
{
    const qsizetype n = item.size();
    qsizetype i = 0;
    while (i < n && item.at(i) != QLatin1Char('~') &&
           !(item.at(i) == QLatin1Char('/') && i + 1 < n && item.at(i + 1) == QLatin1Char('n')))
        ++i;
    if (i == n) return item;
    QString out;
    out.reserve(n + 32);
    const QStringView all(item);
    qsizetype run = 0;
    for (; i < n; ++i) {
        const QChar c = all[i];
        if (c == QLatin1Char('/') && i + 1 < n && all[i + 1] == QLatin1Char('n')) {
            out += all.mid(run, i - run);
            out += QLatin1String("&#013;&#010;");
            run = ++i + 1;
        } else if (c == QLatin1Char('~')) {
            out += all.mid(run, i - run);
            out += QLatin1String("&#013;");
            run = i + 1;
        }
    }
    out += all.mid(run);
    return out;
}

// Columns whose item is in stored form, one bit each.
using TStoredColumns = quint64;

// The items of a record line, decoded, or with keepStoredForm in stored form where that is the same for
// the setters (stored marks those); a column the table skips is left empty without being read.
void splitRecordLine(QStringView line, QStringList &items, TColumnTable table, bool keepStoredForm = false,
                     TStoredColumns *stored = nullptr)
{
    items.clear();
    items.reserve(kCellarFileColumnCount);
    TItemReader reader(line);
    while (reader.hasNext()) {
        const qsizetype column = items.size();
        if (column < qsizetype(table.size()) && table[column] == kSkipColumn) {
            reader.skip();
            items.append(QString());
            continue;
        }
        QString item = reader.next();
        const bool lineBreakColumn = column < kCellarFileColumnCount && kLineBreakColumns[column];
        if (keepStoredForm && isStoredForm(item, false)) {
            if (lineBreakColumn) item = breaksAsReferences(std::move(item));
            if (stored && column < 64) *stored |= TStoredColumns(1) << column;
        } else {
            decodeItem(item, lineBreakColumn);
        }
        items.append(std::move(item));
    }
}

void recordFromItems(const QString &cellarName, TCellar &record, TColumnTable table, const QStringList &items,
                     TStoredColumns stored)
{
    TIOCellarBracket bracket(3014);
    record = BlankCellarRecord();
    QString refYear;
    for (qsizetype p = 0; p < qsizetype(table.size()); ++p) {
        const TFieldNumber f = table[p];
        if (f == kColumnTableEnd) break;
        if (f == kSkipColumn) continue;
        QString text = p < items.size() ? items.at(p) : QString();
        const int n = FieldNumberValue(f);
        if (n == 168) refYear = text;
        if (n >= 203 && n <= 206) text.replace(kComma, kSemicolon);
        const TFieldDefinition &definition = IOCellarFieldDefinition(f);
        // An item in stored form is what the setter would be given after escaping it.
        if (p < 64 && (stored >> p & 1) && definition.set)
            definition.set({cellarName, record, f, 0}, text);
        else
            IOCellarSetFieldText(cellarName, record, f, 0, text);
    }
    // The value column stamps the current year as the value's year; the stored one wins.
    if (!refYear.isEmpty()) IOCellarSetFieldText(cellarName, record, 168_fn, 0, refYear);
}

// An item's text as the item reader gives it: quotes undone when it is quoted.
QString itemText(QByteArrayView raw)
{
    if (raw.isEmpty() || raw.front() != '"') return QString::fromLatin1(raw);
    QString item;
    qsizetype i = 1;
    while (i < raw.size()) {
        const qsizetype quote = raw.indexOf('"', i);
        if (quote < 0) {
            item += QLatin1StringView(raw.sliced(i));
            break;
        }
        item += QLatin1StringView(raw.sliced(i, quote - i));
        i = quote + 1;
        if (i < raw.size() && raw.at(i) == '"') {
            item += QLatin1Char('"');
            ++i;
            continue;
        }
        break;
    }
    return item;
}

// The record of a line of bytes without backslashes or character 0: each column's item found in one pass
// over the bytes and handed to its setter, without a list of items.
void recordFromBytes(const QString &cellarName, TCellar &record, QByteArrayView line, TColumnTable table)
{
    TIOCellarBracket bracket(3014);
    record = BlankCellarRecord();
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    const int found = CellarItemSpans(line, kCellarFileColumnCount, starts, ends);
    QString refYear;
    for (qsizetype p = 0; p < qsizetype(table.size()); ++p) {
        const TFieldNumber f = table[p];
        if (f == kColumnTableEnd) break;
        if (f == kSkipColumn) continue;
        QString text;
        bool stored = true;
        if (p < found) {
            const QByteArrayView raw = line.sliced(starts[p], ends[p] - starts[p]);
            text = itemText(raw);
            const bool lineBreakColumn = p < kCellarFileColumnCount && kLineBreakColumns[p];
            // Bytes 32 to 127 without a reference or backslash are the stored form at once.
            stored = CellarBytesArePlain(raw) || isStoredForm(text, false);
            if (stored && lineBreakColumn)
                text = breaksAsReferences(std::move(text));
            else if (!stored)
                decodeItem(text, lineBreakColumn);
        }
        const int n = FieldNumberValue(f);
        if (n == 168) refYear = text;
        if (n >= 203 && n <= 206) text.replace(kComma, kSemicolon);
        const TFieldDefinition &definition = IOCellarFieldDefinition(f);
        // An item in stored form is what the setter would be given after escaping it.
        if (stored && definition.set)
            definition.set({cellarName, record, f, 0}, text);
        else
            IOCellarSetFieldText(cellarName, record, f, 0, text);
    }
    // The value column stamps the current year as the value's year; the stored one wins.
    if (!refYear.isEmpty()) IOCellarSetFieldText(cellarName, record, 168_fn, 0, refYear);
}

// Row n of the given lines as a record: a line of bytes without backslashes is read from its bytes.
void parseLineOf(const QString &cellarName, TCellar &record, const TCellarLines &lines, int row, TColumnTable table)
{
    const bool wasSuspended = IOCellarDirtyMarkingSuspended();
    IOCellarSuspendDirtyMarking(true);
    const bool inRange = row >= 0 && row < lines.size();
    if (inRange && !lines.isWide(row) && !lines.bytes(row).contains('\\') && !lines.bytes(row).contains('\0')) {
        recordFromBytes(cellarName, record, lines.bytes(row), table);
    } else {
        QStringList items;
        TStoredColumns stored = 0;
        const QString line = inRange ? repairBackslashes(lines.at(row)) : QString();
        splitRecordLine(line, items, table, true, &stored);
        recordFromItems(cellarName, record, table, items, stored);
    }
    IOCellarSuspendDirtyMarking(wasSuspended);
}

} // namespace

TColumnTable IOCellarCellarFileColumns()
{
    return kCellarFileColumns;
}

TColumnTable IOCellarQuickColumns()
{
    return kQuickColumns;
}

void IOCellarSplitRecordLine(QStringView line, QStringList &items)
{
    splitRecordLine(line, items, kCellarFileColumns);
}

QStringList IOCellarLineItems(QStringView line, std::span<const TFieldNumber> fields)
{
    QStringList items(qsizetype(fields.size()));
    QVarLengthArray<int, 16> columns;
    std::array<bool, kCellarFileColumnCount> wanted{};
    int last = -1;
    for (TFieldNumber f : fields) {
        columns.push_back(RecordFieldIndexValue(IOCellarColumnOfField(f)));
        last = std::max(last, columns.back());
        if (columns.back() >= 0 && columns.back() < kCellarFileColumnCount) wanted[size_t(columns.back())] = true;
    }
    TItemReader reader(line);
    for (int column = 0; column <= last && reader.hasNext(); ++column) {
        if (!wanted[size_t(column)]) {
            reader.skip();
            continue;
        }
        QString item = reader.next();
        decodeItem(item, column < kCellarFileColumnCount && kLineBreakColumns[column]);
        for (qsizetype k = 0; k < columns.size(); ++k)
            if (columns[k] == column) items[k] = item;
    }
    return items;
}

QString IOCellarItemFromBytes(QByteArrayView raw, int column)
{
    QString item = itemText(raw);
    decodeItem(item, column >= 0 && column < kCellarFileColumnCount && kLineBreakColumns[size_t(column)]);
    return item;
}

QStringList IOCellarLineItems(QByteArrayView line, std::span<const TFieldNumber> fields)
{
    // The item reader ends a line at a character 0 and undoes doubled backslashes: such lines go its way.
    if (line.contains('\0') || line.contains('\\')) return IOCellarLineItems(QString::fromLatin1(line), fields);
    QStringList items(qsizetype(fields.size()));
    int last = -1;
    for (TFieldNumber f : fields)
        last = std::max(last, RecordFieldIndexValue(IOCellarColumnOfField(f)));
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    const int found = CellarItemSpans(line, std::min(last + 1, kCellarFileColumnCount), starts, ends);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int column = RecordFieldIndexValue(IOCellarColumnOfField(fields[k]));
        if (column >= found) continue;
        QString item = itemText(line.sliced(starts[column], ends[column] - starts[column]));
        decodeItem(item, kLineBreakColumns[column]);
        items[qsizetype(k)] = std::move(item);
    }
    return items;
}

QStringList IOCellarRecordLineItems(int row, std::span<const TFieldNumber> fields)
{
    const TCellarLines &lines = IOCellarRecordLines();
    if (row < 0 || row >= lines.size()) return QStringList(qsizetype(fields.size()));
    if (lines.isWide(row)) return IOCellarLineItems(lines.at(row), fields);
    return IOCellarLineItems(lines.bytes(row), fields);
}

void IOCellarSplitStoredLine(QStringView line, QStringList &items)
{
    items.clear();
    TItemReader reader(line, false);
    while (reader.hasNext())
        items.append(reader.next());
}

QString IOCellarItemsToRecordLine(const QStringList &items)
{
    QString line;
    line.reserve(512);
    for (qsizetype c = 0; c < items.size(); ++c) {
        if (c > 0) line += kComma;
        appendItem(line,
                   c < kCellarFileColumnCount && kLineBreakColumns[c] ? encodeLineBreaks(items.at(c)) : items.at(c));
    }
    return line;
}

QString IOCellarRecordToCsvLine(const QString &cellarName, TCellar &record, TColumnTable table)
{
    QString line;
    line.reserve(512);
    IOCellarRecordToCsvLine(cellarName, record, table, line);
    return line;
}

void IOCellarRecordToCsvLine(const QString &cellarName, TCellar &record, TColumnTable table, QString &line)
{
    TIOCellarBracket bracket(3010);
    const TIOCellarExactMoney exact;
    line.resize(0);
    bool first = true;
    for (TFieldNumber f : table) {
        if (f == kColumnTableEnd) break;
        if (f == kSkipColumn) continue;
        QString text = IOCellarGetFieldText(cellarName, record, f, 0);
        const int n = FieldNumberValue(f);
        if (n >= 203 && n <= 206) text.replace(kComma, kSemicolon);
        if (n == 174) text = countryColumnText(record, text);
        if (n == 198 || n == 210) text = encodeLineBreaks(text);
        if (!first) line += kComma;
        first = false;
        appendItem(line, text);
    }
}

void IOCellarRecordFromItems(const QString &cellarName, TCellar &record, TColumnTable table, const QStringList &items)
{
    recordFromItems(cellarName, record, table, items, 0);
}

void IOCellarRecordFromCsvLine(const QString &cellarName, TCellar &record, const QString &line)
{
    TIOCellarBracket bracket(3015);
    QStringList items;
    IOCellarSplitRecordLine(line, items);
    IOCellarRecordFromItems(cellarName, record, kCellarFileColumns, items);
}

void IOCellarParseLine(const QString &cellarName, TCellar &record, int row, bool fullColumns)
{
    TIOCellarBracket bracket(3016);
    parseLineOf(cellarName, record, selectedLines(), row,
                fullColumns ? TColumnTable(kCellarFileColumns) : TColumnTable(kQuickColumns));
}

void IOCellarParseCellarLineFields(const QString &cellarName, TCellar &record, int row,
                                   std::span<const TFieldNumber> fields)
{
    IOCellarParseCellarLineColumns(cellarName, record, row, IOCellarColumnsOfFields(fields));
}

std::array<TFieldNumber, kCellarFileColumnCount + 1> IOCellarColumnsOfFields(std::span<const TFieldNumber> fields)
{
    std::array<TFieldNumber, kCellarFileColumnCount + 1> table = kCellarFileColumns;
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        if (std::find(fields.begin(), fields.end(), table[size_t(c)]) == fields.end()) table[size_t(c)] = kSkipColumn;
    return table;
}

void IOCellarParseCellarLineColumns(const QString &cellarName, TCellar &record, int row, TColumnTable table)
{
    TIOCellarBracket bracket(3016);
    parseLineOf(cellarName, record, IOCellarRecordLines(), row, table);
}

void IOCellarParseLinesColumns(const QString &cellarName, TCellar &record, const TCellarLines &lines, int row,
                               TColumnTable table)
{
    TIOCellarBracket bracket(3016);
    parseLineOf(cellarName, record, lines, row, table);
}

void IOCellarSplitLine(const QString &, int row, QStringList &items, bool saveFirst)
{
    TIOCellarBracket bracket(3012);
    IOCellarFlushPendingRecord();
    if (saveFirst) IOCellarSaveIfDirty(false);
    const TCellarLines &lines = IOCellarRecordLines();
    IOCellarSplitRecordLine(row >= 0 && row < lines.size() ? QStringView(lines.at(row)) : QStringView(), items);
}

TRecordFieldIndex IOCellarColumnOfField(TFieldNumber field)
{
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        if (kCellarFileColumns[c] == field) return TRecordFieldIndex(c);
    return TRecordFieldIndex(0);
}

QString IOCellarGetLineColumn(int row, TFieldNumber field)
{
    const TCellarLines &lines = IOCellarRecordLines();
    if (!isColumn(field) || row < 0 || row >= lines.size()) return QString();
    return rawItemAt(lines.at(row), RecordFieldIndexValue(IOCellarColumnOfField(field)));
}

QString IOCellarTitleLine(TColumnTable table, TFieldNumber terminator)
{
    TIOCellarBracket bracket(3009);
    QStringList captions;
    for (TFieldNumber f : table) {
        if (f == terminator && !captions.isEmpty()) break;
        captions.append(InitFieldCaptionOfIndex(f));
    }
    return StrListToCSV(captions);
}

void IOCellarSetTitleLine(const QString &)
{
    QString title = IOCellarTitleLine(kCellarFileColumns, kColumnTableEnd);
    StrReplaceAllInPlace(title, QStringLiteral("2005"), QString());
    const QString stored = StrEscapeIfNeeded(title);
    // Every save sets the title: the lines are taken for change only when it differs.
    const TCellarLines &current = selectedLines();
    if (!current.isEmpty() && current.at(0) == stored) return;
    TCellarLines &lines = IOCellarClipboardSelected() ? IOCellarClipboardLines() : IOCellarCellarLines();
    if (lines.isEmpty())
        lines.append(stored);
    else
        lines[0] = stored;
}

int IOCellarFindLineOfWine(TWineFilter &filter)
{
    StrEscapeEntities(filter.Text.sWinery);
    StrEscapeEntities(filter.Text.sLabel);
    StrEscapeEntities(filter.Text.sVariety);
    IOCellarFlushPendingRecord();
    const int wineryColumn = RecordFieldIndexValue(IOCellarColumnOfField(170_fn));
    const int labelColumn = RecordFieldIndexValue(IOCellarColumnOfField(171_fn));
    const int varietyColumn = RecordFieldIndexValue(IOCellarColumnOfField(172_fn));
    const TCellarLines &lines = IOCellarRecordLines();
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count && row < lines.size(); ++row) {
        // The stored items are in storage form, like the escaped texts they are compared with.
        const QString line = lines.at(row);
        TItemReader reader(line);
        bool same = true;
        for (int c = 0; c <= varietyColumn; ++c) {
            const QString item = reader.hasNext() ? reader.next() : QString();
            if ((c == wineryColumn && item != filter.Text.sWinery) ||
                (c == labelColumn && item != filter.Text.sLabel) ||
                (c == varietyColumn && item != filter.Text.sVariety)) {
                same = false;
                break;
            }
        }
        if (same) return row;
    }
    return 0;
}
