/*
 * Keeps a wine record's stock, bottle tags and rack places in step with each other, with the tags
 * used across the cellar and with the rack grid on screen. A bottle is an index shared by four
 * comma-separated lists in the record: tag, rack name, column and row. Tagging checks a candidate
 * against a cached cellar tag list before writing it, and the cache is rebuilt when it belongs to
 * another cellar or was dropped. Grid clicks and automatic filling both go through TagCellAction,
 * which places, adds or takes out a bottle and updates record and grid together. That work uses
 * the record held in the shared run state, so the run must be filled in first.
 */
#include "racks/DoTag.h"

#include "foundation/Confirm.h"
#include "foundation/ConfirmBrosk.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/Rack.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{

// Tested before a row is read, not per tag, so the list can end up longer than this.
constexpr int kFirstTagsLimit = 50;
// Field numbers passed to the store's setter, one for each of the four per-bottle lists.
constexpr int kTagField = 215;
constexpr int kRackNameField = 216;
constexpr int kRackColumnField = 217;
constexpr int kRackRowField = 218;
constexpr quint32 kBlackGlyph = 0xFF000000u;

struct TDoTagState {
    // After a full build, entry 0 is a blank placeholder and searches start at index 1. A list
    // from TagListFirstTags has no placeholder.
    QStringList cellarTags;
    // The cellar the list was built for; none until the first build, so the first check always builds.
    std::optional<QString> builtFor;
    TTagRun run;
};

TDoTagState &DoTagState()
{
    static platform::TModuleState<TDoTagState> state("DoTag");
    return state.get();
}

QStringList splitStored(const QString &text)
{
    QStringList items;
    IOCellarSplitStoredLine(text, items);
    return items;
}

// An index outside the list reads as blank, so a bottle beyond the end of a short list counts as
// having no tag or place.
QString itemOf(const QStringList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

// A negative quantity counts as no bottles, so loops bounded by this do nothing.
int stockOf(const TCellar &record)
{
    return std::max<int>(record.CellarData.nwQty, 0);
}

QString bottleTag(const TCellar &record, int bottle)
{
    return itemOf(splitStored(record.CellarData.sTagCSV), bottle);
}

// Ignores case. A start index past the end finds nothing, and callers pass 1 to step over the
// blank placeholder of the cellar list.
bool listHasNoCase(const QStringList &list, const QString &value, int from = 0)
{
    for (qsizetype i = from; i < list.size(); ++i)
        if (StrSameText(list.at(i), value)) return true;
    return false;
}

void setBottleField(TCellar &record, int field, int bottle, const QString &text)
{
    IOCellarSetFieldText(QString(), record, TFieldNumber(field), bottle, text);
}

// Commas become semicolons first, so text using either separator reaches the splitter in a single
// form: "A1,A2;A3" is split as "A1;A2;A3".
QStringList tagsOfColumn(const QString &column)
{
    QString text = column;
    text.replace(QLatin1Char(','), QLatin1Char(';'));
    QStringList items;
    StrListFromCSV(StrTrimTrailingSeparators(text), items);
    return items;
}

// A blank name stands for the current cellar file. That name can be blank too, so the caller tests
// the result before saving.
QString cellarFileOf(const QString &cellarName)
{
    return cellarName.isEmpty() ? IOCellarFileName() : cellarName;
}

} // namespace

TTagRun &TagRun()
{
    return DoTagState().run;
}

// Clears the brush, drag, pointer and highlight state, with -1 meaning no bottle is being moved.
// The record, ticks, tag settings and the last cell handled are left as they were.
void TagResetRunPointer()
{
    TTagRun &run = TagRun();
    run.brush = kRackColourThisWine;
    run.movingBottle = -1;
    run.dragState = -1;
    run.pointerX = 0;
    run.pointerY = 0;
    run.pointerCrossedViews = false;
    run.duplicatesHighlighted = false;
    run.emptyHighlighted = false;
    run.makeUnavailable = false;
    run.makeEmpty = false;
}

// This refers to the live list, so a later build or an added tag changes what the caller sees.
const QStringList &TagCellarTagList()
{
    return DoTagState().cellarTags;
}

// Closes gaps and trims the four lists to the stock, moving all four together so that each bottle
// keeps its own tag and place. With no places stored and a stock of 2, tags "A,,C" become "A,C";
// with a stock of 1 only "A" remains.
void TagNormaliseBottleLists(TCellar &record)
{
    TCellarData &c = record.CellarData;
    std::array<QStringList, 4> lists{splitStored(c.sTagCSV), splitStored(c.sRackColCSV), splitStored(c.sRackRowCSV),
                                     splitStored(c.sRackNameCSV)};
    // Pad to the longest list, so that one index is valid in all four below.
    qsizetype n = 0;
    for (const QStringList &list : lists)
        n = std::max(n, list.size());
    for (QStringList &list : lists)
        while (list.size() < n)
            list.append(QString());
    qsizetype used = 0;
    for (qsizetype j = 0; j < n; ++j) {
        QString s;
        for (const QStringList &list : lists)
            s += list.at(j);
        // A slot is dropped only when all four parts are blank; a bottle with a place but no tag
        // keeps its slot.
        if (platform::Trim(s).isEmpty()) continue;
        // A slot already in position must be skipped, because the move ends by clearing its source
        // and would wipe it.
        if (j != used)
            for (QStringList &list : lists) {
                list[used] = list.at(j);
                list[j].clear();
            }
        ++used;
    }
    if (c.nwQty < 0) c.nwQty = 0;
    // Slots beyond the stock are lost here, so a caller adding a bottle has to raise the quantity
    // first. Lists shorter than the stock stay short.
    const qsizetype m = std::min<qsizetype>(n, c.nwQty);
    for (QStringList &list : lists)
        list = list.mid(0, m);
    c.sTagCSV = lists[0].join(QLatin1Char(','));
    c.sRackColCSV = lists[1].join(QLatin1Char(','));
    c.sRackRowCSV = lists[2].join(QLatin1Char(','));
    c.sRackNameCSV = lists[3].join(QLatin1Char(','));
}

// Orders bottles by tag, rack name, column and row. Each sort key ends in the bottle's old
// position, which is read back after sorting to pick the matching entry from all four lists.
// Bottle 3 ends in "000003", and the last six characters convert back to 3.
void TagSortBottles(TCellar &record)
{
    TCellarData &c = record.CellarData;
    const QStringList tags = splitStored(c.sTagCSV);
    const QStringList names = splitStored(c.sRackNameCSV);
    const QStringList columns = splitStored(c.sRackColCSV);
    const QStringList rows = splitStored(c.sRackRowCSV);
    const int stock = stockOf(record);
    // The old position ends the key; six digits hold every stock a record can have.
    constexpr int kPositionWidth = 6;
    QStringList keys;
    for (int i = 0; i < stock; ++i) {
        // A blank tag makes the key start with this separator, which puts untagged bottles behind
        // tags such as "0005" or "A1". The zero padding makes column 2 sort before column 10, as
        // "0002" and "0010".
        const QString sep = QStringLiteral("z~");
        keys.append(platform::Trim(itemOf(tags, i) + sep + platform::Trim(itemOf(names, i)) + sep +
                                   IntToStrZeroPad(RackLabelToIndex(itemOf(columns, i)), 4) + sep +
                                   IntToStrZeroPad(RackLabelToIndex(itemOf(rows, i)), 4) + sep +
                                   IntToStrZeroPad(i, kPositionWidth)));
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString &a, const QString &b) { return platform::CompareTextAscii(a, b) < 0; });
    QStringList t, n, col, row;
    for (const QString &key : keys) {
        const int old = key.right(kPositionWidth).toInt();
        t.append(itemOf(tags, old));
        n.append(itemOf(names, old));
        col.append(itemOf(columns, old));
        row.append(itemOf(rows, old));
    }
    c.sTagCSV = t.join(QLatin1Char(','));
    c.sRackNameCSV = n.join(QLatin1Char(','));
    c.sRackColCSV = col.join(QLatin1Char(','));
    c.sRackRowCSV = row.join(QLatin1Char(','));
    TagNormaliseBottleLists(record);
}

// Reads the tags of every row into the cache, saves them to the cellar's tag list file and records
// which cellar they belong to. Tags are kept as stored, repeats included.
void TagBuildCellarTagList(const QString &cellarName, const TCellar &record)
{
    TDoTagState &s = DoTagState();
    s.cellarTags = QStringList{QString()};
    // A record just written is still pending: its line holds its tags only once flushed.
    if (cellarName.isEmpty()) IOCellarFlushPendingRecord();
    const int count = IOCellarRecordCount(cellarName, record);
    for (int row = 1; row <= count; ++row)
        for (const QString &tag : tagsOfColumn(IOCellarGetLineColumn(row, TFieldNumber(203))))
            if (!tag.isEmpty()) s.cellarTags.append(tag);
    const QString file = cellarFileOf(cellarName);
    if (!file.isEmpty()) Str8ListSaveToFile(IOCellarTaglistFileName(file), QString(), s.cellarTags);
    // A blank name is a real value here, meaning the current cellar; it differs from the unset
    // state that forces a rebuild.
    s.builtFor = cellarName;
}

// Fills the same cache with a short list of distinct tags, reading rows until the limit is passed.
void TagListFirstTags(const QString &cellarName, const TCellar &record)
{
    TDoTagState &s = DoTagState();
    s.cellarTags.clear();
    if (cellarName.isEmpty()) IOCellarFlushPendingRecord();
    const int count = IOCellarRecordCount(cellarName, record);
    // With 50 tags held, one more row is still read in full; if it brings three new tags the list
    // ends at 53.
    for (int row = 1; row <= count && s.cellarTags.size() <= kFirstTagsLimit; ++row)
        TagListAddTagsOfText(IOCellarGetLineColumn(row, TFieldNumber(203)));
    // A list of first tags cannot tell whether a tag is in use: the next check builds the complete one.
    s.builtFor.reset();
}

// Drops only the mark, not the tags: the old list stays readable until TagIsUnique or a direct
// build replaces it.
void TagForgetCellarTagList()
{
    DoTagState().builtFor.reset();
}

// Adds tags in proper case and skips repeats regardless of case. It leaves the cellar mark alone,
// so it does not make a partial list count as complete.
void TagListAddTagsOfText(const QString &tagText)
{
    QStringList &list = DoTagState().cellarTags;
    for (const QString &item : tagsOfColumn(tagText)) {
        const QString tag = StrProperCase(platform::Trim(item));
        if (!tag.isEmpty() && !listHasNoCase(list, tag)) list.append(tag);
    }
}

// Checks either the given list of tags or the single tag against the cellar, rebuilding the cache
// if needed. A bottle index of 0 or more also compares the single tag with the record's other
// bottles, this time with exact case. A blank message tail makes a conflict silent; the result is
// still false.
bool TagIsUnique(const QString &cellarName, const TCellar &record, int bottle, const QStringList *tags,
                 const QString &tag, const QString &messageTail)
{
    TDoTagState &s = DoTagState();
    if (!s.builtFor || *s.builtFor != cellarName) TagBuildCellarTagList(cellarName, record);
    const QStringList candidates = tags ? *tags : QStringList{tag};
    QString conflict;
    for (const QString &candidate : candidates) {
        // Tags listed in the run's entryTags are accepted even though the cellar list contains
        // them.
        if (candidate.isEmpty() || listHasNoCase(s.run.entryTags, candidate)) continue;
        if (listHasNoCase(s.cellarTags, candidate, 1)) {
            conflict = candidate;
            break;
        }
    }
    if (conflict.isEmpty() && bottle >= 0 && !tag.isEmpty()) {
        const QStringList own = splitStored(record.CellarData.sTagCSV);
        for (int i = 0; i < stockOf(record); ++i)
            if (i != bottle && itemOf(own, i) == tag) {
                conflict = tag;
                break;
            }
    }
    if (conflict.isEmpty()) return true;
    if (!messageTail.isEmpty()) {
        // A tail that starts with a quote closes one opened here, giving: Tag "A5" is already
        // used.
        const QString shown = messageTail.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + conflict : conflict;
        ErrorShowMessage(0, QStringLiteral("Tag ") + shown + messageTail);
    }
    return false;
}

// The text begins with the closing quote that TagIsUnique pairs with an opening one. Kind "X"
// gives a blank text, which suppresses the message there.
QString TagUsedMessage(const QString &kind)
{
    if (kind == QLatin1String("X")) return QString();
    const QString base = QStringLiteral("\" is already used in this cellar as a tag");
    const QString breaks = QStringLiteral("\r\n\r\n");
    if (kind == QLatin1String("Y"))
        return base + breaks + QStringLiteral("Change \"Next Tag\" on the Add Wine preference page");
    return base + breaks + QStringLiteral("Please enter another tag");
}

// Returns false only when the new tag is refused, and the record is then unchanged. An unchanged
// tag returns true without a check, as the cellar list could already hold it.
bool TagSetBottleTag(const QString &cellarName, TCellar &record, int bottle, const QString &newTag,
                     const QString &messageTail)
{
    const QString old = bottleTag(record, bottle);
    if (old == newTag) return true;
    if (!old.isEmpty() && !listHasNoCase(splitStored(record.CellarData.sTagCSV), old)) return true;
    if (!newTag.isEmpty()) {
        if (!TagIsUnique(cellarName, record, -1, nullptr, newTag, messageTail)) return false;
        // The record may not be written yet, so the cache has to learn the tag now; otherwise the
        // next bottle in the same run could be given it again.
        DoTagState().cellarTags.append(newTag);
    }
    setBottleField(record, kTagField, bottle, newTag);
    if (newTag.isEmpty()) {
        // A bottle whose tag is removed loses its place too.
        setBottleField(record, kRackNameField, bottle, QString());
        setBottleField(record, kRackColumnField, bottle, QString());
        setBottleField(record, kRackRowField, bottle, QString());
    }
    return true;
}

// Changes the first bottle whose tag matches, ignoring case. True also covers the case where the
// old tag was not found, so it does not prove that anything changed.
bool TagReplaceTag(const QString &cellarName, TCellar &record, const QString &oldTag, const QString &newTag,
                   const QString &messageTail)
{
    if (oldTag == newTag) return true;
    const QStringList tags = splitStored(record.CellarData.sTagCSV);
    for (qsizetype i = 0; i < tags.size(); ++i)
        if (StrSameText(tags.at(i), oldTag)) return TagSetBottleTag(cellarName, record, int(i), newTag, messageTail);
    return true;
}

// A blank search accepts the first tag that is not blank; a blank result means no match.
QString TagFirstMatchingTag(const TCellar &record, const QString &search)
{
    for (const QString &tag : splitStored(record.CellarData.sTagCSV))
        if (!tag.isEmpty() && (search.isEmpty() || StrContainsNoCase(search, tag))) return tag;
    return QString();
}

void TagRecordTagsToList(const TCellar &record, QStringList &list)
{
    list.clear();
    const QStringList tags = splitStored(record.CellarData.sTagCSV);
    // The absolute value lets a record with negative stock still list its tags. Blanks are left
    // out, so a position in the result is not a bottle index.
    for (int i = 0; i < std::abs(int(record.CellarData.nwQty)); ++i)
        if (!itemOf(tags, i).isEmpty()) list.append(tags.at(i));
}

// Writes one entry per bottle in stock, and bottles beyond the end of the list get a blank tag.
// Unlike TagSetBottleTag, it makes no uniqueness check and leaves rack places alone.
void TagListToRecordTags(const QStringList &list, TCellar &record)
{
    for (int i = 0; i < stockOf(record); ++i) {
        QString tag = itemOf(list, i);
        tag.remove(QLatin1Char('"'));
        tag.remove(QLatin1Char('\''));
        setBottleField(record, kTagField, i, tag);
    }
}

QString TagRecordTagsText(const TCellar &record)
{
    QStringList tags;
    for (const QString &tag : splitStored(record.CellarData.sTagCSV))
        if (!tag.isEmpty()) tags.append(tag);
    QString text = tags.join(QLatin1Char(','));
    text.remove(QLatin1Char('"'));
    text.replace(QLatin1Char(','), QLatin1String(", "));
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Allocation

namespace
{

// The last four characters of a tag as a number of at least four digits, behind what precedes them.

} // namespace

// Only digits survive from the last four characters, and they are padded to four; anything before
// them is kept. "A0012" stays as it is, while "B7" becomes "0007".
QString TagNormaliseNextTag(const QString &next)
{
    const QString head = next.left(std::max<qsizetype>(next.size() - 4, 0));
    const QString digits = StrKeepDigits(next.right(4));
    const QString number = (QStringLiteral("0000") + QString::number(StrToIntSafe10(digits))).right(4);
    const QString result = StrProperCase(platform::Trim(head + number));
    return result.isEmpty() ? RackNextTagNumber(QString()) : result;
}

// Moves the start tag past those in use, hands out consecutive tags to untagged bottles, and
// leaves the following tag in the run for the next call. If none is left at the start it returns
// early, with a message when asked, and changes no bottle.
void TagAutoAllocateTags(bool report)
{
    MainWaitCursorOn();
    TTagRun &run = TagRun();
    TagBuildCellarTagList(QString(), run.record);
    // A reference, not a copy: tags accepted by TagSetBottleTag below are appended to this same
    // list.
    const QStringList &used = DoTagState().cellarTags;
    QString next = platform::UpperAscii(run.tagNext);
    // The start tag is put in its stored form first, so the tag skipped is the tag handed out.
    if (!next.isEmpty() && next != QLatin1String(kRackNoTagLeft)) next = TagNormaliseNextTag(next);
    QString before;
    // Comparing with the previous value ends the loop if RackNextTagNumber stops advancing.
    while (!next.isEmpty() && next != before && listHasNoCase(used, next, 1)) {
        before = next;
        next = RackNextTagNumber(next);
    }
    if (next == QLatin1String(kRackNoTagLeft)) {
        if (report)
            ErrorShowMessage(0, QStringLiteral("No tags left to assign - go to Tag and Racks Setup and set "
                                               "\"Next Tag Number\""));
        MainWaitCursorOff();
        return;
    }
    if (next.isEmpty()) next = RackNextTagNumber(QString());
    TCellar &record = run.record;
    const int stock = stockOf(record);
    bool anyUntagged = false;
    for (int i = stock - 1; i >= 0; --i) {
        const QString tag = bottleTag(record, i);
        if (tag.isEmpty() || tag == QLatin1String(kRackNoTagLeft)) anyUntagged = true;
    }
    const int ticked = TagCountTicked(run.ticks);
    // Without the per-bottle setting only bottle 0 is considered, even when it is already tagged
    // and others are not.
    int count = run.tagPerBottle == QLatin1String("Y") ? stock : 1;
    if (!anyUntagged) count = 0;
    bool ok = true;
    for (int i = 0; i < count && i < stock; ++i) {
        if (!bottleTag(record, i).isEmpty()) continue;
        // With no ticks at all every untagged bottle qualifies; one tick is enough to limit
        // tagging to the ticked ones.
        if (!(itemOf(run.ticks, i) == QLatin1String("Y") || ticked == 0)) continue;
        // After one refusal no more tags are tried, so the user sees at most one message from this
        // loop.
        if (next != QLatin1String(kRackNoTagLeft) && ok)
            ok = TagSetBottleTag(QString(), record, i, next,
                                 QStringLiteral(" is already in this cellar - Not all tags have been allocated"));
        // The last permitted tag must be tested before advancing, or it would be stepped over.
        // With a last tag of "0012" and a start of "0010", three bottles get 0010, 0011 and 0012,
        // and then none is left.
        if (!run.tagLast.isEmpty() && StrSameText(run.tagLast, next)) next = QLatin1String(kRackNoTagLeft);
        if (ok && next != QLatin1String(kRackNoTagLeft)) next = RackNextTagNumber(next);
    }
    run.tagNext = next;
    MainWaitCursorOff();
}

// Ticks beyond the stock of the run's record are ignored, so leftovers from a larger stock do not
// count.
int TagCountTicked(const QStringList &ticks)
{
    const int stock = stockOf(TagRun().record);
    int count = 0;
    for (int i = 0; i < stock && i < ticks.size(); ++i)
        if (ticks.at(i) == QLatin1String("Y")) ++count;
    return count;
}

// Changes the record only. placeBottle pairs it with the grid update.
void TagSetBottleLocation(const QString &rackName, int bottle, const QString &column, const QString &row)
{
    TCellar &record = TagRun().record;
    setBottleField(record, kRackNameField, bottle, StrProperCase(rackName));
    setBottleField(record, kRackColumnField, bottle, column);
    setBottleField(record, kRackRowField, bottle, row);
}

// Grid rows count from 1 and bottles from 0. A bottle is free for this rack if it names no other
// rack and lacks a column or a row, so one assigned to this rack but not yet positioned qualifies.
bool TagBottleRowFree(const QString &rackName, int gridRow)
{
    const TCellarData &c = TagRun().record.CellarData;
    const int bottle = gridRow - 1;
    const QString name = itemOf(splitStored(c.sRackNameCSV), bottle);
    const QString column = itemOf(splitStored(c.sRackColCSV), bottle);
    const QString row = itemOf(splitStored(c.sRackRowCSV), bottle);
    return (name.isEmpty() || StrSameText(name, rackName)) && (column.isEmpty() || row.isEmpty());
}

// Returns a row counted from 1, or -1 when every bottle is placed or tied to another rack. Callers
// subtract 1 to get the bottle.
int TagFirstFreeBottleRow(const QString &rackName)
{
    for (int row = 1; row <= stockOf(TagRun().record); ++row)
        if (TagBottleRowFree(rackName, row)) return row;
    return -1;
}

namespace
{

// Writes the place to the record and the wine to the grid cell together, because later clicks look
// at the cell first and then search the record for the same place.
void placeBottle(TRack &view, int bottle, int column, int row, bool sound)
{
    TTagRun &run = TagRun();
    if (sound) MainBeepAdd();
    TagSetBottleLocation(view.RackName, bottle, QString::number(column), QString::number(row));
    RackSetCellIdAndColor(view, column, row, run.record.wID, kRackColourThisWine, IOCellarWineColour(run.record));
}

// True when a bottle of the record already has this place.
bool placeTaken(const QString &rackName, int column, int row)
{
    const TCellarData &c = TagRun().record.CellarData;
    const QStringList names = splitStored(c.sRackNameCSV);
    const QStringList columns = splitStored(c.sRackColCSV);
    const QStringList rows = splitStored(c.sRackRowCSV);
    for (int i = 0; i < stockOf(TagRun().record); ++i)
        if (StrSameText(platform::Trim(itemOf(names, i)), rackName) && RackLabelToIndex(itemOf(columns, i)) == column &&
            RackLabelToIndex(itemOf(rows, i)) == row)
            return true;
    return false;
}

bool addBottleAt(TRack &view, int column, int row)
{
    TTagRun &run = TagRun();
    TCellar &record = run.record;
    if (placeTaken(view.RackName, column, row)) return false;
    const QString word =
        run.bottlesAdded == 0 && record.CellarData.nwQty == 1 ? QStringLiteral("a") : QStringLiteral("an extra");
    if (!ConfirmOK(32, QStringLiteral("Add ") + word + QStringLiteral(" bottle of ") + IOCellarWineName(record) +
                           QStringLiteral(" ?")))
        return false;
    // The stock has to grow first: both the trimming of the lists and the search for a free bottle
    // stop at the quantity.
    ++record.CellarData.nwQty;
    ++run.bottlesAdded;
    TagNormaliseBottleLists(record);
    if (run.tagEnable == QLatin1String("Y")) TagAutoAllocateTags(false);
    // Ticks can be shorter than the stock, so they are padded until the new bottle's index exists.
    while (run.ticks.size() < record.CellarData.nwQty)
        run.ticks.append(QString());
    run.ticks[record.CellarData.nwQty - 1] = QStringLiteral("Y");
    const int free = TagFirstFreeBottleRow(view.RackName);
    if (free <= 0) return false;
    placeBottle(view, free - 1, column, row, true);
    return true;
}

QString appended(const QString &text, const QString &note)
{
    if (note.isEmpty()) return text;
    return text.isEmpty() ? note : text + QStringLiteral("\r\n") + note;
}

// Finds the bottle by its rack place and, once confirmed, clears its slot, lowers the stock and
// empties the cell. If no bottle of the record has that place, or the user declines, nothing
// changes.
void takeBottleOut(TRack &view, int column, int row, bool sound)
{
    TTagRun &run = TagRun();
    TCellar &record = run.record;
    const TCellarData &c = record.CellarData;
    const QStringList names = splitStored(c.sRackNameCSV);
    const QStringList columns = splitStored(c.sRackColCSV);
    const QStringList rows = splitStored(c.sRackRowCSV);
    int bottle = -1;
    for (int i = 0; i < stockOf(record); ++i)
        if (StrSameText(StrProperCase(itemOf(names, i)), view.RackName) &&
            RackLabelToIndex(itemOf(columns, i)) == column && RackLabelToIndex(itemOf(rows, i)) == row)
            bottle = i;
    if (bottle < 0) return;
    TConfirmBroskClass confirm;
    confirm.ThisIdPrompt = 33;
    confirm.ThisButtons = 1;
    confirm.ThisMsg = QStringLiteral("A bottle of ") + IOCellarBottleLocationText(QString(), record, bottle, true) +
                      QStringLiteral("\r\n .... will be zurodoz from this record when you press OK");
    if (confirm.ConfirmPopup()) {
        auto setField = [&record](const QString &name, const QString &text) {
            IOCellarSetFieldText(QString(), record, InitFieldIndexOfName(name), 0, text);
        };
        auto getField = [&record](const QString &name) {
            return IOCellarGetFieldText(QString(), record, InitFieldIndexOfName(name), 0);
        };
        if (!confirm.ThissFieldResult.isEmpty()) setField(QStringLiteral("Date Zurodoz"), confirm.ThissFieldResult);
        if (!confirm.ThissAddNoteField.isEmpty())
            setField(confirm.ThissAddNoteField,
                     appended(getField(confirm.ThissAddNoteField), confirm.ThissAddNoteResult));
        // Read before the fields are cleared, since the tag may be handed on. With two bottles and
        // only the first tagged "0007", taking out the first gives "0007" to the second.
        const QString firstTag = bottleTag(record, 0);
        const bool handOver =
            bottle == 0 && record.CellarData.nwQty > 1 && !firstTag.isEmpty() && bottleTag(record, 1).isEmpty();
        for (int field : {kTagField, kRackNameField, kRackColumnField, kRackRowField})
            setBottleField(record, field, bottle, QString());
        // The bottle still in the rack keeps the tag the taken one carried.
        if (handOver) setBottleField(record, kTagField, 1, firstTag);
        --record.CellarData.nwQty;
        if (sound) MainBeepBrosk();
        --run.bottlesAdded;
        // The cleared slot is closed up before the lists are cut to the lower stock, so the
        // remaining bottles keep their data. Taking the middle one of three moves the third into
        // its slot.
        TagNormaliseBottleLists(record);
        RackSetCellIdAndColor(view, column, row, kRackCellEmpty, kRackColourEmpty, IOCellarWineColour(record));
    }
}

} // namespace

// Applies a brush to one cell, depending on what the cell holds. Returns true only when a bottle
// was placed; taking one out or changing availability returns false, which callers must not read
// as an error.
bool TagCellAction(TRack &view, int column, int row, TTagBrush brush, bool guard, bool messages, bool allowAdd,
                   bool sound)
{
    TTagRun &run = TagRun();
    if (row >= view.GridRowCount || column >= view.GridColumnCount) return false;
    const qint16 id = view.cell(column, row);
    // The last cell is recorded even when guard is off, so a later guarded call on the same cell
    // does nothing.
    if (guard && column == run.lastColumn && row == run.lastRow) return false;
    run.lastColumn = column;
    run.lastRow = row;
    // Row 0 and column 0 lie outside the area that automatic filling uses, so refusals there are
    // silent.
    if (column == 0 || row == 0) messages = false;
    if (id == kRackCellUnavailable && brush == TTagBrush::Unavailable) return false;
    if (id != kRackCellEmpty && brush == TTagBrush::Unavailable) {
        if (messages)
            ConfirmMsgText(QStringLiteral("Remove the wine from this rack location before making it unavailable"));
        return false;
    }
    if (id == kRackCellUnavailable && brush == TTagBrush::ThisWine) {
        if (messages)
            ConfirmMsgText(
                QStringLiteral("This Rack location is unavailable. Change it to EMPTY before adding your wine here"));
        return false;
    }
    bool placed = false;
    if (brush == TTagBrush::ThisWine && id == kRackCellEmpty) {
        TCellar &record = run.record;
        const int free = TagFirstFreeBottleRow(view.RackName);
        if (record.CellarData.nwQty == 0 && allowAdd) {
            // With no stock, leftover tags and places are cleared first so that the new bottle
            // does not inherit them.
            RackClearTagsAndLocations(record);
            placed = addBottleAt(view, column, row);
        } else if (free > 0) {
            // A bottle already in stock but without a place is used before the user is asked to
            // add another.
            placeBottle(view, free - 1, column, row, sound);
            placed = true;
        } else if (allowAdd) {
            placed = addBottleAt(view, column, row);
        }
    } else if (id == run.record.wID && id >= 0) {
        // The brush is not tested for this case, so clicking this wine's own cell with the
        // ThisWine brush takes the bottle out again.
        takeBottleOut(view, column, row, sound);
    } else if (brush == TTagBrush::Unavailable && id == kRackCellEmpty) {
        RackSetCellIdAndColor(view, column, row, kRackCellUnavailable, RackUnavailableColour(), kBlackGlyph);
    } else if (brush == TTagBrush::Empty && id == kRackCellUnavailable) {
        RackSetCellIdAndColor(view, column, row, kRackCellEmpty, kRackColourEmpty, kBlackGlyph);
    }
    // The refusals above return earlier and so do not mark the rack or the cellar as changed.
    view.Modified = true;
    IOCellarSetDirty();
    return placed;
}

// Places bottles already in stock and adds none. The first two characters of fill choose the
// passes: T goes by rows from the top, B by rows from the bottom, L by columns from the left and R
// by columns from the right. They run in that order whatever the order of the letters, and "BT"
// therefore fills from the top first.
void TagAutoAllocatePlaces(TRack &view, const QString &fill, const QString &)
{
    MainWaitCursorOn();
    const int rows = view.GridRowCount;
    const int cols = view.GridColumnCount;
    bool more = true;
    bool sound = true;
    // The first cell that takes no bottle, normally because all are placed, ends every remaining
    // pass.
    auto visit = [&](int c, int r) {
        if (more && view.cell(c, r) == kRackCellEmpty)
            more = TagCellAction(view, c, r, TTagBrush::ThisWine, false, true, false, sound);
    };
    const QString letters = fill.left(2);
    if (letters.contains(QLatin1Char('T')))
        for (int r = 1; r < rows && more; ++r)
            for (int c = 1; c < cols; ++c)
                visit(c, r);
    if (letters.contains(QLatin1Char('B')))
        for (int r = rows - 1; r >= 1 && more; --r)
            for (int c = 1; c < cols; ++c)
                visit(c, r);
    sound = false;
    if (letters.contains(QLatin1Char('L')))
        for (int c = 1; c < cols && more; ++c)
            for (int r = 1; r < rows; ++r)
                visit(c, r);
    sound = true;
    if (letters.contains(QLatin1Char('R')))
        for (int c = cols - 1; c >= 1 && more; --c)
            for (int r = 1; r < rows; ++r)
                visit(c, r);
    MainWaitCursorOff();
}

// The first match wins, so if the unavailable colour equals one of the two constants, the earlier
// brush is chosen.
TTagBrush TagBrushOfColour(quint32 colour)
{
    if (colour == kRackColourThisWine) return TTagBrush::ThisWine;
    if (colour == kRackColourEmpty) return TTagBrush::Empty;
    if (colour == RackUnavailableColour()) return TTagBrush::Unavailable;
    return TTagBrush::Other;
}

// Turns a point into a cell using the view's own grid and allows adding stock. A colour that
// matches no brush is still passed on, and can take out this wine's bottle.
void TagCellActionAtPoint(TRack &view, int x, int y, quint32 brush, bool guard, bool messages, bool refresh)
{
    const TRackGrid &grid = RackGridOf(view);
    TTagRun &run = TagRun();
    TagCellAction(view, RackColAt(x, grid), RackRowAt(y, grid), TagBrushOfColour(brush), guard, messages, true, true);
    if (refresh) TagShowTags(view, run.record, false);
}
