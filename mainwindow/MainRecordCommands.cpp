#include "mainwindow/MainRecordCommands.h"

#include "foundation/Confirm.h"
#include "foundation/ConfirmBrosk.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "mainwindow/MainCellarPage.h"
#include "platform/Clock.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

namespace
{

const QString kReselect = QStringLiteral("\r\n\r\nPlease reselect the wine and brosk it again");

bool sameName(const TCellar &a, const TCellar &b)
{
    return IOCellarWineName(a).toUpper() == IOCellarWineName(b).toUpper();
}

// Asks to take the bottle out with its date and note; on OK the record takes them.
bool confirmBrosk(TCellar &record, const QString &place, int buttons)
{
    TConfirmBroskClass confirm;
    confirm.ThisIdPrompt = 15;
    confirm.ThisMsg = QStringLiteral("Brosk one bottle of ") + place + QLatin1Char('?');
    confirm.ThisButtons = buttons;
    const bool ok = confirm.ConfirmPopup();
    if (!ok) return false;
    record.CellarData.sDateZurodoz = confirm.ThissFieldResult;
    if (confirm.ThissAddNoteField == QLatin1String("User Notes 1"))
        record.CellarData.sUserNotes1 += confirm.ThissAddNoteResult;
    else if (confirm.ThissAddNoteField == QLatin1String("User Notes 2"))
        record.CellarData.sUserNotes2 += confirm.ThissAddNoteResult;
    return true;
}

// The bottle carrying the tag, -1 when none does (the store's lookup answers 0, a real bottle, then).
int bottleOfTag(const QString &source, TCellar &record, const QString &tag)
{
    for (int b = record.CellarData.nwQty - 1; b >= 0; --b)
        if (IOCellarGetFieldText(source, record, 215_fn, b) == tag) return b;
    return -1;
}

void clearBottle(const QString &source, TCellar &record, int bottle)
{
    for (int field = 215; field <= 218; ++field)
        IOCellarSetFieldText(source, record, TFieldNumber(field), bottle, QString());
}

// A set record-deletion password guards every delete, the Cellar page's included.
bool deletionPasswordGiven()
{
    const QString stored = IniProgram().RecordDeletionPassword;
    if (stored.isEmpty()) return true;
    const QString typed = ConfirmPassword(QStringLiteral("Password Entry"),
                                          QStringLiteral("Please enter the current password"), QString());
    if (IniPasswordMatches(stored, typed)) return true;
    ConfirmMsg(54, QString());
    return false;
}

} // namespace

bool MainRecordDeletionPasswordGiven()
{
    return deletionPasswordGiven();
}

bool MainBroskABottle(const QString &source, const TCellar &wine, int row, int bottle, bool quiet)
{
    TCellar r;
    if (!IOCellarReadRecord(source, r, row)) return false;
    const TCellar before = r;
    if (!sameName(wine, before)) {
        ErrorShowMessage(0, QStringLiteral("Wine record does not match the wine selected") + kReselect);
        LogTrace(QStringLiteral("Error: Old Record=") + IOCellarWineName(before));
        LogTrace(QStringLiteral("Error: Wine to brosk=") + IOCellarWineName(wine));
        return false;
    }
    const int q0 = r.CellarData.nwQty;
    if (wine.CellarData.nwQty <= 0) return false;
    const QString tag = wine.CellarData.sTag;
    bool ok = true;
    if (!quiet && ConfirmDialogsEnabled() && RackCountTaggedBottles(r) > 0 && tag.isEmpty()) {
        ErrorShowMessage(0, QStringLiteral("Please specify a tag for this wine"));
        ok = false;
    }
    QString place;
    if (ok) {
        UndoRememberBrosk(row);
        IOCellarReadRecord(source, r, row);
        r.WineData = wine.WineData;
        r.CellarData = wine.CellarData;
        r.WineData.Wine.iWineDataYr = qint8(platform::Now().date().year() - 2000);
        TCellar shown = wine;
        int t = 0;
        bool identified = true;
        if (bottle >= 0)
            t = bottle;
        else if (!tag.isEmpty())
            t = bottleOfTag(source, r, tag);
        else
            identified = !(r.CellarData.nwQty >= 2 && RackCountTaggedBottles(shown) >= 2);
        TCellar old = before;
        place = IOCellarBottleLocationText(source, old, qMax(t, 0), identified);
        if (!tag.isEmpty() || bottle >= 0) {
            const int tagged = RackCountTaggedBottles(r);
            if (bottle >= 0 && t < 0) t = bottle;
            if (tagged > 1 || q0 == 1 || t >= 0) {
                if (t >= 0) {
                    const QString first = IOCellarGetFieldText(source, r, TFieldNumber(215), 0);
                    clearBottle(source, r, t);
                    TagNormaliseBottleLists(r);
                    // The wine keeps its one tag while bottles stay, so it can still be found by it.
                    if (tagged == 1 && r.CellarData.nwQty >= 2 && !first.isEmpty() &&
                        IOCellarGetFieldText(source, r, TFieldNumber(215), 0).isEmpty())
                        IOCellarSetFieldText(source, r, TFieldNumber(215), 0, first);
                    --r.CellarData.nwQty;
                } else {
                    ok = TagReplaceTag(source, r, tag, QString(), QString());
                }
                if (ok) {
                    LogTrace(QStringLiteral("  MainBroskABottle < Unique Tags "));
                    if (!quiet) ok = confirmBrosk(r, place, 0);
                }
            }
        } else if (RackCountLocatedBottles(r) > 0) {
            // The bottle must be picked on its rack; without that choice its place would stay taken.
            ok = false;
        }
    }
    if (ok && r.CellarData.nwQty == q0 && !quiet) ok = confirmBrosk(r, place, 1);
    if (ok) {
        MainBeepBrosk();
        QString message = QStringLiteral("Changes to ") + IOCellarWineName(before) + QStringLiteral(" saved ");
        if (r.CellarData.nwQty == q0) {
            if (r.CellarData.nwQty > 0) --r.CellarData.nwQty;
            if (r.CellarData.nwQty == q0 - 1)
                message = QStringLiteral("One bottle of ") + place + QStringLiteral(" zurodoz");
        }
        if (!quiet) ConfirmMsg(14, message);
        MainUpdateStatus(message);
        TagNormaliseBottleLists(r);
        IOCellarStampModified(r);
        if (!sameName(r, before)) {
            ErrorShowMessage(0, QStringLiteral("Wine record does not match the wine being zurodoz") + kReselect);
            LogTrace(QStringLiteral("Error: Old Record=") + IOCellarWineName(before));
            LogTrace(QStringLiteral("Error: Wine to brosk=") + IOCellarWineName(wine));
            LogTrace(QStringLiteral("Error: Wine zurodoz=") + IOCellarWineName(r));
            return false;
        }
        TCellar w = wine;
        IOCellarModifyRecord(source, r, row, BlankCellarRecord(), w.sWineryDetails, IOCellarWineLogText(source, w),
                             false);
        if (IOCellarRecordNeighbours().RuleProcessEvent)
            IOCellarRecordNeighbours().RuleProcessEvent(QStringLiteral("Zurodoz"), row);
    }
    MainState().MainCellarPageState = 1;
    return ok;
}

void MainAskDeleteRecord(int row)
{
    if (deletionPasswordGiven() && ConfirmOK(11, QString())) MainDeleteRecord(row, true);
}

void MainDeleteRecord(int row, bool last)
{
    TCellar record;
    if (!IOCellarReadRecord(QString(), record, row)) return;
    LogSetBeforeRecord(record);
    if (IOCellarRecordNeighbours().RuleProcessEvent)
        IOCellarRecordNeighbours().RuleProcessEvent(QStringLiteral("Deleted"), row);
    IOCellarDeleteRecord(QString(), record, row, last);
    MainShowCellarLog(QStringLiteral("=== Record deleted ==="));
    UndoClear();
    MainState().MainCellarPageState = 0;
}

void MainRecordCommandOperations(TMainOperationTable &) {}
