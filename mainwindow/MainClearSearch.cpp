/*
 * Clears the two record pages in part and starts searches from typed text. A partial clear reads
 * the fields to keep, lets the whole page be cleared and writes them back, so a field not named is
 * lost. On the Add-Wine page the kept winery can then go into the search box for a delayed search,
 * which ends in the same routine as the search button. A change of country loads the reference
 * data before the pages are cleared.
 */
#include "mainwindow/MainClearSearch.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/widgets/ComboHelpers.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainCellarWebCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainToolCommands.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace
{

// Ticks the delayed Add-Wine search waits, so the cleared page is shown first.
constexpr int kResearchDelayTicks = 2;

QString cellarFieldText(TIdentityField which)
{
    const TField *field = MainCellarIdentityField(which);
    return field != nullptr ? field->Text() : QString();
}

void setCellarFieldText(TIdentityField which, const QString &text)
{
    if (TField *field = MainCellarIdentityField(which)) field->SetText(text);
}

// Clears the Cellar page but for the identity fields named and the country.
void clearCellarPageKeeping(std::initializer_list<TIdentityField> kept)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    std::vector<std::pair<TIdentityField, QString>> texts;
    for (TIdentityField which : kept)
        texts.emplace_back(which, cellarFieldText(which));
    // The page is being filled: its change handlers must not read it back half cleared.
    TMainBusyGuard filling(MainPageDisplayCounter());
    // The country is read before the clear, like the texts above, and is selected again only when
    // there was one.
    const QString country = ComboSelect(c->sFieldcellarCountry, kComboNoValue);
    MainClearCellarPage();
    c->CellarWineryDetailsMemo->clear();
    for (const auto &[which, text] : texts)
        setCellarFieldText(which, text);
    if (!country.isEmpty()) ComboSelect(c->sFieldcellarCountry, country);
}

// A number typed in the search box is a barcode or a tag when a record's barcode or tag list holds it.
bool cellarHoldsBarcodeOrTag(const QString &number)
{
    // Rows count from 1, and a row that can't be read is passed over. The number need only be part
    // of the stored text: 12345 is found in a list holding 0012345, which matters because the
    // caller has taken the leading zeros off.
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= n; ++row) {
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        if (record.CellarData.sBarcode.contains(number) || record.CellarData.sTagCSV.contains(number)) return true;
    }
    return false;
}

} // namespace

void ClearSome()
{
    LogTrace(QStringLiteral("ClearSome"));
    clearCellarPageKeeping({TIdentityField::Winery});
}

void ClearOtherWines()
{
    LogTrace(QStringLiteral("ClearOtherWines"));
    clearCellarPageKeeping({TIdentityField::Winery, TIdentityField::Label, TIdentityField::Variety});
}

void AddWineClearMost()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Whether a wine was being entered is asked before the clear, as are the texts to keep.
    const bool adding = MainState().MainAddWinePageState != 0;
    c->LabelAddwinePeak->setText(QStringLiteral("Peak"));
    TField *winery = MainAddWineIdentityField(TIdentityField::Winery);
    TField *region = MainAddWineIdentityField(TIdentityField::Region);
    const QString w = winery != nullptr ? winery->Text() : QString();
    const QString r = region != nullptr ? region->Text() : QString();
    const QString country = c->sAddWineCountry->text();
    MainClearAddWineFields();
    if (winery != nullptr) winery->SetText(StrDecodeIfAny(w));
    if (region != nullptr) region->SetText(StrDecodeIfAny(r));
    c->sAddWineCountry->setText(StrDecodeIfAny(country));
    // With no winery kept, or no wine being entered, no search follows. The search box is filled
    // now, and the delayed search reads it when its ticks are over.
    if (adding && !w.isEmpty()) {
        c->sFieldAddWineSearch->setText(StrDecodeIfAny(w));
        MainRunAfterDelay(kResearchDelayTicks, DelayedDoMainButtonAddWineSearchClick);
    }
    MainFocusSearchField();
}

void MainClearMostAddWineSoon()
{
    MainRunOrDelay(AddWineClearMost);
}

void DelayedDoMainButtonAddWineSearchClick()
{
    LogTrace(QStringLiteral("DelayedDoMainButtonAddWineSearchClick"));
    Ui::TMainForm *c = controls();
    // The box may have been emptied while the ticks ran. The search would then show its message
    // asking for text although the user pressed nothing, so an empty box ends it quietly.
    if (c != nullptr && !c->sFieldAddWineSearch->text().isEmpty()) DoMainButtonAddWineSearchClick(nullptr, false);
}

void DoMainButtonAddWineSearchClick(QObject *, bool allCountries)
{
    LogTrace(QStringLiteral("--> SearchClick"));
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const QString text = platform::Trim(c->sFieldAddWineSearch->text());
    if (text.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please enter part of the wine name before pressing the search button"));
        c->sFieldAddWineSearch->setFocus();
        return;
    }
    LogTraceAndFlush(QStringLiteral("--> sFieldAddWineSearch.Text=") + text);
    if (allCountries) {
        DoMainButtonSearchCountryClick(text, true);
    } else {
        MainDelayedAddWineSearch();
    }
}

void DoMainSearchForKeyDown(int key)
{
    Ui::TMainForm *c = controls();
    if (key != kKeyEnter || c == nullptr) return;
    QString text = platform::Trim(c->SearchFor->text());
    // Leading zeros are dropped: 0012345 is looked up as 12345, and 000 becomes empty and does
    // nothing. The test below compares the text with its digits alone: 12a4 gives 124, differs and
    // ends here.
    while (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    if (text.isEmpty() || StrKeepDigits(text) != text) return;
    if (cellarHoldsBarcodeOrTag(text))
        DoMainButtonSearchCellarClick(false);
    else
        DoMainButtonSearchCountryClick(text, false);
}

void MainSetSearchCountryCaption(const QString &countryName)
{
    if (Ui::TMainForm *c = controls()) c->ButtonSearchCountry->setText(QStringLiteral("Search ") + countryName);
}

void MainChangeCountry(const QString &countryName)
{
    bool waiting = false;
    {
        TMainBusyGuard busy(MainPageDisplayCounter());
        const TCountryState &countries = CountryState();
        // The name's place in one list gives the code in the other, so both lists must run in the
        // same order. An unknown name, or one without a code, leaves everything as it was.
        const qsizetype i = countries.InitCountryNames.indexOf(countryName);
        if (i < 0 || i >= countries.InitCountryCodes.size()) return;
        const QString code = countries.InitCountryCodes.at(i);
        if (code != IniReference().Country) {
            MainWaitCursorOn();
            waiting = true;
            RefInitData(code);
            MainBgndInit(false);
            if (Ui::TMainForm *c = controls()) c->sAddWineCountry->setText(countryName);
            MainSetSearchCountryCaption(countryName);
        }
    }
    // The inner block has ended, so the page-display counter is released before the pages are
    // cleared. The Search page is spared. The wait cursor goes off after the clear, and only if it
    // was put on above.
    if (MainCurrentPageIndex() != kPageSearch) MainClearAll();
    if (waiting) MainWaitCursorOff();
}

void DoMainPageRefresh()
{
    PageChange();
}

void MainStopSearchCheck()
{
    TMainTimerState &timers = MainTimerState();
    if (timers.MainStopSearchRequest) MainRequestDisplaySoon();
    timers.MainStopSearchRequest = false;
}

void MainClearSearchOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainPageRefresh")] = [](TMainEvent &) { DoMainPageRefresh(); };
    table[QStringLiteral("DoMainAddWineSearch")] = [](TMainEvent &event) {
        DoMainButtonAddWineSearchClick(event.sender, event.arg != 0);
    };
    table[QStringLiteral("DoMainSearchForKeyDown")] = [](TMainEvent &event) {
        // Qt has separate codes for the main and the keypad Enter; both become kKeyEnter, the
        // value DoMainSearchForKeyDown compares with.
        const bool enter = event.key == Qt::Key_Return || event.key == Qt::Key_Enter || event.key == kKeyEnter;
        DoMainSearchForKeyDown(enter ? kKeyEnter : event.key);
    };
}
