/*
 * Answers what the preferences dialog asks of the store, the racks, the reports and the main
 * window through one table of callbacks. The table is built once and installed just for the time
 * the dialog is shown. The callbacks look up the cellar, the controls and the settings when they
 * are called, so the table does not go stale when another cellar is opened.
 */
#include "mainwindow/MainPrefCommand.h"

#include "foundation/CellarRecord.h"
#include "foundation/StrCsv.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TMainForm.h"
#include "racks/RackView.h"
#include "reports/ReportDriver.h"
#include "reports/RuleItems.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarTick.h"
#include "web/WebCellar.h"

#include "ui_MainForm.h"

#include <QComboBox>

namespace
{

// Searches the open cellar with a one-condition filter, Tag greater than the previous tag, and
// gives the tag of the row found. An empty string means no row matched.
QString nextTag(const QString &previous)
{
    TWineFilter query = BlankWineFilter();
    query.FilterList =
        QStringList{StrListToCSV({QStringLiteral("Tag"), QStringLiteral(">"), previous, QStringLiteral("And")})};
    TCellar record = BlankCellarRecord();
    const int row = IOCellarFindNextMatch(IOCellarFileName(), record, {}, query, 0, kFindToEnd, 0, kFindCellar);
    return row > 0 ? record.CellarData.sTag : QString();
}

QComboBox *webSearchCombo()
{
    return MainForm() ? MainForm()->Controls().SearchWWWCombo : nullptr;
}

// The preferences hand their report header's sample as the items of a definition by number, one CSV
// item each; the driver takes the nested definition line those numbers address.
QString definitionOfNumberedItems(const QString &numbered)
{
    QStringList items;
    StrListFromCSV(numbered, items);
    QString line;
    // The position in the list is the item number, and empty items are skipped without shifting
    // the others: the items a, empty, c set number 0 to a and number 2 to c.
    for (int n = 0; n < items.size(); ++n)
        if (!items[n].isEmpty()) line = RuleCsvSetItem(line, n, items[n]);
    return line;
}

TPrefNeighbours makeNeighbours()
{
    TPrefNeighbours n;
    n.ReportPrintReport = [](const QString &, const QString &, const QString &ruleLine, const QStringList &rows, int,
                             int output, int) {
        // The report gets a blank record and works from the rows passed in; any output value other
        // than 0 becomes true.
        ReportPrintReport(QString(), BlankCellarRecord(), definitionOfNumberedItems(ruleLine), &rows, false,
                          output != 0, false);
    };
    n.ClearPagesDisplayed = [] {
        // Both pages lose their displayed-once mark together, so changed preferences are not held
        // back on one of them.
        MainSetPageDisplayedOnce(kPageCellar, false);
        MainSetPageDisplayedOnce(kPageAddWine, false);
    };
    n.RefreshCaption = [] { IOCellarCaptionText(); };
    n.AutosaveCountdown = [] { return IOCellarAutosaveCountdown(); };
    n.SetAutosaveCountdown = [](int seconds) { IOCellarSetAutosaveCountdown(seconds); };
    n.FindNextTag = nextTag;
    n.MakeBackups = [] { IOCellarMakeBackups(); };
    n.BackupToCsv = [] { IOCellarBackupToCsv(IOCellarFileName(), QStringLiteral("_Copy"), QStringLiteral(" of ")); };
    n.RackNames = [] {
        QStringList names;
        StrListFromCSV(RackNameList(), names);
        // Blank entries are dropped, so a list with no racks reaches the dialog empty and not as
        // one nameless rack.
        names.removeAll(QString());
        return names;
    };
    n.CellarFileName = [] { return IOCellarCellarFileName(IOCellarFileName()); };
    n.CellarIsWebCellar = [] { return WebIsWebCellar(IOCellarFileName()); };
    n.CellarReadOnlyPassword = [] { return IOCellarReadOnlyPassword(); };
    n.SetCellarReadOnlyPassword = [](const QString &stored, const QString &typed) {
        IOCellarChangeReadOnlyPassword(stored, typed);
    };
    n.MarkProtectionChanged = [] {
        // The dirty mark belongs to an open cellar; with none open there is nothing to mark.
        if (IOCellarIsOpen()) IOCellarSetDirty();
    };
    n.SetUserFieldCaptions = [] { MainSetUserFieldCaptions(); };
    n.SetGridTextScale = [] { MainSetGridTextScale(); };
    n.ShowHelpTopic = [](const QString &topic) { MainShowHelpTopic(topic); };
    // The Tools menu's recalculation, which asks for confirmation itself.
    n.RecalculateWineValues = [] {
        TMainEvent event;
        event.command = true;
        // The operation is picked by this text, so its spelling must stay in step with the name it
        // is registered under.
        DoMainRun(QStringLiteral("DoMainRecalulatevalueofwinestoajustforinflationandwinematurity1Click"), event);
    };
    n.WebSearchSites = [] {
        QStringList sites;
        // Without the main window there is no combo and the list stays empty.
        if (QComboBox *combo = webSearchCombo())
            for (int i = 0; i < combo->count(); ++i)
                sites << combo->itemText(i);
        return sites;
    };
    n.WebSearchSite = [] {
        QComboBox *combo = webSearchCombo();
        return combo ? combo->currentText() : QString();
    };
    n.SetWebSearchSites = [](const QStringList &sites, const QString &site) {
        if (QComboBox *combo = webSearchCombo()) {
            // Filled as the program fills a page: the combo's own change handler is the user's choice.
            TMainBusyGuard filling(MainPageDisplayCounter());
            combo->clear();
            combo->addItems(sites);
            // The items must be in place before one is chosen. A site that is not in the list
            // gives index -1, which leaves the combo with no selection.
            combo->setCurrentIndex(int(sites.indexOf(site)));
        }
    };
    return n;
}

} // namespace

const TPrefNeighbours &MainPrefNeighbours()
{
    // Static, so the reference handed out and the address given to the seam stay valid until the
    // program ends.
    static const TPrefNeighbours neighbours = makeNeighbours();
    return neighbours;
}

void MainPrefOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainPreferences1Click")] = [](TMainEvent &) {
        // The scope must enclose the dialog call: the neighbours are withdrawn when this object
        // goes out of scope.
        TPrefNeighboursSeam::Scoped neighbours(&MainPrefNeighbours());
        PrefShowDialog(0);
    };
}
