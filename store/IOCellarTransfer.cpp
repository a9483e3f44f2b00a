/*
 * Carries wine from one cellar file to another by saving and closing the source, writing into the
 * target and reopening the source to settle its stock. For one record, CellarTransfer either
 * merges the bottles into a matching target record or adds a new one, and
 * CellarTransferUpdateSource takes them out only after the target accepted them.
 * CellarTransferRecords handles batches and deletes source rows only when every record was added.
 * The commands at the end ask for the target and, apart from the copy without stock, hand over to
 * these two paths.
 */
#include "store/IOCellarTransfer.h"
#include "store/IOCellarWinery.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/DialogService.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace
{

constexpr TFieldNumber kUserField1 = 16_fn;
constexpr TFieldNumber kWineLogField = 107_fn;
// These four fields hold one value per bottle and are addressed with a bottle index that starts at
// 0.
constexpr TFieldNumber kBottleTagField = 215_fn;
constexpr TFieldNumber kBottleRackNameField = 216_fn;
constexpr TFieldNumber kBottleRackColumnField = 217_fn;
constexpr TFieldNumber kBottleRackRowField = 218_fn;

QString currentCellar()
{
    return IniProgram().ActiveCellar;
}

// A name containing a slash is used as it stands; any other is joined directly to the data folder,
// which must therefore end with a separator.
QString fullPath(const QString &name)
{
    return name.contains(QLatin1Char('/')) ? name : UtilFolders().DataDir + name;
}

// The real path of a file, or of its folder and its name while the file does not exist yet.
QString canonicalPath(const QString &name)
{
    const QFileInfo info(QDir::cleanPath(QDir(fullPath(name)).absolutePath()));
    // Resolving links here lets two different paths to one existing file compare equal.
    if (info.exists()) return info.canonicalFilePath();
    // The canonical path of a missing folder is empty, so the absolute path takes its place. This
    // way a target that is yet to be created can still be compared.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// True means stop, with the message already shown. The check comes before anything is closed or
// written, because a transfer into its own file would add and remove the same bottles.
bool refuseSameCellar(const QString &target, const QString &source)
{
    if (!IOCellarSameCellarFile(target, source)) return false;
    ErrorShowMessage(0, QStringLiteral("You cannot transfer wine within the same cellar") + kCrLf +
                            QStringLiteral("Please choose another cellar to transfer the wine to"));
    return true;
}

// Both names pass through the same escaping first, so a name held escaped can match the same name
// held plain.
bool sameName(const QString &query, const QString &candidate)
{
    return platform::SameTextAscii(StrEscapeIfNeeded(query), StrEscapeIfNeeded(candidate));
}

// The first row of the cellar holding the wine of these names and vintage (names without regard to case,
// the variety only when one is asked); 0 and the blank record when there is none.
int findSameWine(const QString &cellar, const TWineStrings &names, qint8 vintage, TCellar &found)
{
    // The result is blanked before any return, so a caller never sees an earlier record when 0
    // comes back. Rows count from 1, which keeps 0 free for "not found".
    found = BlankCellarRecord();
    // Without this check, a query with no names would match the first row of that vintage whose
    // winery and label are empty.
    if (names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty()) return 0;
    const int count = IOCellarRecordCount(cellar, BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        TCellar candidate;
        IOCellarReadRecord(cellar, candidate, row);
        const TWineStrings &c = candidate.WineData.Text;
        if (!sameName(names.sWinery, c.sWinery) || !sameName(names.sLabel, c.sLabel)) continue;
        // A query without a variety takes the first row with the right winery, label and vintage,
        // whatever its variety. When several rows fit, the lowest one wins.
        if (!names.sVariety.isEmpty() && !sameName(names.sVariety, c.sVariety)) continue;
        if (candidate.WineData.Vintage.iVintage != vintage) continue;
        found = candidate;
        return row;
    }
    return 0;
}

bool hasNames(const TCellar &record)
{
    const TWineStrings &n = record.WineData.Text;
    return !n.sWinery.isEmpty() || !n.sLabel.isEmpty() || !n.sVariety.isEmpty();
}

// Tag, rack name, column and row are emptied together, so that no part of a place stays behind
// without its bottle.
void clearBottle(TCellar &record, int bottle)
{
    for (TFieldNumber field : {kBottleTagField, kBottleRackNameField, kBottleRackColumnField, kBottleRackRowField})
        IOCellarSetFieldText(QString(), record, field, bottle, QString());
}

// An index outside the list, negative ones included, gives an empty text; bottleOfTag relies on
// this.
QString storedItem(const QString &stored, int index)
{
    QStringList items;
    IOCellarSplitStoredLine(stored, items);
    return items.value(index);
}

// The bottle carrying the tag; -1 when the tag is empty or no bottle carries it.
int bottleOfTag(TCellar &record, const QString &tag)
{
    if (tag.isEmpty()) return -1;
    // The index is confirmed by reading the tag back. One that lies outside the list reads as
    // empty, which can't equal the tag asked for, so it ends as -1 too.
    const int bottle = IOCellarBottleIndexOfTag(QString(), record, tag);
    return storedItem(record.CellarData.sTagCSV, bottle) == tag ? bottle : -1;
}

// Begins with a closing quote because it is the tail of a message, not a sentence of its own.
QString tagContext(const QString &target)
{
    return QStringLiteral("\" is already in use in ") + target + kCrLf + kCrLf +
           QStringLiteral("Wine has not been transferred");
}

// Makes the source record the new target record: the carried values, one bottle's tag and place, and
// the wine log with the line naming where it came from. False when the tag is taken in the target.
bool prepareNewRecord(const TCellarTransfer &t, const QString &source, TCellar &s, QString &log)
{
    TCellarData &c = s.CellarData;
    // The tagged bottle is looked for among the source's bottles, before the stock changes.
    const int taggedBottle = bottleOfTag(s, t.tag);
    // The values handed over replace those read from the source, and the moved quantity becomes
    // the new record's whole stock. It is narrowed to 16 bits, so it must not exceed 32767.
    c.nwQty = qint16(t.quantity);
    c.nwBottlesPerCase = quint16(t.bottlesPerCase);
    c.sLocation = t.location;
    c.sBottleSize = t.bottleSize;
    c.sPurchased = t.purchased;
    c.rPrice = t.price;
    c.sUserNotes1 = t.notes1;
    c.sUserNotes2 = t.notes2;
    if (t.quantity == 1) {
        // Only the tagged bottle is known to leave its place: an untagged one takes none along, so no place
        // is held by two bottles. The place is carried as stored, whatever racks the target knows.
        const auto placeItem = [taggedBottle](const QString &stored) {
            return taggedBottle >= 0 ? storedItem(stored, taggedBottle) : QString();
        };
        // The three places are picked out before the lists are cleared below. With racks stored as
        // "A,B,C" and the tagged bottle at index 1, the new record keeps just "B", now belonging
        // to its only bottle 0.
        const QString rack = placeItem(c.sRackNameCSV);
        const QString column = placeItem(c.sRackColCSV);
        const QString row = placeItem(c.sRackRowCSV);
        RackClearTagsAndLocations(s);
        c.sRackNameCSV = rack;
        c.sRackColCSV = column;
        c.sRackRowCSV = row;
        // The tag goes onto bottle 0 after the clearing, which would otherwise wipe it. If it is
        // refused, the function stops before the caller has added anything to the target.
        if (!t.tag.isEmpty() && !TagSetBottleTag(t.target, s, 0, t.tag, tagContext(t.target))) return false;
    } else {
        // Tags are never handed out twice: every tag the bottles carry must be free in the target.
        QStringList tags;
        TagRecordTagsToList(s, tags);
        if (!tags.isEmpty() && !TagIsUnique(t.target, s, -1, &tags, QString(), tagContext(t.target))) return false;
    }
    log = IOCellarGetFieldText(QString(), s, kWineLogField, 0);
    // The stored log keeps its line breaks as "/n" and "~". They are turned back into real breaks
    // first, so the new line is appended to a text of the same form.
    log.replace(QLatin1String("/n"), kCrLf).replace(QLatin1Char('~'), QLatin1Char('\r'));
    log += QStringLiteral("Moved from ") + IOCellarCellarFileName(source) + kCrLf;
    IOCellarStampModified(s);
    return true;
}

// The location is named only if the first user field is filled and its caption reads "location" in
// any case, since under another caption the field's text would make no sense in this question.
QString addQuestion(const QString &target, TCellar &found)
{
    const QString location = IOCellarGetFieldText(QString(), found, kUserField1, 0);
    if (!location.isEmpty() && platform::UpperAscii(InitFieldCaptionOfIndex(kUserField1)) == QLatin1String("LOCATION"))
        return QStringLiteral("This wine is already in ") + target + QStringLiteral(" at location ") + location +
               QStringLiteral(".") + kCrLf + kCrLf + QStringLiteral("Add to existing stock record at ") + location +
               QStringLiteral("?");
    return QStringLiteral("This wine is already in ") + target + QStringLiteral(".") + kCrLf + kCrLf +
           QStringLiteral("Add to existing stock record?");
}

// The moved bottles of the source join the target record's after its own bottles, with their tags and
// places as stored: the whole stock, or the one tagged bottle.
std::vector<int> movedBottles(const TCellarTransfer &t, TCellar &s)
{
    // With a stock of 6, a quantity of 6 gives bottles 0 to 5, and a quantity of 1 whose tag sits
    // at index 2 gives just 2. For other partial quantities, such as 3 of 6, nothing tells which
    // bottles leave, so the list is empty and they arrive without tags or places.
    std::vector<int> bottles;
    if (t.quantity == s.CellarData.nwQty) {
        for (int b = 0; b < t.quantity; ++b)
            bottles.push_back(b);
    } else if (t.quantity == 1 && bottleOfTag(s, t.tag) >= 0) {
        bottles.push_back(bottleOfTag(s, t.tag));
    }
    return bottles;
}

// Position in each list is what ties a value to its bottle, so all four lists get the same
// treatment and stay in step.
void appendBottles(TCellar &into, int intoStock, const TCellar &from, const std::vector<int> &bottles)
{
    TCellarData &c = into.CellarData;
    const TCellarData &f = from.CellarData;
    for (auto [list, source] : {std::pair{&c.sTagCSV, &f.sTagCSV}, std::pair{&c.sRackNameCSV, &f.sRackNameCSV},
                                std::pair{&c.sRackColCSV, &f.sRackColCSV}, std::pair{&c.sRackRowCSV, &f.sRackRowCSV}}) {
        QStringList items;
        IOCellarSplitStoredLine(*list, items);
        // The list is cut or padded to exactly the stock before anything is added. With a stock of
        // 3, "A,B" and one new item "X" become "A,B,,X"; without the padding, X would land on the
        // third bottle.
        items = items.mid(0, intoStock);
        while (items.size() < intoStock)
            items.append(QString());
        for (int b : bottles)
            items.append(storedItem(*source, b));
        *list = items.join(QLatin1Char(','));
    }
}

// Adds the bottles to the target's record of the same wine; false when a tag they carry is taken there.
bool addToFound(const TCellarTransfer &t, TCellar &found, int foundRow, TCellar &s)
{
    TCellarData &c = found.CellarData;
    const std::vector<int> bottles = movedBottles(t, s);
    // A blank record with a stock of 0 serves as a container, so that the tags checked are those
    // of the moved bottles and not of the source's whole stock.
    TCellar carried = BlankCellarRecord();
    appendBottles(carried, 0, s, bottles);
    QStringList tags;
    IOCellarSplitStoredLine(carried.CellarData.sTagCSV, tags);
    // Untagged bottles leave empty items, which aren't tags and must not take part in the
    // uniqueness check.
    tags.removeAll(QString());
    if (!tags.isEmpty() && !TagIsUnique(t.target, found, -1, &tags, QString(), tagContext(t.target))) return false;

    // Notes are merged, while the target's own price, location, size and purchase date stay: the
    // values handed over for those are used only for a new record.
    c.sUserNotes1 = IOCellarMergeNotes(found, c.sUserNotes1, s.CellarData.sUserNotes1);
    c.sUserNotes2 = IOCellarMergeNotes(found, c.sUserNotes2, s.CellarData.sUserNotes2);
    c.sUserWinemakerNotes = IOCellarMergeNotes(found, c.sUserWinemakerNotes, s.CellarData.sUserWinemakerNotes);
    // The old stock is kept because the new bottles are placed right behind it. Adding 2 to 3 puts
    // them at indexes 3 and 4 and makes the stock 5.
    const int stock = c.nwQty;
    appendBottles(found, stock, s, bottles);
    c.nwQty = qint16(stock + t.quantity);
    IOCellarStampModified(found);
    // The stock already includes the new bottle here, so one less is its index: 3 bottles become 4
    // and the tag goes to index 3.
    if (t.quantity == 1) IOCellarSetFieldText(QString(), found, kBottleTagField, c.nwQty - 1, t.tag);
    IOCellarModifyRecord(t.target, found, foundRow, BlankCellarRecord(), t.wineryDetails, QStringLiteral("*"), false);
    return true;
}

// The target step; false when the transfer stopped.
bool transferIntoTarget(const TCellarTransfer &t, const QString &source, TCellar s, TCellar &result)
{
    // The source record comes in by value, so rewriting it for the target doesn't touch the
    // caller's copy.
    const int foundRow = findSameWine(t.target, s.WineData.Text, s.WineData.Vintage.iVintage, result);
    if (foundRow > 0) {
        // Equal wine keys merge without a question. With different keys, a moved record becomes a
        // record of its own, and otherwise the user decides: yes merges, no adds a new record, and
        // any other answer stops before the target is written.
        int answer = platform::mrNo;
        if (IOCellarWineKey(t.target, result) == IOCellarWineKey(source, s))
            answer = platform::mrYes;
        else if (!t.moveRecord)
            answer = ConfirmYesNo(0, addQuestion(t.target, result), true);
        if (answer != platform::mrYes && answer != platform::mrNo) return false;
        if (answer == platform::mrYes) {
            return addToFound(t, result, foundRow, s);
        }
        QString log;
        if (!prepareNewRecord(t, source, s, log)) return false;
        if (IOCellarAddRecord(t.target, s, t.wineryDetails, log) <= 0) {
            ErrorShowMessage(kErrorCellarFull, QStringLiteral("Cellar is FULL"));
            return false;
        }
        return true;
    }
    // The wine is not in the target, so the store's add takes it as a record of its own.
    QString log;
    if (!prepareNewRecord(t, source, s, log)) return false;
    if (IOCellarAddRecord(t.target, s, t.wineryDetails, log) <= 0) {
        ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, Cellar is FULL"));
        return false;
    }
    return true;
}

QString askTarget(const QString &title)
{
    return UtilOpenFileName(title, UtilFolders().DataDir, QStringLiteral("clr"),
                            QStringLiteral("Cellar (*.clr)|*.clr"));
}

// The transfer of the Cellar page's wine, quantity and fields.
TCellarTransfer pageTransfer(const QString &target, int row, int takeOut, bool moveRecord)
{
    // The record member is left at its blank default, so CellarTransfer reads the source row
    // itself, and the page supplies just the values that may have been edited.
    const TCellar &page = MainState().MainCellarPageRecord;
    TCellarTransfer t;
    t.target = target;
    t.wine.Text = page.WineData.Text;
    t.wine.Wine = page.WineData.Wine;
    t.wine.Vintage = page.WineData.Vintage;
    t.wine.CellarData = page.CellarData;
    t.moveRecord = moveRecord;
    t.price = page.CellarData.rPrice;
    t.row = row;
    t.notes1 = page.CellarData.sUserNotes1;
    t.notes2 = page.CellarData.sUserNotes2;
    t.wineryDetails = page.sWineryDetails;
    // This is the page's bottle count: the number shown there for a bottle transfer, and the whole
    // stock for a move, which has just read the page record from the store.
    t.quantity = page.CellarData.nwQty;
    t.bottlesPerCase = page.CellarData.nwBottlesPerCase;
    t.tag = page.CellarData.sTag;
    t.location = page.CellarData.sLocation;
    t.bottleSize = page.CellarData.sBottleSize;
    t.purchased = page.CellarData.sPurchased;
    t.takeOut = takeOut;
    return t;
}

} // namespace

bool IOCellarSameCellarFile(const QString &a, const QString &b)
{
    // An empty name matches nothing, not even another empty one.
    if (a.isEmpty() || b.isEmpty()) return false;
    return canonicalPath(a) == canonicalPath(b);
}

bool CellarTransfer(const TCellarTransfer &t, TCellar &result)
{
    // Blanked first, so every early return leaves the caller a blank result.
    result = BlankCellarRecord();
    const QString source = t.source.isEmpty() ? currentCellar() : t.source;
    if (refuseSameCellar(t.target, source)) return false;

    TCellar s = t.record;
    if (s.wID != t.row) IOCellarReadRecord(source, s, t.row);

    const int tagged = RackCountTaggedBottles(s);
    // Part of a stock with several tags can't be moved, as it is unclear which tags go along. With
    // 6 bottles and 2 tags, moving 3 is refused, while all 6, or 1 with its tag named, goes on.
    if (t.quantity >= 2 && tagged >= 2 && t.quantity != s.CellarData.nwQty) {
        ErrorShowMessage(0, QStringLiteral("Sorry, This record has multiple tags.") + kCrLf + kCrLf +
                                QStringLiteral("Please transfer wines one at a time.") + kCrLf + kCrLf +
                                QStringLiteral("You can also transfer the entire stock at once."));
        return false;
    }
    if (t.quantity == 1 && tagged > 0 && t.tag.isEmpty()) {
        ErrorShowMessage(0, QStringLiteral("Please specify the tag to transfer."));
        return false;
    }

    LogTrace(QStringLiteral("> CellarIO: CellarTransfer to ") + t.target);
    // The pending record must reach the source before it is saved and closed, because the next
    // step opens the target in its place. If the close is refused, the target hasn't been touched
    // yet.
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    if (!IOCellarClose()) return false;

    const bool done = transferIntoTarget(t, source, s, result);
    LogTrace(QStringLiteral("- CellarIO: CellarTransfer"));
    if (!done) return false;
    IOCellarAccessOpen(source, BlankCellarRecord(), false);
    // The resolved source name is filled in, so the second half works on the same file even if the
    // current cellar has changed in the meantime.
    TCellarTransfer fromSource = t;
    fromSource.source = source;
    CellarTransferUpdateSource(fromSource);
    LogTrace(QStringLiteral("< CellarIO: CellarTransfer"));
    return true;
}

void CellarTransferUpdateSource(const TCellarTransfer &t)
{
    const QString source = t.source.isEmpty() ? currentCellar() : t.source;
    if (t.takeOut != 1) {
        MainUpdateStatus(QString::number(t.quantity) + QStringLiteral(" bottle(s) ") + QStringLiteral(" copied to ") +
                         t.target);
        return;
    }
    // The source also stays as it is when the caller handed over a record that has an id of its
    // own.
    if (t.quantity == 0 || t.record.wID > 0) return;

    TCellar found;
    const int foundRow = findSameWine(source, t.wine.Text, t.wine.Vintage.iVintage, found);
    // The target has been written by now, so a missing source wine is only reported and nothing is
    // undone.
    if (foundRow == 0) {
        ConfirmMsgText(QStringLiteral("Transferred wine was not in this cellar") + kCrLf +
                       QStringLiteral("Wine added to ") + t.target + QStringLiteral(" anyway"));
        return;
    }
    // The passed row is written only while it still holds this wine; otherwise the row it was found in.
    int row = foundRow;
    // The search returns the first match, which may be a twin of the intended row. If the wine
    // stands in rows 4 and 9 and row 9 was passed, the search finds 4, but row 9 has the same key
    // and so gives up the bottles.
    if (t.row > 0 && t.row != foundRow) {
        TCellar atRow;
        IOCellarReadRecord(source, atRow, t.row);
        if (IOCellarWineKey(source, atRow) == IOCellarWineKey(source, found)) {
            row = t.row;
            found = atRow;
        }
    }

    // The log needs the record as it was, so this comes before the first change; the commit
    // follows once the modified record is written.
    LogSetBeforeRecord(found);
    TCellarData &c = found.CellarData;
    // 5 bottles less 2 leave 3, while 2 less 3 would give -1 and is raised to 0 with a message.
    int stock = c.nwQty - t.quantity;
    if (stock < 0) {
        stock = 0;
        QString text = QStringLiteral("You transferred more than you have in this cellar") + kCrLf +
                       QStringLiteral("Total in ") + source + QStringLiteral(" has been set to zero");
        if (RackCountTaggedBottles(found) > 0) {
            text += QStringLiteral(" and all tags cleared");
            RackClearTagsAndLocations(found);
        }
        ConfirmMsgText(text);
    }
    // With no stock left, every tag and place goes. Otherwise only the bottle with the transferred
    // tag is cleared, and nothing is when no bottle carries it.
    if (stock == 0) {
        RackClearTagsAndLocations(found);
    } else {
        const int bottle = bottleOfTag(found, t.tag);
        if (bottle >= 0) clearBottle(found, bottle);
    }
    // The stock is lowered only after the clearing, while the bottle's index still lies within the
    // old count.
    c.nwQty = qint16(stock);
    c.sUserNotes1 = t.notes1;
    c.sUserNotes2 = t.notes2;
    IOCellarStampModified(found);
    IOCellarModifyRecord(source, found, row, BlankCellarRecord(), t.wineryDetails, QStringLiteral("*"), false);
    LogCommit();
    MainUpdateStatus(QString::number(t.quantity) + QStringLiteral(" bottle(s) of ") + IOCellarWineName(found) +
                     QStringLiteral(" transferred to ") + t.target);
}

void CellarTransferRecords(const QString &target, bool allRecords)
{
    const QString source = IOCellarFileName();
    if (refuseSameCellar(target, source)) return;
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    UndoClear();
    MainWaitCursorOn();

    struct TMoved {
        int row;
        TCellar record;
    };
    // The records are gathered in memory with their row numbers, since the source has to be closed
    // before the target can take them.
    std::vector<TMoved> moved;
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        // Records without winery, label and variety stay behind in both modes, and without
        // allRecords so does anything whose stock isn't exactly 0.
        if ((!allRecords && r.CellarData.nwQty != 0) || !hasNames(r)) continue;
        LogTrace(QStringLiteral("Move record=") +
                 StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
        moved.push_back({row, r});
    }
    IOCellarSaveIfDirty(false);
    if (!IOCellarClose()) {
        MainWaitCursorOff();
        return;
    }

    // Stays true only if every record was added. After a stop, the records already added remain in
    // the target and the source keeps all of its rows.
    bool allAdded = true;
    for (const TMoved &m : moved) {
        if (MainIsTerminated()) {
            allAdded = false;
            break;
        }
        // The add works on a copy, so the gathered record stays as it was read for the delete
        // further down.
        TCellar r = m.record;
        LogTrace(QStringLiteral("Add record =") +
                 StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
        if (IOCellarAddRecord(target, r, QStringLiteral("*"), QString()) < 0) {
            ConfirmMsgText(target + QStringLiteral(" is full and could not accept all records"));
            allAdded = false;
            break;
        }
    }
    MainWaitCursorOff();
    // A terminated program leaves here, before any source row is deleted.
    if (MainIsTerminated()) return;

    // The target is still the open cellar, so its web work is awaited and its changes are saved
    // before the source takes its place.
    IOCellarWaitForWebQueue();
    IOCellarSaveIfDirty(false);
    IOCellarClose();
    IOCellarAccessOpen(source, BlankCellarRecord(), false);
    // With rows 3 and 7 moved, 7 is deleted first; taking 3 first would turn 7 into 6.
    if (allAdded) {
        // Exactly the moved rows go, each only while it still holds its wine; from the last, so the rows
        // before it keep their numbers.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            IOCellarDeleteRecord(source, it->record, it->row, false);
        IOCellarSaveIfDirty(false);
    }
    UndoClear();
    MainClearCellarPage();
}

void CellarTransferBottles()
{
    const QString target = askTarget(QStringLiteral("Transfer Wine To Cellar"));
    if (target.isEmpty()) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // If the guard could not be entered the transfer is skipped, but the page state and menus are
    // still refreshed.
    if (busy.entered()) {
        TCellar result;
        CellarTransfer(pageTransfer(target, MainState().MainCurrentRecordRow, 1, false), result);
    }
    MainState().MainCellarPageState = 1;
    MainUpdateMenus();
}

QString CellarTransferMoveRecord(int row, int takeOut)
{
    const QString target = askTarget(QStringLiteral("Move Record To Cellar"));
    if (target.isEmpty()) return QString();
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // This is a reference to the main page's own record, so the read below replaces what the page
    // holds. It must come before pageTransfer, which takes its values from there.
    TCellar &page = MainState().MainCellarPageRecord;
    IOCellarReadRecord(QString(), page, row);
    // The read record carries no winery details: the winery's own go along, or the target's add would
    // empty them and the winery's entry would be dropped.
    page.sWineryDetails = IOCellarGetWineryDetails(QString(), page);
    TCellar result;
    CellarTransfer(pageTransfer(target, row, takeOut, true), result);
    MainState().MainCellarPageState = 1;
    MainUpdateMenus();
    // Returned even if the transfer was refused, so a target name doesn't prove that the record
    // has moved.
    return target;
}

void CellarTransferZeroStockWines()
{
    const QString target = askTarget(QStringLiteral("Transfer Wines With Zero Stock To Cellar"));
    if (!target.isEmpty()) CellarTransferRecords(target, false);
}

void CellarTransferAllWines()
{
    const QString target = askTarget(QStringLiteral("Transfer All Wines to Cellar"));
    if (!target.isEmpty()) CellarTransferRecords(target, true);
}

bool CellarTransferCopyWineDetails(int row)
{
    const QString target = askTarget(QStringLiteral("Move Record To Cellar"));
    if (target.isEmpty()) return false;
    const QString source = IOCellarFileName();
    if (refuseSameCellar(target, source)) return false;
    MainWaitCursorOn();
    TCellar r;
    // The record is read while the source is still open, and it is changed only in memory, so the
    // source row keeps its stock and tags.
    IOCellarReadRecord(QString(), r, row);
    if (!hasNames(r)) {
        MainWaitCursorOff();
        return false;
    }
    IOCellarSaveIfDirty(false);
    if (!IOCellarClose()) {
        MainWaitCursorOff();
        return false;
    }
    // A copy without stock has no bottles, so it carries no tags or places into the target.
    r.CellarData.nwQty = 0;
    RackClearTagsAndLocations(r);
    // A full target is only reported here: the steps below still run, so that the source is opened
    // again.
    if (IOCellarAddRecord(target, r, QStringLiteral("*"), QString()) < 1)
        ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, Cellar is FULL"));
    MainWaitCursorOff();
    if (MainIsTerminated()) return false;
    IOCellarSaveIfDirty(false);
    IOCellarClose();
    return IOCellarAccessOpen(source, BlankCellarRecord(), false);
}
