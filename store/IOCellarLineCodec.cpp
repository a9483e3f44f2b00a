#include "store/IOCellarLineCodec.h"

#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"

#include <array>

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
const QChar kQuote = QLatin1Char('"');
const QChar kBackslash = QLatin1Char('\\');

bool skippable(QChar c, QChar separator)
{
    return c.unicode() >= 1 && c.unicode() <= 32 && c != separator;
}

// One item of a line from position i: unquoted (quotes undone), not decoded. i ends past its separator.
QString nextRawItem(QStringView line, qsizetype &i, QChar separator)
{
    const qsizetype end = line.size();
    QString field;
    if (i < end && line.at(i) == kQuote) {
        ++i;
        // Whole runs between doubled quotes are appended at once.
        while (i < end) {
            const qsizetype quote = line.indexOf(kQuote, i);
            if (quote < 0) {
                field += line.mid(i);
                i = end;
                break;
            }
            field += line.mid(i, quote - i);
            i = quote + 1;
            if (i < end && line.at(i) == kQuote) {
                field += kQuote;
                ++i;
                continue;
            }
            break;
        }
    } else {
        const qsizetype start = i;
        while (i < end && line.at(i) != separator && line.at(i).unicode() >= 32)
            ++i;
        field = line.mid(start, i - start).toString();
    }
    while (i < end && skippable(line.at(i), separator))
        ++i;
    if (i < end && line.at(i) == separator) {
        ++i;
        while (i < end && skippable(line.at(i), separator))
            ++i;
        // A separator at the very end still ends an item: the empty last column counts.
        if (i == end) i = end + 1;
    }
    return field;
}

QChar separatorOf(QStringView line)
{
    return line.contains(kComma) ? kComma : kSemicolon;
}

void decodeItem(QString &item, bool lineBreakColumn)
{
    if (lineBreakColumn) {
        if (item.contains(QLatin1String("/n"))) item.replace(QLatin1String("/n"), QLatin1String("\r\n"));
        if (item.contains(QLatin1Char('~'))) item.replace(QLatin1Char('~'), QLatin1Char('\r'));
    }
    StrDecodeEntities(item);
}

// Line-break codes for a note or log column; a "/n" or "~" already in the text is kept as a reference.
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
        item.contains(kComma) || item.contains(kQuote) || (!item.isEmpty() && item.at(0).unicode() <= 32);
    if (!quote) {
        line += item;
        return;
    }
    line += kQuote;
    if (item.contains(kQuote)) {
        QString doubled = item;
        doubled.replace(kQuote, QLatin1String("\"\""));
        line += doubled;
    } else {
        line += item;
    }
    line += kQuote;
}

// Runs of backslashes of odd length come only from damaged lines (every stored backslash is doubled):
// such a run loses one. Even runs are the user's own backslashes and stay.
QString repairBackslashes(const QString &line)
{
    if (!line.contains(QLatin1String("\\\\\\"))) return line;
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

const QStringList &selectedLines()
{
    return IOCellarClipboardSelected() ? IOCellarClipboardLines() : IOCellarCellarLines();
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
    const QChar separator = separatorOf(line);
    qsizetype i = 0;
    while (i < line.size() && skippable(line.at(i), separator))
        ++i;
    for (int c = 0; i < line.size(); ++c) {
        QString item = nextRawItem(line, i, separator);
        if (c == column) return item;
    }
    return QString();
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
    items.clear();
    items.reserve(kCellarFileColumnCount);
    const QChar separator = separatorOf(line);
    qsizetype i = 0;
    while (i < line.size() && skippable(line.at(i), separator))
        ++i;
    while (i < line.size()) {
        QString item = nextRawItem(line, i, separator);
        const qsizetype column = items.size();
        decodeItem(item, column < kCellarFileColumnCount && kLineBreakColumns[column]);
        items.append(std::move(item));
    }
    if (i > line.size()) items.append(QString());
}

void IOCellarSplitStoredLine(QStringView line, QStringList &items)
{
    items.clear();
    const QChar separator = separatorOf(line);
    qsizetype i = 0;
    while (i < line.size() && skippable(line.at(i), separator))
        ++i;
    while (i < line.size())
        items.append(nextRawItem(line, i, separator));
}

QString IOCellarRecordToCsvLine(const QString &cellarName, TCellar &record, TColumnTable table)
{
    TIOCellarBracket bracket(3010);
    QString line;
    line.reserve(512);
    bool first = true;
    for (TFieldNumber f : table) {
        if (f == kColumnTableEnd) break;
        if (f == kSkipColumn) continue;
        QString text = IOCellarGetFieldText(cellarName, record, f, 0);
        const int n = FieldNumberValue(f);
        if (n >= 203 && n <= 206) text.replace(kComma, kSemicolon);
        if (isLineBreakField(f)) text = encodeLineBreaks(text);
        if (!first) line += kComma;
        first = false;
        appendItem(line, text);
    }
    return line;
}

void IOCellarRecordFromItems(const QString &cellarName, TCellar &record, TColumnTable table, const QStringList &items)
{
    TIOCellarBracket bracket(3014);
    record = BlankCellarRecord;
    QString refYear;
    for (qsizetype p = 0; p < qsizetype(table.size()); ++p) {
        const TFieldNumber f = table[p];
        if (f == kColumnTableEnd) break;
        if (f == kSkipColumn) continue;
        QString text = p < items.size() ? items.at(p) : QString();
        const int n = FieldNumberValue(f);
        if (n == 168) refYear = text;
        if (n >= 203 && n <= 206) text.replace(kComma, kSemicolon);
        IOCellarSetFieldText(cellarName, record, f, 0, text);
    }
    // The value column stamps the current year as the value's year; the stored one wins.
    if (!refYear.isEmpty()) IOCellarSetFieldText(cellarName, record, 168_fn, 0, refYear);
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
    const QStringList &lines = selectedLines();
    const QString line = row >= 0 && row < lines.size() ? repairBackslashes(lines.at(row)) : QString();
    const bool wasSuspended = IOCellarDirtyMarkingSuspended();
    IOCellarSuspendDirtyMarking(true);
    QStringList items;
    IOCellarSplitRecordLine(line, items);
    IOCellarRecordFromItems(cellarName, record, fullColumns ? TColumnTable(kCellarFileColumns) : kQuickColumns, items);
    IOCellarSuspendDirtyMarking(wasSuspended);
}

void IOCellarSplitLine(const QString &, int row, QStringList &items, bool saveFirst)
{
    TIOCellarBracket bracket(3012);
    IOCellarFlushPendingRecord();
    if (saveFirst) IOCellarSaveIfDirty(false);
    const QStringList &lines = IOCellarCellarLines();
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
    const QStringList &lines = IOCellarCellarLines();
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
    QStringList &lines = IOCellarClipboardSelected() ? IOCellarClipboardLines() : IOCellarCellarLines();
    const QString stored = StrEscapeIfNeeded(title);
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
    const QStringList &lines = IOCellarCellarLines();
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord);
    for (int row = 1; row <= count && row < lines.size(); ++row) {
        // The stored items are in storage form, like the escaped texts they are compared with.
        const QStringView line = lines.at(row);
        const QChar separator = separatorOf(line);
        qsizetype i = 0;
        while (i < line.size() && skippable(line.at(i), separator))
            ++i;
        bool same = true;
        for (int c = 0; c <= varietyColumn && i <= line.size(); ++c) {
            const QString item = i < line.size() ? nextRawItem(line, i, separator) : QString();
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
