/*
 * Puts the Add-Wine page back to a blank wine with the user's defaults and fills the drop-downs at
 * start-up. The record in the shared main state is rebuilt first and displayed afterwards, so the
 * screen follows the record. MainAddWineClearAll puts the filter, winery details, grid headings
 * and search focus around that reset, and MainBgndInit runs the reset before it loads the variety
 * and region lists. While a display is already running, the reset changes the record and the Label
 * list but leaves the page's other controls alone.
 */
#include "mainwindow/MainAddWineClear.h"

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainSampleCellar.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "reference/RefInit.h"
#include "reference/RefRegion.h"
#include "reference/RefWinery.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "ui_MainForm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace
{

QString defaultOf(int index)
{
    const QStringList &defaults = IniCellar().UserFieldDefaults;
    // The list can be shorter than the index asked for; a missing default counts as empty text.
    // Only the upper end is checked, so the index must not be negative.
    return index < defaults.size() ? defaults.at(index) : QString();
}

void setDropDown(TIdentityField which, const QString &csv)
{
    if (TField *field = MainAddWineIdentityField(which)) field->SetCsv(csv);
}

} // namespace

QStringList MainVarietyDropDownItems(const QStringList &lines)
{
    QStringList items;
    // The search starts at position 1, so a comma in first place does not count: ",Red" is kept
    // and "Merlot,Red" is dropped. An empty line is kept too.
    for (const QString &line : lines)
        if (line.indexOf(QLatin1Char(','), 1) < 0) items << line;
    return items;
}

QStringList MainRegionDropDownItems(QStringList regions)
{
    regions.sort();
    // An empty text sorts first, so the first item alone tells whether the list has one. B and A
    // become an empty item, A, B; duplicates stay.
    if (regions.isEmpty() || !regions.first().isEmpty()) regions.prepend(QString());
    return regions;
}

void MainClearAddWineFields()
{
    TCellar &r = MainState().MainAddWinePageRecord;
    r = BlankCellarRecord();
    r.CellarData.sPurchased = StrDate(platform::Today());
    r.CellarData.nwQty = 1;
    r.CellarData.nwBottlesPerCase = 12;
    // User Field 1 to 10 take defaults 0 to 9, and the two notes below take defaults 10 and 11. A
    // name without a field number is skipped.
    for (int n = 1; n <= 10; ++n) {
        const TFieldNumber field = InitFieldIndexOfName(QStringLiteral("User Field ") + QString::number(n));
        if (field != TFieldNumber::None) IOCellarSetFieldText(QString(), r, field, 0, defaultOf(n - 1));
    }
    // A default holds its line breaks as the two characters "/n", which become CR LF in the
    // record.
    r.CellarData.sUserNotes1 = defaultOf(10).replace(QLatin1String("/n"), QLatin1String("\r\n"));
    r.CellarData.sUserNotes2 = defaultOf(11).replace(QLatin1String("/n"), QLatin1String("\r\n"));
    r.WineData.Wine.bRedOrWhite = 0;
    setDropDown(TIdentityField::Label, QStringLiteral(",(Use the search field to find a wine)"));
    Ui::TMainForm *c = controls();
    if (c == nullptr || MainPageDisplayCounter() != 0) return;
    {
        // The block ends before MainDisplayAddWinePageRecord is called, so the display starts with
        // this guard released.
        TMainBusyGuard guard(MainPageDisplayCounter());
        MemoClear(c->AddWineWinemakerNotes);
        MemoClear(c->AddWineWineryDetails);
        MainSetPageWebLink(MainCurrentPageIndex(), QString());
        MainSetPageEmail(MainCurrentPageIndex(), QString());
    }
    MainDisplayAddWinePageRecord();
}

void MainAddWineClearAll()
{
    LogTrace(QStringLiteral("ClearAll: Start"));
    MainCancelDelayed();
    Ui::TMainForm *c = controls();
    if (c != nullptr) c->LabelAddwinePeak->setText(QStringLiteral("Peak"));
    MainClearFoodMatchFilter();
    MainClearAddWineFields();
    RefClearWineryDetails(QString());
    MainUpdateMenus();
    IOCellarSetGridHeadings(GridAddWineGrid(), InitFieldLists().DefaultAddWineColumns);
    if (c != nullptr) c->ButtonAddwineConsensus->setEnabled(false);
    MainFocusSearchField();
    MainRequestDisplayNow();
}

void MainBgndInit(bool withStartPage)
{
    LogTrace(QStringLiteral("> Main: Bgndinit "));
    InitKeepColoursApart();
    if (withStartPage) MainSelectStartPage();
    IniCreateSampleCellar();
    MainWaitCursorOn();
    MainUpdateStatus(QStringLiteral("Please wait... Loading database"));
    MainClearAddWineFields();
    const QString varietyFile = RefVarietyFileName();
    QString header;
    QStringList lines;
    StrListLoadFromFile(varietyFile, header, lines);
    // The header is handed back apart from the lines; put in front, it goes through the same comma
    // test and can become an item.
    if (!header.isEmpty()) lines.prepend(header);
    LogTrace(QStringLiteral("> bgndinit:01.1 ") + varietyFile);
    setDropDown(TIdentityField::Variety, StrListToCSV(MainVarietyDropDownItems(lines)));
    // The removal comes after the load above, so it cannot empty the list just filled, whichever
    // file the load used.
    if (IniReference().Run == 0) QFile::remove(UtilFolders().RefDir + QStringLiteral("Variety.dat"));
    setDropDown(TIdentityField::Winery, QString());
    QStringList regions;
    for (const QString &item : RefRegions().StringList())
        regions << RefRegionName(item);
    setDropDown(TIdentityField::Region, StrListToCSV(MainRegionDropDownItems(regions)));
    if (Ui::TMainForm *c = controls()) c->sCellarBottles->setText(QStringLiteral("0"));
    MainState().MainCellarPageRecord.CellarData.nwQty = 0;
    MainSetUserFieldCaptions();
    LogTrace(QStringLiteral("< Main: bgndinit"));
    MainWaitCursorOff();
    MainUpdateStatus(QString());
    MainSetCellarWebsiteTabCaption(QStringLiteral("Winery Website"));
    MainSetAddWineWebsiteTabCaption(QStringLiteral("Winery Website"));
}
