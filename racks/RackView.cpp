/*
 * Turns the open cellar's rack lines (CSV of name, rows, two label flags and depth) into TRack
 * views and back, and keeps both views, the name choices and the rebuild results in one module
 * state. Reading by name goes through a one-rack cache; writing goes through RackLineOfName, which
 * stores the whole list again. The rebuild runs the other way: RackLinesFilled empties the racks
 * and fills them from the places in the record lines, and a stamp with the lines before and after
 * tells when that can be skipped. Moving bottles changes records, not rack lines.
 */
#include "racks/RackView.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarPlaces.h"
#include "store/IOCellarTexts.h"

#include <QFile>

#include <optional>

namespace
{

// One more than the highest column, so that columns and rows are addressed from 1, as labels are,
// and index 0 stays out of the stored places.
constexpr int kGridColumns = kRackMaxColumn + 1;
constexpr int kGridRows = kRackMaxRow + 1;
constexpr int kDefaultRackSize = 12;
constexpr int kSampleRackSize = 18;
// Stands in cachedName for an empty cache, so it has to be a text that no rack is called.
const QString kNeverMatch = QStringLiteral("Never Match This");
const QString kSampleRackName = QStringLiteral("Sample Rack");

struct TRackViewState {
    TRack left;
    TRack right;
    QString cachedName = kNeverMatch;
    TRack cachedView;
    QStringList nameChoices;
    TCellarRackList cellarRacks;
    // What the last rebuild met and left: the places stamp, the rack lines it was made from and those it
    // made.
    std::optional<quint64> rebuiltAt;
    QStringList rebuiltFrom;
    QStringList rebuiltLines;
    int fills = 0;
    // The places of each record line the racks were last filled from, under the line's id: a line not set
    // since is not read again.
    struct TPlacesRead {
        quint64 lineId = 0;
        TRecordPlaces places;
    };
    // Indexed by record line number, so slot 0 is not used.
    std::vector<TPlacesRead> placesRead;
};

TRackViewState &RackViewState()
{
    static platform::TModuleState<TRackViewState> state("RackView");
    return state.get();
}

// A square of free places, the rows joined by commas: size 3 gives three rows of three. Because of
// those commas the result must be quoted before it goes into a rack line as one field.
QString freeRows(int size)
{
    return QStringList(size, QString(size, kRackPlaceFree)).join(QLatin1Char(','));
}

QStringList rackLines()
{
    return IOCellarSectionLists().Racks;
}

// Replaces the whole rack list, field 214, with one CSV text. The setter wants a record, but the
// list belongs to the cellar, so a blank one is passed and dropped.
void storeRackLines(const QStringList &lines)
{
    TCellar unused = BlankCellarRecord();
    IOCellarSetFieldText(QString(), unused, TFieldNumber(214), 0, StrListToCSV(lines));
}

// Duplicates are matched with case, so "Oak" and "oak" can both be listed; RackRemoveRackLine has
// to allow for that.
void addChoice(const QString &name)
{
    QStringList &choices = RackViewState().nameChoices;
    if (!choices.contains(name)) choices.append(name);
}

// The label style of the open cellar's rack of a name, read as a view reads its line.
struct TRackStyle {
    bool alphaCols = false;
    bool alphaRows = false;
    int depth = 1;
};

// The depth field is either "Y", which means 2, or a number. The result is at least 1: "3" gives 3
// and "0" gives 1.
int viewDepth(const QString &field)
{
    if (field == QLatin1String("Y")) return 2;
    return std::max(StrToIntSafe(field), 1);
}

// An unknown name takes the style of the first rack, the same fallback as RackReadRackByName; with
// no racks at all the labels are numeric with depth 1. It reads the current line each time and
// leaves the view cache alone.
TRackStyle styleOfRack(const QString &rackName)
{
    const QStringList &lines = IOCellarSectionLists().Racks;
    if (lines.isEmpty()) return {};
    int k = StrListIndexOfCSVKey(rackName, lines);
    if (k < 0) k = 0;
    QStringList fields;
    StrListFromCSV(lines.at(k), fields);
    auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    return {field(2) == QLatin1String("Y"), field(3) == QLatin1String("Y"), viewDepth(field(4))};
}

QStringList splitStored(const QString &text)
{
    QStringList items;
    IOCellarSplitStoredLine(text, items);
    return items;
}

int bottleCount(const TCellar &record)
{
    return std::max<int>(record.CellarData.nwQty, 0);
}

// The per-bottle lists may be shorter than the bottle count, and a rack line may lack its last
// fields; a missing item reads as empty.
QString itemOf(const QStringList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

} // namespace

// Cells lie column after column, so a place is found at column * kGridRows + row. Outside the
// grid, or in a view without an array, the answer is an empty cell.
qint16 TRack::cell(int column, int row) const
{
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows || RackWineIDs.empty())
        return kRackCellEmpty;
    return RackWineIDs[std::size_t(column * kGridRows + row)];
}

// A write outside the grid is ignored. The array is made at the first write, which lets views that
// are only read and copied do without it.
void TRack::setCell(int column, int row, qint16 id)
{
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) return;
    if (RackWineIDs.empty()) RackWineIDs.assign(std::size_t(kGridColumns * kGridRows), kRackCellEmpty);
    RackWineIDs[std::size_t(column * kGridRows + row)] = id;
}

QString RackColumnLabel(const TRack &view, int column)
{
    return RackLabel(column, view.AlphaCols, 1);
}

QString RackRowLabel(const TRack &view, int row)
{
    return RackLabel(row, view.AlphaRows, view.RowDepth);
}

// Goes through the grid index, so a label in either style comes out in the style of this view.
QString RackColumnLabelOfText(const TRack &view, const QString &label)
{
    return RackColumnLabel(view, RackLabelToIndex(label));
}

QString RackRowLabelOfText(const TRack &view, const QString &label)
{
    return RackRowLabel(view, RackLabelToIndex(label));
}

QString RackColumnLabel(const QString &rackName, int column)
{
    return RackLabel(column, styleOfRack(rackName).alphaCols, 1);
}

QString RackRowLabel(const QString &rackName, int row)
{
    const TRackStyle style = styleOfRack(rackName);
    return RackLabel(row, style.alphaRows, style.depth);
}

QString RackColumnLabelOfText(const QString &rackName, const QString &label)
{
    return RackColumnLabel(rackName, RackLabelToIndex(label));
}

QString RackRowLabelOfText(const QString &rackName, const QString &label)
{
    return RackRowLabel(rackName, RackLabelToIndex(label));
}

void RackViewInit(TRack &view)
{
    view = TRack{};
    view.RackWineIDs.assign(std::size_t(kGridColumns * kGridRows), kRackCellEmpty);
}

// Replaces the whole view, its Active and Modified flags included, so a caller who needs those
// must set them again. An index outside the list gives a nameless view with the default rows.
void RackReadRackByIndex(TRack &view, int n)
{
    // No places array: a view without one reads as all empty, and the rack read is copied cheaply.
    view = TRack{};
    const QStringList lines = rackLines();
    view.sRackCSV = itemOf(lines, n);
    QStringList fields;
    StrListFromCSV(view.sRackCSV, fields);
    view.RackName = itemOf(fields, 0);
    view.RackRowsAndCols = itemOf(fields, 1);
    // A rack line that holds only a name gets 12 rows of 12 free places, in the view only; nothing
    // is stored here.
    if (view.RackRowsAndCols.isEmpty()) view.RackRowsAndCols = freeRows(kDefaultRackSize);
    view.AlphaCols = itemOf(fields, 2) == QLatin1String("Y");
    view.AlphaRows = itemOf(fields, 3) == QLatin1String("Y");
    view.RowDepth = viewDepth(itemOf(fields, 4));
}

// An empty name is read afresh each time. An unknown name gives the first rack, and that view is
// then cached under the name asked for; view.RackName tells which rack was really read.
void RackReadRackByName(TRack &view, const QString &name)
{
    TRackViewState &s = RackViewState();
    if (!name.isEmpty() && name == s.cachedName) {
        view = s.cachedView;
        return;
    }
    const int k = StrListIndexOfCSVKey(name, rackLines());
    RackReadRackByIndex(view, std::max(k, 0));
    s.cachedName = name;
    s.cachedView = view;
}

void RackClearReadCache()
{
    TRackViewState &s = RackViewState();
    s.cachedName = kNeverMatch;
    s.cachedView = TRack{};
}

// The line replaced is that of view.RackName, added if there is none; `name` only decides whether
// the cache is dropped.
void RackWriteRack(TRack &view, const QString &name)
{
    // Without this the next read by the same name would return the view from before the write.
    if (name == RackViewState().cachedName) RackClearReadCache();
    auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    RackLineOfName(view.RackName, StrListToCSV({view.RackName, view.RackRowsAndCols, yn(view.AlphaCols),
                                                yn(view.AlphaRows), QString::number(view.RowDepth)}));
}

// Rebuilds the row texts from the grid cells and does nothing unless the view was modified. The
// grid counts include index 0, so a GridRowCount of 13 writes 12 rows, and cell (c, r) becomes
// character c - 1 of row r - 1.
void RackWriteDisplayedRack(TRack &view)
{
    if (!view.Modified) return;
    view.Modified = false;
    QStringList was;
    StrListFromCSV(view.RackRowsAndCols, was);
    const int records = IOCellarRecordCount(QString(), BlankCellarRecord());
    QStringList rows;
    for (int r = 1; r < view.GridRowCount; ++r) {
        QString text;
        for (int c = 1; c < view.GridColumnCount; ++c) {
            const qint16 id = view.cell(c, r);
            const QString row = itemOf(was, r - 1);
            // The earlier character of this place, for a bottle whose id matches no record and so
            // has no colour to look up. It is kept if it stood for a bottle, otherwise "?" is
            // written; a place beyond the old rows counts as free.
            const QChar before = c <= row.size() ? row.at(c - 1) : kRackPlaceFree;
            if (id == kRackCellUnavailable)
                text += kRackPlaceNone;
            else if (id == kRackCellEmpty)
                text += kRackPlaceFree;
            else if (id >= 1 && id <= records)
                text += RackColourLetter(IOCellarWineColourBit(IOCellarGetLineColumn(id, kCellarPlaceFields[0])));
            else
                text += before != kRackPlaceFree && before != kRackPlaceNone ? before : QLatin1Char('?');
        }
        rows.append(text);
    }
    view.RackRowsAndCols = rows.join(QLatin1Char(','));
    RackWriteRack(view, view.RackName);
}

// Reads the line when `line` is empty and replaces it otherwise. An empty name means the first
// rack. Reading an unknown name, say "Oak", returns "Oak," without storing it; only a replacement
// adds the rack to the cellar.
QString RackLineOfName(const QString &name, const QString &line)
{
    QStringList lines = rackLines();
    int k = name.isEmpty() ? 0 : StrListIndexOfCSVKey(name, lines);
    // The second test covers an empty name in an empty list, where k is 0 but there is no first
    // line.
    if (k < 0 || k >= lines.size()) {
        lines.append(name + QLatin1Char(','));
        k = int(lines.size()) - 1;
    }
    if (line.isEmpty()) return lines.at(k);
    lines[k] = line;
    storeRackLines(lines);
    return line;
}

// Two uses in one: empty `rows` returns the line's rows field, otherwise the whole line comes back
// with that field replaced.
QString RackLineRows(const QString &line, const QString &rows)
{
    if (rows.isEmpty()) return StrCSVItem(1, line);
    return StrCSVSetItem(rows, 1, line);
}

// Only grows the rack: a rack of 5 rows asked for 3 keeps all 5, and longer rows are not cut. New
// places are free and go to the right and at the bottom, so existing places keep their column and
// row.
void RackEnsureSize(const QString &rackName, int columns, int rows)
{
    QString line = RackLineOfName(rackName);
    if (line.isEmpty()) line = RackLineOfName(rackName, rackName + QLatin1Char(','));
    QStringList rowTexts;
    StrListFromCSV(RackLineRows(line), rowTexts);
    while (rowTexts.size() < rows)
        rowTexts.append(QString());
    for (int r = 0; r < rows; ++r)
        if (rowTexts.at(r).size() < columns) rowTexts[r] += QString(columns - rowTexts.at(r).size(), kRackPlaceFree);
    RackLineOfName(rackName, RackLineRows(line, rowTexts.join(QLatin1Char(','))));
}

void RackEnsureActiveView()
{
    TRackViewState &s = RackViewState();
    if (!s.right.Active) s.left.Active = true;
}

// Leaves exactly one view active: 1 picks the right one, any other value the left. Making sure
// first that one is active covers the start, when neither flag may be set.
void RackSetActiveView(int which)
{
    RackEnsureActiveView();
    TRackViewState &s = RackViewState();
    if (which == 1 && s.left.Active) {
        s.left.Active = false;
        s.right.Active = true;
    } else if (which != 1 && s.right.Active) {
        s.right.Active = false;
        s.left.Active = true;
    }
}

TRack &RackLeftView()
{
    return RackViewState().left;
}

TRack &RackRightView()
{
    return RackViewState().right;
}

QStringList &RackNameChoices()
{
    return RackViewState().nameChoices;
}

TCellarRackList &RackCellarRacks()
{
    return RackViewState().cellarRacks;
}

QString RackNameList()
{
    QStringList lines = rackLines();
    const TIniProgram &p = IniProgram();
    // The empty name goes in first, since RackRemoveRackLine spares entry 0 of the choices as the
    // empty one. The names from the settings are added even if the cellar has no such rack.
    for (const QString &name : {QString(), p.RackAllocationName, p.RackRightRack, p.RackLeftRack})
        addChoice(name);
    // A cellar without racks gets a nameless one of 12 by 12, and "Sample Rack" of 18 by 18 as
    // well when the settings ask for a sample cellar.
    if (lines.isEmpty()) {
        lines.append(QLatin1Char(',') + StrCSVQuote(QLatin1Char(','), freeRows(kDefaultRackSize)));
        if (p.CreateSampleCellar == QLatin1String("Y")) {
            lines.append(kSampleRackName + QLatin1Char(',') + StrCSVQuote(QLatin1Char(','), freeRows(kSampleRackSize)));
            addChoice(kSampleRackName);
        }
        // Has to come before the loop, which reads each rack back by index from the cellar and not
        // from `lines`.
        storeRackLines(lines);
    }
    TRack view;
    for (int i = 0; i < lines.size(); ++i) {
        RackReadRackByIndex(view, i);
        const QString name = platform::Trim(view.RackName);
        if (!name.isEmpty()) addChoice(name);
    }
    return StrListToCSV(lines);
}

void RackRemoveRackLine(const QString &name)
{
    QStringList lines = rackLines();
    // Names are trimmed before the search, so a line stored with blanks around its name is found
    // too. The trimmed lines are kept only if a rack is removed.
    for (QString &line : lines)
        line = StrCSVSetItem(platform::Trim(StrCSVItem(0, line)), 0, line);
    const int k = StrListIndexOfCSVKey(name, lines);
    // The first rack is not removed, as other code falls back on it for empty and unknown names;
    // an index of -1 means no such rack.
    if (k > 0) {
        lines.removeAt(k);
        storeRackLines(lines);
    }
    // A name can be listed more than once (in another case too): the first entry, the empty one, stays.
    auto removeFrom = [&name](QStringList &items) {
        for (qsizetype i = 1; i < items.size(); ++i)
            if (StrSameText(items.at(i), name)) {
                items.removeAt(i);
                return;
            }
    };
    QStringList &choices = RackNameChoices();
    removeFrom(choices);
    removeFrom(choices);
    QStringList &picker = TagDialogControls().pickerItems;
    removeFrom(picker);
    removeFrom(picker);
    removeFrom(choices);
    TIniProgram &p = IniProgram();
    // The settings must let go of the name as well, or RackNameList would put it back among the
    // choices. Losing the allocation rack also switches allocation off, both in the settings and
    // in the current run.
    if (StrSameText(p.RackAllocationName, name)) {
        p.RackAllocationName.clear();
        p.RackAllocation = QStringLiteral("N");
        TagRun().rackAllocationName.clear();
    }
    if (StrSameText(p.RackLeftRack, name)) p.RackLeftRack.clear();
    if (StrSameText(p.RackRightRack, name)) p.RackRightRack.clear();
}

void RackGenerateRacklist(const QString &fileName)
{
    const QString file = fileName.isEmpty() ? IOCellarFileName() : fileName;
    // Only an existing .clr file, in upper or lower case, leads to a rebuild; an empty file name
    // stands for the open cellar's own.
    if (!platform::LowerAscii(file).endsWith(QLatin1String(".clr")) || !QFile::exists(file)) return;
    // Whatever file is written, the racks written are the open cellar's own: taking another file's
    // racks here would put the racks of a file being overwritten into the open cellar.
    RackClearReadCache();
    TRackViewState &s = RackViewState();
    const QStringList lines = rackLines();
    // Nothing to do when no place, colour or rack line changed since the last rebuild; the lines it was
    // made from give what it made.
    const bool placesKept = s.rebuiltAt == IOCellarPlacesStamp();
    if (placesKept && lines == s.rebuiltLines) return;
    const QStringList rebuilt = placesKept && lines == s.rebuiltFrom
                                    ? s.rebuiltLines
                                    : RackLinesFilled(s.cellarRacks, lines, IOCellarRecordLines());
    if (rebuilt != lines) storeRackLines(rebuilt);
    // Taken after the store, so that a change of the stamp caused by storing the racks does not
    // force another rebuild next time.
    s.rebuiltAt = IOCellarPlacesStamp();
    s.rebuiltFrom = lines;
    // Read back instead of taken from `rebuilt`, because the next call compares with the lines as
    // the cellar holds them.
    s.rebuiltLines = rackLines();
}

// With the stamp unset, the next RackGenerateRacklist cannot skip its work, and with the places
// gone it reads the record lines anew.
void RackClearCellarRacks()
{
    TRackViewState &s = RackViewState();
    s.cellarRacks.Clear();
    s.placesRead = {};
    s.rebuiltAt.reset();
    s.rebuiltFrom.clear();
    s.rebuiltLines.clear();
}

// Stores nothing: the caller gets the filled lines. Whether the cellar then holds the loaded lines
// or the marked ones, RackGenerateRacklist finds its result at an unchanged stamp without filling
// again.
QStringList RackMarkOpenedCellar(const QStringList &loadedLines)
{
    TRackViewState &s = RackViewState();
    const QStringList marked = RackLinesFilled(s.cellarRacks, loadedLines, IOCellarRecordLines());
    s.rebuiltAt = IOCellarPlacesStamp();
    s.rebuiltFrom = loadedLines;
    s.rebuiltLines = marked;
    return marked;
}

int RackFillCount()
{
    return RackViewState().fills;
}

// Bottles marked in the incoming lines are dropped, so the records alone decide which places are
// taken; the racks' shape comes from the lines. `racks` is left filled for the caller.
QStringList RackLinesFilled(TCellarRackList &racks, const QStringList &rackLines, const TCellarLines &recordLines)
{
    ++RackViewState().fills;
    racks.Clear();
    for (const QString &line : rackLines) {
        TCellarRack rack;
        rack.CSV2Rack(line);
        rack.ClearAllBottles();
        racks.Add(rack.sRackName(), rack);
    }
    auto &read = RackViewState().placesRead;
    // Slots of rows that are still there keep what was read. If a line is inserted at row 3, the
    // ids from row 3 on no longer match and those rows are read again.
    read.resize(std::size_t(std::max<qsizetype>(recordLines.size(), 1)));
    QStringList rackNames;
    for (qsizetype row = 1; row < recordLines.size(); ++row) {
        auto &seen = read[std::size_t(row)];
        if (seen.lineId != recordLines.lineId(row)) {
            if (recordLines.isWide(row))
                TCellarRackList::ReadCSVPlaces(recordLines.at(row), seen.places);
            else
                TCellarRackList::ReadLinePlaces(recordLines.bytes(row), seen.places, rackNames);
            seen.lineId = recordLines.lineId(row);
        }
        // Done for each row, read just now or earlier, because the racks were emptied above.
        racks.AddPlaces(seen.places);
    }
    QStringList rebuilt;
    for (int i = 0; i < racks.Count(); ++i)
        rebuilt.append(racks.GetRack(i)->Rack2CSV());
    return rebuilt;
}

// A positive shift adds free rows at the top or free columns at the left, a negative one cuts
// there; the far side is not touched. "ab,cd" with both shifts -1 first loses "ab" and then the
// "c", leaving "d". A loop whose shift has the other sign does not run.
QString RackShiftRows(const QString &rows, int rowShift, int columnShift)
{
    QStringList texts;
    StrListFromCSV(rows, texts);
    // New rows copy the width of the first row and are added before the columns, so the column
    // step widens them along with the rest.
    for (int i = 0; i < rowShift; ++i)
        texts.prepend(QString(texts.isEmpty() ? 0 : texts.first().size(), kRackPlaceFree));
    for (int i = 0; i < columnShift; ++i)
        for (QString &text : texts)
            text.prepend(kRackPlaceFree);
    for (int i = 0; i < -rowShift && !texts.isEmpty(); ++i)
        texts.removeFirst();
    for (int i = 0; i < -columnShift; ++i)
        for (QString &text : texts)
            text.remove(0, 1);
    return texts.join(QLatin1Char(','));
}

// Works in two passes: the first plans every move and changes nothing, the second writes. One
// bottle that would leave the grid therefore refuses the whole move, with a message and false. The
// rack's own line is not shifted here; RackShiftRows does that for row texts.
bool RackMoveBottles(const QString &oldName, const QString &newName, int rowShift, int columnShift)
{
    TRack oldView;
    RackReadRackByName(oldView, oldName);
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    struct TMove {
        int bottle;
        int column;
        int row;
    };
    // Record number and its moves; records without a bottle to move are not in it and are not
    // written.
    std::vector<std::pair<int, std::vector<TMove>>> moves;
    for (int row = 1; row <= count; ++row) {
        TCellar record;
        IOCellarReadRecord(QString(), record, row);
        const TCellarData &c = record.CellarData;
        const QStringList names = splitStored(c.sRackNameCSV);
        const QStringList columns = splitStored(c.sRackColCSV);
        const QStringList rows = splitStored(c.sRackRowCSV);
        std::vector<TMove> bottles;
        for (int i = 0; i < bottleCount(record); ++i) {
            const QString column = itemOf(columns, i);
            const QString place = itemOf(rows, i);
            if (!StrSameText(platform::Trim(itemOf(names, i)), oldName) || column.isEmpty() || place.isEmpty())
                continue;
            // Labels are turned into grid indexes before shifting, so letters and numbers move
            // alike. Column 2 with a shift of -2 gives 0, which is outside, as the first column is
            // 1.
            const int newColumn = RackLabelToIndex(column) + columnShift;
            const int newRow = RackLabelToIndex(place) + rowShift;
            // A bottle pushed off the grid would keep its rack but lose its place, or get a label that
            // reads back as another place.
            if (newColumn < 1 || newColumn > kRackMaxColumn || newRow < 1 || newRow > kRackMaxRow) {
                LogTrace(QStringLiteral("Rack: shift refused, bottle ") + QString::number(i + 1) +
                         QStringLiteral(" of record ") + QString::number(row) + QStringLiteral(" would leave ") +
                         oldName);
                const QString rack = oldName.isEmpty() ? QStringLiteral("this rack") : oldName;
                ConfirmMsgText(QStringLiteral("A bottle of ") + IOCellarWineName(record) +
                               QStringLiteral(" would be moved outside ") + rack + QStringLiteral(" (column ") +
                               column + QStringLiteral(", row ") + place +
                               QStringLiteral(").\r\n\r\nNothing has been moved."));
                return false;
            }
            bottles.push_back({i, newColumn, newRow});
        }
        if (!bottles.empty()) moves.emplace_back(row, std::move(bottles));
    }
    MainWaitCursorOn();
    for (const auto &[row, bottles] : moves) {
        TCellar record;
        IOCellarReadRecord(QString(), record, row);
        for (const TMove &m : bottles) {
            // Fields 216, 217 and 218 take the rack name, column label and row label of one
            // bottle, counted from 0. The labels follow the style of the old rack, read before
            // anything moved.
            IOCellarSetFieldText(QString(), record, TFieldNumber(216), m.bottle, newName);
            IOCellarSetFieldText(QString(), record, TFieldNumber(217), m.bottle, RackColumnLabel(oldView, m.column));
            IOCellarSetFieldText(QString(), record, TFieldNumber(218), m.bottle, RackRowLabel(oldView, m.row));
        }
        IOCellarWriteRecord(QString(), record, row, false, false);
    }
    // One save after all the records, not one for each.
    IOCellarSaveIfDirty(false);
    MainWaitCursorOff();
    return true;
}

// A bottle counts as located as soon as one of its rack name, column or row is filled in. Entries
// beyond the bottle quantity are ignored.
int RackCountLocatedBottles(const TCellar &record)
{
    const TCellarData &c = record.CellarData;
    const QStringList names = splitStored(c.sRackNameCSV);
    const QStringList columns = splitStored(c.sRackColCSV);
    const QStringList rows = splitStored(c.sRackRowCSV);
    int count = 0;
    for (int i = 0; i < bottleCount(record); ++i)
        if (!(itemOf(names, i) + itemOf(columns, i) + itemOf(rows, i)).isEmpty()) ++count;
    return count;
}

int RackCountTaggedBottles(const TCellar &record)
{
    const QStringList tags = splitStored(record.CellarData.sTagCSV);
    int count = 0;
    for (int i = 0; i < bottleCount(record); ++i)
        if (!itemOf(tags, i).isEmpty()) ++count;
    return count;
}

// The three lists are cleared together because item i of each describes the same bottle. Only the
// record in memory changes; writing it is up to the caller.
void RackClearLocations(TCellar &record)
{
    record.CellarData.sRackNameCSV.clear();
    record.CellarData.sRackRowCSV.clear();
    record.CellarData.sRackColCSV.clear();
}

void RackClearTags(TCellar &record)
{
    record.CellarData.sTagCSV.clear();
}

void RackClearTagsAndLocations(TCellar &record)
{
    RackClearTags(record);
    RackClearLocations(record);
}

void RackTrimBottleLists(const QString &, TCellar &record)
{
    TagNormaliseBottleLists(record);
}

// Adds one to the tag's number and keeps the text before it: "A0099" has the value 99 and a width
// of 4, so 100 is padded to "0100" and "A" goes back in front.
QString RackNextTagNumber(const QString &tag)
{
    // The text that stands for no tag left is handed on as it is, so it never turns into a number.
    if (tag == QLatin1String(kRackNoTagLeft)) return tag;
    const qint64 v = StrToIntSafe10(StrKeepDigits(tag));
    const int width = std::max(int(QString::number(v).size()), 4);
    qint64 n = v + 1;
    // A number that outgrows its width starts again at 0, so "A9999" is followed by "A0000" and
    // the tag keeps its length.
    if (QString::number(n).size() > width) n = 0;
    const QString number = QString::number(n).rightJustified(width, QLatin1Char('0'));
    const QString prefix = tag.size() > width ? tag.left(tag.size() - width) : QString();
    return StrProperCase(platform::Trim(prefix + number));
}
