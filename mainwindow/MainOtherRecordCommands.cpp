/*
 * Carries out main-window commands on records, option fields, grid columns and the open cellar,
 * from linking a label picture to numbering SKUs and showing a wine in the browser. Commands that
 * change records read a copy by its row, alter it and write it back through the store, then
 * refresh the menus or clear the page. The page records and the current row are shared through
 * MainState, and the longer commands that could collide hold its command counter. The last
 * function enters the browser and button-repaint handlers in the operation table.
 */
#include "mainwindow/MainOtherRecordCommands.h"

#include "foundation/Confirm.h"
#include "foundation/DoColor.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainPictureCommands.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MainWindowServices.h"
#include "platform/UrlOpener.h"
#include "racks/DoTag.h"
#include "reference/RefWinery.h"
#include "reports/HtmlWineList.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <set>

namespace
{

constexpr int kMessageClearLabel = 13;
constexpr int kMessageRegionFormat = 27;
constexpr int kMessageSkusAllocated = 74;
constexpr int kProgressRemoveField = 18;
constexpr int kLowestSkuBase = 1000;
constexpr qint32 kNoColour = -65794; // 0xFFFEFEFE
constexpr qint32 kPickerNoColour = -1;

// An SKU that names no number above 0 counts as none; a text of the user's own is kept.
bool needsSku(const QString &sku)
{
    // Blank text and "000" need a number. "A12" is kept because its digits alone are a different
    // text, and "15" is kept because it is above 0.
    const QString trimmed = sku.trimmed();
    return trimmed.isEmpty() || (StrKeepDigits(trimmed) == trimmed && StrToIntSafe(trimmed) <= 0);
}

// The cellar grid's headings as plain field names become the columns setting.
QString rememberCellarHeadings(TGrid *grid)
{
    // Row 0 is the heading row. The list stored in the setting is also returned as CSV, so a
    // caller can lay out the grid from the same names.
    QStringList headings;
    StrListFromCSV(GridRowToCsv(grid, 0), headings);
    InitListPlainFieldNames(headings);
    IniCellar().Columns = headings;
    return StrListToCSV(headings);
}

} // namespace

// Choosing a file links it to the current record; choosing none offers to clear a label that is
// already linked. Both ways empty the undo store before the record changes.
void MainLinkLabelPicture()
{
    const QString chosen = UtilOpenFileName(
        QStringLiteral("Open a Label"), UtilFolders().WineImageDir, QString(),
        QStringLiteral("All Pictures (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp;|"
                       "Graphic Interchange Format (*.gif)|*.gif;|JPEG File Interchange Format (*.jpg, *.jpeg)|"
                       "*.jpg;*.jpeg|Portable Network Graphics (*.png)|*.png|All Files (*.*)|*.*"));
    // Read after the dialog has closed, so the record that is current at that moment is the one
    // changed.
    const int row = MainState().MainCurrentRecordRow;
    TCellar record;
    if (!IOCellarReadRecord(QString(), record, row)) return;
    if (!chosen.isEmpty()) {
        UndoClear();
        // A label is copied under the wine's picture name; one that already bears it is linked as it is.
        if (!MainPictureLinkLabel(chosen, row)) {
            // When MainPictureLinkLabel returns false, the record takes the chosen path as it was
            // picked and is stamped and written here.
            record.CellarData.sImageFilename = chosen;
            IOCellarStampModified(record);
            IOCellarModifyRecordSameWine(QString(), record, row);
        }
        MainUpdateMenus();
        return;
    }
    if (record.CellarData.sImageFilename.isEmpty() ||
        !ConfirmOK(kMessageClearLabel, QStringLiteral("Press OK to clear this label")))
        return;
    // Built while the record still has its picture name, because the modify call below receives
    // this text alongside the changed record.
    const QString details = RefWineryDetailsText(record, 1);
    UndoClear();
    record.CellarData.sImageFilename.clear();
    IOCellarStampModified(record);
    IOCellarModifyRecord(QString(), record, row, BlankCellarRecord(), details, QStringLiteral("*"), false);
    // The rule hook is optional. It is called after the write, so it is not told of the unlinking
    // before the record has been handed to the store.
    if (const auto &rules = IOCellarRecordNeighbours().RuleProcessEvent)
        rules(QStringLiteral("Unlinked from a label"), row);
    // MainCloseCellar saves the page's changes only in state 2, so state 1 does not make it write
    // this page back.
    MainState().MainCellarPageState = 1;
    MainUpdateMenus();
}

// Here the text leads: an empty field first gets today's date as text, then the date control is
// set from whatever the text holds.
void MainOptionDateEnter(int option)
{
    TField *field = MainOptionField(option);
    if (field == nullptr) return;
    if (field->Text().isEmpty()) field->SetText(StrDate(platform::Today()));
    field->SetDate(platform::SerialToDate(StrToDateTolerant(field->Text())));
}

// Here the date control leads and the text follows. While the text is still empty the control is
// first put on today, so today's date is written; the Cellar page's handler writes the control's
// date as it stands.
void MainAddWineOptionDateChange(int option)
{
    TField *field = MainOptionField(option);
    if (field == nullptr) return;
    if (field->Text().isEmpty()) field->SetDate(platform::Today());
    field->SetText(StrDate(field->Date()));
}

void MainCellarOptionDateChange(int option)
{
    if (TField *field = MainOptionField(option)) field->SetText(StrDate(field->Date()));
}

void MainSelectOptionField(int option)
{
    QStringList items;
    for (int field : kOptionChoiceFields)
        items << InitFieldNameOfIndex(TFieldNumber(field));
    QStringList &shown = IniProgram().ShowFields;
    const QString current = shown.value(option);
    const QString chosen = FldSelectPickField(current, StrListToCSV(items), QStringLiteral("Select Field To Display"));
    if (!chosen.isEmpty()) {
        // The setting may hold fewer names than the slot needs, so it is padded with empty ones.
        // With two names and option 4, three are added and index 4 becomes valid.
        while (shown.size() <= option)
            shown.append(QString());
        shown[option] = chosen;
    }
    // Runs after a cancelled choice too; the setting is then unchanged and the captions are set
    // from it again.
    MainSetUserFieldCaptions();
    TField *field = MainOptionField(option);
    Ui::TMainForm *c = controls();
    // Focus moves only while the Cellar page is in front and the slot is below kOptionFieldCount,
    // and only to a field that is visible, enabled and able to take it.
    if (field != nullptr && c != nullptr && option < kOptionFieldCount &&
        c->WinePages->currentWidget() == c->TabSheetCellar && field->Visible() && field->Enabled() &&
        field->FieldCanFocus())
        field->FieldSetFocus();
}

int MainCellarInsertColumn(int lastClickedColumn)
{
    TGrid *grid = GridCellarGrid();
    int column = -1;
    {
        // The guard covers just this block, where headings, setting and rows change one after
        // another; it is gone before the last width save.
        TMainBusyGuard busy(MainPageDisplayCounter());
        column = MainInsertGridColumn(lastClickedColumn, grid, StrListToCSV(InitFieldNames()));
        if (column >= 0 && grid != nullptr) {
            // The setting is renewed first, because the headings it returns are what the display
            // calls below work from.
            const QString headings = rememberCellarHeadings(grid);
            GridSaveAllColWidths(grid);
            IOCellarDisplayWines(QString(), BlankWineFilter(), grid, 0, headings, kDisplayCellar);
            IOCellarSetDisplayColumns(grid, headings);
            GridAutofitColumn(column, grid);
        }
    }
    // Saved a second time because the autofit comes after the first save, and the new column's
    // fitted width would otherwise not be stored.
    if (grid != nullptr) GridSaveAllColWidths(grid);
    return column;
}

// The column must leave the grid first, since the new columns setting is read back from the grid's
// headings. Without a grid, the clicked column is returned unchanged.
int MainCellarDeleteColumn(const QString &heading, int lastClickedColumn)
{
    TGrid *grid = GridCellarGrid();
    if (grid == nullptr) return lastClickedColumn;
    const int column = MainRemoveGridColumnField(heading, lastClickedColumn, grid);
    IOCellarSetDisplayColumns(grid, rememberCellarHeadings(grid));
    GridSaveAllColWidths(grid);
    MainClearCellarPage();
    return column;
}

// The store turns to the clipboard before the page is selected. The page record is then blanked
// and displayed, so that no wine from the earlier cellar stays on show.
void MainViewWineClipboard()
{
    IOCellarUseWineClipboard();
    if (Ui::TMainForm *c = controls()) MainSelectPage(c->TabSheetCellar, false);
    MainClearCellarPage();
    MainState().MainCellarPageRecord = BlankCellarRecord();
    MainDisplayCellarPageRecord();
}

// Steps from "C" to empty, "S", "R" and back to "C"; an unknown stored value also goes to "C". The
// message is chosen from the new value, so starting at "S" announces the major region.
void MainCycleRegionFormat()
{
    QString &format = IniCellar().RegionFormat;
    if (format == QLatin1String("C"))
        format.clear();
    else if (format.isEmpty())
        format = QStringLiteral("S");
    else if (format == QLatin1String("S"))
        format = QStringLiteral("R");
    else
        format = QStringLiteral("C");
    QString text = QStringLiteral("Country code will not be displayed in the region name");
    if (format == QLatin1String("C"))
        text = QStringLiteral("Country code will be displayed in the region name");
    else if (format == QLatin1String("S"))
        text = QStringLiteral("Only the sub region will be displayed in the region name");
    else if (format == QLatin1String("R"))
        text = QStringLiteral("Only the major region will be displayed in the region name");
    ConfirmMsg(kMessageRegionFormat, text);
}

void MainCloseCellar()
{
    // However the close ends, the Search page's buttons follow whether a cellar is open.
    struct TLayOutSearchButtons {
        ~TLayOutSearchButtons() { MainSetupSearchButtons(); }
    } layOut;
    // Pending page edits have to reach the store before it is saved, or the save would miss them.
    if (MainState().MainCellarPageState == 2) MainSavePageChanges();
    IOCellarSaveIfDirty(true);
    // Closing after a failed save would lose the changes it could not write.
    if (IOCellarIsOpen() && IOCellarIsDirty() && !IOCellarIsReadOnly()) return;
    // The cellar names in the settings are emptied only once the store has closed; when it does
    // not close, they still name the open cellar.
    if (!IOCellarClose()) return;
    IniCellar().Cellar.clear();
    IniProgram().ActiveCellar.clear();
    IOCellarCaptionText();
    MainClearCellarPage();
}

// Empties one field throughout the cellar after a confirmation. The command counter stays held
// during the question and the loop.
void MainRemoveFieldFromAllRecords(int field, const QString &name, const QString &caption)
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    if (!ConfirmOKText(QStringLiteral("Are you sure you want to remove ") + caption +
                       QStringLiteral(" from this cellar?")))
        return;
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    MainProgressBarInit(kProgressRemoveField, 0, n, QStringLiteral("Remove ") + name,
                        QStringLiteral("Removing ") + name + QStringLiteral(" From Bottles"), true);
    MainWaitCursorOn();
    // Records count from 1 to n. One that cannot be read is passed over and keeps its field.
    for (int row = 1; row <= n; ++row) {
        MainProgressBarStep(kProgressRemoveField, row, false);
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        // Records without the field are not written again, so they are not modified for nothing.
        if (IOCellarGetFieldText(QString(), record, TFieldNumber(field), 0).isEmpty()) continue;
        IOCellarSetFieldText(QString(), record, TFieldNumber(field), 0, QString());
        IOCellarModifyRecordSameWine(QString(), record, row);
    }
    // Done once after the loop, so that the tag lists are built from the cellar with the field
    // already removed.
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    TagListFirstTags(QString(), BlankCellarRecord());
    MainWaitCursorOff();
    MainClearCellarPage();
    MainProgressBarEnd(kProgressRemoveField, true);
}

// Works in two passes: the first gathers the numbers in use, the second gives a free number to
// each readable record that needs one. A start above 0 runs without the question and the closing
// message; 0 or less asks for the starting number.
void MainAllocateSKUs(int start)
{
    IOCellarSaveWineClipboard();
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    qint64 highest = 0;
    std::set<qint64> inUse;
    MainWaitCursorOn();
    for (int row = 1; row <= n; ++row) {
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        const QString sku = record.CellarData.sSKU.trimmed();
        if (sku.isEmpty()) continue;
        const qint64 number = StrToIntSafe(sku);
        highest = std::max(highest, number);
        if (number > 0) inUse.insert(number);
    }
    MainWaitCursorOff();
    // The proposal is one above the highest number, but at least 1001. A highest SKU of 2350
    // proposes 2351, and a cellar without SKUs proposes 1001.
    highest = std::max<qint64>(highest, kLowestSkuBase);

    qint64 next = start;
    if (start <= 0) {
        QString answer = QString::number(highest + 1);
        if (!UtilInputQuery(QStringLiteral("Allocate an SKU to every record"), QStringLiteral("Starting SKU Number"),
                            answer))
            return;
        next = StrToIntSafe(answer.trimmed());
    }
    // Only a typed answer can fail here, as a start above 0 has already passed. No SKU has been
    // changed yet.
    if (next <= 0) {
        ConfirmMsgText(QStringLiteral("The Minimum SKU is 1"));
        return;
    }
    MainWaitCursorOn();
    for (int row = 1; row <= n; ++row) {
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row) || !needsSku(record.CellarData.sSKU)) continue;
        // Taken numbers are skipped, including those just given out. With 1001 and 1003 in use and
        // a start of 1001, the first record gets 1002 and the next 1004.
        while (inUse.count(next) > 0)
            ++next;
        record.CellarData.sSKU = QString::number(next);
        inUse.insert(next);
        IOCellarModifyRecordSameWine(QString(), record, row);
    }
    MainWaitCursorOff();
    MainClearCurrentPage();
    if (start <= 0)
        ConfirmMsg(kMessageSkusAllocated, QStringLiteral("A unique SKU has been allocated to every record."));
}

// Only the last suffix is replaced, so "list.v2.htm" becomes "list.v2.html". Folder and name are
// joined without a separator, so TempDir has to end with one.
QString MainWinePagePath(const QString &templatePath)
{
    return UtilFolders().TempDir + QFileInfo(templatePath).completeBaseName() + QStringLiteral(".html");
}

void MainViewWineInBrowser()
{
    if (MainRefuseIfSampleCellarPending()) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    const int page = MainCurrentPageIndex();
    TCellar record;
    if (page == kPageAddWine) {
        // The page record is brought up to date from the screen before it is copied, so the
        // browser page shows what the user has typed and not yet saved.
        MainUpdateAddWinePageRecordFromScreen(true);
        record = MainState().MainAddWinePageRecord;
    } else if (page == kPageCellar) {
        UpdatePageRecordFromScreen(true);
        record = MainState().MainCellarPageRecord;
    } else {
        ConfirmMsgText(QStringLiteral("Please select a wine on the Cellar or Add-Wine page"));
        return;
    }
    const TWineStrings &names = record.WineData.Text;
    // One of the three names is enough; the wine counts as missing only when all are empty.
    if (names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please select a wine"));
    } else {
        // Only the file name of the setting is used, so the template is looked for in TemplateDir
        // whatever folder the setting names. An empty setting would leave the bare folder, which
        // the test below turns away.
        const QString templatePath = UtilFolders().TemplateDir + QFileInfo(IniProgram().HtmlWineTemplate).fileName();
        QFile file(templatePath);
        if (QFileInfo(templatePath).fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
            ConfirmMsgText(QStringLiteral("Cannot find template file at ") + templatePath);
        } else {
            MainWaitCursorOn();
            const QString html = HtmlFillTemplate(QString(), record, QString::fromUtf8(file.readAll()));
            const QString path = MainWinePagePath(templatePath);
            QString refusal;
            // The page has to be on disk before it can be opened. The opener is given TempDir, the
            // folder the page was written to, and its refusal text is shown when it declines or
            // fails.
            if (!FileSaveText(path, html)) {
                ErrorShowMessage(kErrorCannotCreate, path);
            } else if (const platform::OpenResult r = platform::OpenCheckedAddress(
                           path, {UtilFolders().TempDir}, [](const QString &) { return false; }, &refusal);
                       r == platform::OpenResult::Refused || r == platform::OpenResult::Failed) {
                ConfirmMsgText(refusal);
            }
            MainWaitCursorOff();
        }
    }
    // Reached after a missing wine or template as well as after a shown page; the early returns
    // above leave the focus where it is.
    MainFocusSearchField();
}

// The value for no colour goes to the picker as -1. The picker's answer is returned as it comes
// and is not turned back into kNoColour.
qint32 MainPickColor(qint32 colour)
{
    const qint32 start = colour == kNoColour ? kPickerNoColour : colour;
    return qint32(ColorPick(quint32(start)));
}

void MainResetCursor()
{
    // Asking for the unchanged cursor is used to learn which one is shown. An hourglass stays, so
    // a wait in progress keeps it; other shapes return to the default.
    const int shown = MainSetCursor(platform::kCursorUnchanged);
    if (shown != platform::kCursorHourGlass && shown != platform::kCursorDefault)
        MainSetCursor(platform::kCursorDefault);
}

void DoMainButtonRwsfMouseUp(QObject *sender)
{
    // A null sender or one that is no widget is ignored. The call to update only schedules a
    // repaint, which happens when control is back in the event loop.
    if (auto *button = qobject_cast<QWidget *>(sender)) button->update();
}

void MainOtherRecordCommandOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainButtonRwsfMouseUp")] = [](TMainEvent &event) { DoMainButtonRwsfMouseUp(event.sender); };
    // Both names lead to the same command, so its busy guard and page checks apply whichever one
    // starts it.
    for (const char *handler : {"DoMainViewSelectedWineInBrowserClick", "DoMainSpeedButtonViewWineClick"})
        table[QLatin1String(handler)] = [](TMainEvent &) { MainViewWineInBrowser(); };
}
