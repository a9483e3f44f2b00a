/*
 * Builds the whole main window and checks its controls, menus, timers and the way events reach
 * their operations. Tests find controls by object name, trigger them, and read the outcome from
 * the operation observer, the trace, the scripted dialogs or the global state. The settings are
 * shared globals that creation reads, so a test that depends on one sets it before calling create.
 * The second fixture also shows and activates the window, which keyboard focus and hints need.
 */
#include "mainwindow/TMainForm.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/widgets/HintCallout.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "racks/ScanOpen.h"
#include "support/TraceCapture.h"
#include "web/WebUpdate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace
{

QString num(int i)
{
    return QString::number(i);
}

// Creation is left to each test, so that a test can prepare settings, openers or an observer
// before the window is built.
class TMainFormTest : public ::testing::Test
{
protected:
    // These globals outlive a form, so each test begins from the same point: window not ready, no
    // pending status text, no cellar named, and the Search page as the start page.
    void SetUp() override
    {
        MainState().MainUIReady = false;
        MainState().PendingStatusText.clear();
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
    }
    void TearDown() override
    {
        // The observers are lambdas that refer to local variables of a test body that has already
        // ended. They must be removed before the form is destroyed, as closing down could still
        // run operations.
        DoMainSetOperationObserver({});
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
    }

    void create() { form = std::make_unique<TMainForm>(); }

    // Without a type this finds any object of that name. With one it also returns null when the
    // object is of another class, which some tests use to tell actions from buttons. The form must
    // exist.
    template <class T = QObject> T *child(const QString &name) const { return form->findChild<T *>(name); }

    // Tries the classes that carry a text one after the other. A missing control fails every cast
    // and ends in the same "<no caption>" as one without text, so callers check that it exists
    // first.
    QString caption(const QString &name) const
    {
        QObject *control = child(name);
        if (auto *button = qobject_cast<QAbstractButton *>(control)) return button->text();
        if (auto *label = qobject_cast<QLabel *>(control)) return label->text();
        if (auto *action = qobject_cast<QAction *>(control)) return action->text();
        if (auto *menu = qobject_cast<QMenu *>(control)) return menu->title();
        if (auto *edit = qobject_cast<QLineEdit *>(control)) return edit->text();
        return QStringLiteral("<no caption>");
    }

    TraceCapture trace;
    platform::ScriptedDialogs dialogs;
    // Installed for the whole life of the fixture, so dialogs asked for while the form is built or
    // torn down go to the script too.
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    // Declared last, so even without TearDown the form would be destroyed before the trace and the
    // dialogs it may still use.
    std::unique_ptr<TMainForm> form;
};

TEST_F(TMainFormTest, EveryNamedControlExistsWithItsCaption)
{
    create();
    // The texts are those right after creation, with the Search page current. That is why the
    // bottle counts differ: the cellar side reads 0, while the add-wine side starts at 1 bottle
    // and a total of 1.
    const std::vector<std::pair<QString, QString>> captions = {
        {"SearchForHint", "Scan barcode or enter parts of wine name separated by spaces"},
        {"ButtonSearchCellar", "Search Cellar"},
        {"ButtonSearchCellarAll", "Search All Fields in Cellar"},
        {"ButtonSearchAllCountries", "Search All Countries"},
        {"ButtonSearchSelectCountry", "Select Country"},
        {"Label20", "Winery"},
        {"Label21", "Label"},
        {"Label22", "Varietal"},
        {"sCellarRegionLabel", "Region"},
        {"LabelCellarCountry", "Country"},
        {"LabelCellarVint", "Vintage"},
        {"LabelCellPeak", "Peak"},
        {"LabelCellValue", "Value Guide"},
        {"LabelCellMerit", "Merit"},
        {"LabelCellarAlc", "% Alcohol"},
        {"LabelCellBottles", "Bottles"},
        {"LabelCellCases", "Cases"},
        {"LabelCellarTotal", "Total Bottles"},
        {"sCellarBottles", "0"},
        {"sCellarCases", "0"},
        {"sCellarTotal", "0"},
        {"LblCellarWineAgeText", "Maturity"},
        {"ButtonCellarSearch", "Search"},
        {"ButtonCellarClearSearch", "Clear Search"},
        {"ButtonCellarSearchAll", "Search All Fields"},
        {"LabelCellarHintText", "Scan barcode or enter parts of wine name separated by spaces"},
        {"LabelRefWinery", "Winery"},
        {"LabelRefLabel", "Label"},
        {"LblAddWineVariety", "Varietal"},
        {"LabelRefRegion", "Region"},
        {"sAddWineCountry", "Country"},
        {"LabelAddwineCountry", "Country"},
        {"LabelAddwineVintage", "Vintage"},
        {"LabelAddwinePeak", "Peak"},
        {"LabelAddwineValue", "Value Guide"},
        {"LabelAddwineMerit", "Merit"},
        {"LabelAddWineAlc", "% Alcohol"},
        {"LabelRefBottles", "Bottles"},
        {"LabelRefCase", "Cases"},
        {"LabelRefStock", "Total Bottles"},
        {"sAddWineBottles", "1"},
        {"sAddWineCases", "0"},
        {"sAddWineTotal", "1"},
        {"LblAddWineWineAgeText", "Maturity"},
        {"SpinAddWineVintageUp", "^"},
        {"SpinAddWineTotalUp", "^"},
        {"ButtonAddWineSearchAll", "Search All Countries"},
        {"ButtonAddWineClearSearch", "Clear Search"},
        {"ButtonAddWineSearch", "Search"},
        {"SpeedButtonClearAll", "Clear "},
        {"SpeedButtonTags", "Tags and Racks"},
        // The action buttons as the Search page shows them ("Tag Enable" not "D...": the add button reads "Next").
        {"SpeedButtonDelete", "Delete"},
        {"SpeedButtonUpdate", "Save"},
        {"SpeedButtonBroskOrModify", ""},
        {"SpeedButtonAddAWine", "Next"},
    };
    for (const auto &[name, text] : captions) {
        // Stops at a missing control, which would otherwise be reported as a wrong caption.
        ASSERT_NE(child(name), nullptr) << name.toStdString();
        EXPECT_EQ(caption(name), text) << name.toStdString();
    }
    // The rest of the caption depends on the country in use, so just the fixed start is compared.
    EXPECT_TRUE(caption("ButtonSearchCountry").startsWith(QStringLiteral("Search "))) << "named after the country";

    // These controls are checked for existence alone. The lookup is case-sensitive, so the uneven
    // capitals, as in "sFieldCellarlabel" or "PanelAddWIneLabel", are part of the names and must
    // stay as they are.
    QStringList named = {"MainCoolBar",
                         "WinePages",
                         "SearchWWWPanel",
                         "SearchWWWCombo",
                         "SearchWWWButton",
                         "ImageBtnWwwSearch",
                         "PanelBottom",
                         "PanelStatusText",
                         "MainStatusLineText",
                         "MainStatusLineSimpleText",
                         "PanelProgressBars",
                         "StatusBarProgress",
                         "MainProgressBar",
                         "StatusbarProgressSimpleText",
                         "ProgramIcon",
                         "SearchFor",
                         "PanelCellarDetails",
                         "SplitterCellar",
                         "StringGridCellarWines",
                         "sFieldCellarWinery",
                         "sFieldCellarlabel",
                         "sFieldCellarvariety",
                         "sFieldCellarRegion",
                         "sFieldcellarCountry",
                         "sCellarWinery2015",
                         "sCellarLabel2015",
                         "sCellarVariety2015",
                         "sCellarRegion2015",
                         "sCellarVintage",
                         "sCellarBestAt",
                         "sCellarValue",
                         "sCellarVR",
                         "sCellarAlc",
                         "sCellarBarcode",
                         "sCellarTag",
                         "ButtonCellarRed",
                         "ButtonCellarWhite",
                         "ButtonCellarSparkling",
                         "ButtonCellarBlush",
                         "ButtonCellarOther",
                         "PanelCellarLabel",
                         "CellarLabelImage",
                         "LblCellarWineAge",
                         "LblCellarWineAgeHtml",
                         "CellarButtonMaturity",
                         "CellarBarcodeImage",
                         "CellarBarcodeButton",
                         "ButtonCellarConsensus",
                         "CellarNotesPages",
                         "sFieldCellarSearch",
                         "CellarWineryDetailsMemo",
                         "CellarWinemakerNotesMemo",
                         "CellarVarietalNotes",
                         "sCellarNotes1",
                         "sCellarNotes2",
                         "MemoCellarLog",
                         "CellarWineryBrowser",
                         "CellarWineryBrowserControls",
                         "CellarWineryBrowserHome",
                         "CellarWineryBrowserLeft",
                         "CellarWineryBrowserRight",
                         "CellarSearchBrowser",
                         "PanelAddWineDetails",
                         "SplitterAddWine",
                         "StringGridAddWineWines",
                         "sAddWineWinery",
                         "sAddWineLabel",
                         "sAddWineVariety",
                         "sAddWineRegion",
                         "sAddWineWinery2015",
                         "sAddWineLabel2015",
                         "sAddWineVariety2015",
                         "sAddWineRegion2015",
                         "sAddWineVintage",
                         "sAddWineBestAt",
                         "sAddWineValue",
                         "sAddWineMerit",
                         "sAddWineAlc",
                         "sAddwineBarcode",
                         "LabelAsOf",
                         "ButtonAddWineRed",
                         "ButtonAddWineWhite",
                         "ButtonAddWineSparkling",
                         "ButtonAddWineBlush",
                         "ButtonAddWineOther",
                         "PanelAddWIneLabel",
                         "AddWineLabelImage",
                         "LblAddWineWineAge",
                         "LblAddWineWineAgeHtml",
                         "ButtonAddwineMaturity",
                         "AddWineBarcodeImage",
                         "ButtonAddwineConsensus",
                         "AddWineNotesPages",
                         "sFieldAddWineSearch",
                         "LabelAddWineHintText",
                         "AddWineWineryDetails",
                         "AddWineWinemakerNotes",
                         "AddWineVarietalNotes",
                         "AddWineNotes1",
                         "AddWineNotes2",
                         "AddwineWineryBrowser",
                         "AddwineBrowserControls",
                         "AddwineWineryBrowserHome",
                         "AddwineWineryBrowserLeft",
                         "AddwineWineryBrowserRight",
                         "AddwineSearchBrowser",
                         "AddWineSearchControls",
                         "MainMenu",
                         "MainPopupCellarMenu",
                         "MainPopupAddwineMenu"};
    // Each entry stands for two buttons: "CellarVintageSpin" becomes "CellarVintageSpinUp" and
    // "CellarVintageSpinDown".
    for (const char *pair :
         {"CellarVintageSpin", "CellarbestSpin", "CellarvalueSpin", "CellarVRSpin", "CellarBottlesSpin",
          "CellarCasesSpin", "SpinAddWineVintage", "SpinAddWineBestAt", "SpinAddWineValue", "SpinAddWineVintageRating",
          "SpinAddWineAlc", "SpinAddWineBottles", "SpinAddWineCartons", "SpinAddWineTotal"})
        named << QString::fromLatin1(pair) + "Up" << QString::fromLatin1(pair) + "Down";
    named << "SpinCellarAlcUp"
          << "SpinCellarAlcDown"
          << "SpinCellarTotalUp"
          << "SpinCellarTotalDown";
    // The option fields are numbered 0 to 11 on both pages. Each number has a lookup edit, a combo
    // or edit of its own, a date picker and a label.
    for (int i = 0; i < 12; ++i) {
        named << "sCellarOption" + num(i) << "sCellarOptionEdit" + num(i) << "CellarDateTimePicker" + num(i)
              << "sAddWineOption" + num(i) << "sAddWineOptionEdit" + num(i) << "AddWineDateTimePicker" + num(i);
        EXPECT_EQ(caption("sCellarOption" + num(i) + "Label"), QStringLiteral("Option Field"));
        EXPECT_EQ(caption("sAddWineOption" + num(i) + "Label"), QStringLiteral("Option Field"));
        EXPECT_EQ(child<QDateEdit>("CellarDateTimePicker" + num(i))->date(), QDate(2002, 7, 31));
        EXPECT_FALSE(child<QWidget>("AddWineDateTimePicker" + num(i))->isVisibleTo(form.get()));
    }
    for (const QString &name : named)
        EXPECT_NE(child(name), nullptr) << name.toStdString();
}

TEST_F(TMainFormTest, PagesKeepTheirIndexAndOnlySearchCellarAndAddWineShow)
{
    create();
    auto *pages = child<QTabWidget>("WinePages");
    // The position in this table is the page's index, and the page constants are compared with
    // that index. The three pages that do not show still hold their places, so removing or moving
    // one would shift the numbers.
    const std::vector<std::tuple<QString, QString, bool>> expected = {
        {"TabSheetSearch", "Search for a Wine", true},      {"TabSheetCellar", "Cellar", true},
        {"TabSheetAddWine", "Add Wine to Cellar", true},    {"TabSheetWineryBrowser", "Winery Website", false},
        {"TabSheetSearchResults", "Search Results", false}, {"TabSheetWriter", "Writer", false}};
    // Must stop on a mismatch, since the loop uses the tab index to read the table.
    ASSERT_EQ(pages->count(), int(expected.size()));
    for (int index = 0; index < pages->count(); ++index) {
        const auto &[name, text, shown] = expected[size_t(index)];
        EXPECT_EQ(pages->widget(index)->objectName(), name) << index;
        EXPECT_EQ(pages->tabText(index), text) << index;
        EXPECT_EQ(pages->isTabVisible(index), shown) << index;
    }
    // SetUp names the Search page and no cellar, which is the situation of a first start.
    EXPECT_EQ(pages->currentIndex(), kPageSearch) << "a new user starts on the Search page";

    const QStringList cellarNotes = {"Search",  "Winery", "Winemaker Notes", "Varietal Notes",    "Notes 1",
                                     "Notes 2", "Log",    "Winery Website",  "Web Search Results"};
    const QStringList addWineNotes = {"Search",  "Winery",  "Winemaker Notes", "Varietal Notes",
                                      "Notes 1", "Notes 2", "Winery Website",  "Search Results"};
    // The two pages differ in more than length: the cellar has a "Log" tab, and its last tab reads
    // "Web Search Results" where the other reads "Search Results".
    for (const auto &[control, titles] : {std::pair{QStringLiteral("CellarNotesPages"), cellarNotes},
                                          std::pair{QStringLiteral("AddWineNotesPages"), addWineNotes}}) {
        auto *notes = child<QTabWidget>(control);
        QStringList shown;
        for (int index = 0; index < notes->count(); ++index)
            shown << notes->tabText(index);
        EXPECT_EQ(shown, titles) << control.toStdString();
    }
}

TEST_F(TMainFormTest, MenusHoldTheirItemsInOrderWithCaptionsAndShortcuts)
{
    create();
    auto *bar = child<QMenuBar>("MainMenu");
    QStringList top;
    for (QAction *action : bar->actions())
        top << action->text();
    // The ampersand marks the access key and is part of the text an action returns, so it has to
    // be in the expected captions.
    EXPECT_EQ(top, (QStringList{"Brosk", "&Cellar", "&View", "R&ules", "&Sort", "&Tools", "&Help"}));
    EXPECT_FALSE(child<QAction>("Rule1")->isVisible());

    // A caption of "-" marks a separator, and an empty shortcut text means that the action has
    // none.
    struct Item {
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    const std::vector<std::pair<QString, std::vector<Item>>> menus = {
        {"Brosk", {{"MenuBroskExit", "Exit", "Ctrl+Q"}}},
        {"MenuCellar",
         {{"MenuCellarNew", "&New Cellar", "Ctrl+N"},
          {"MenuCellarOpen", "&Open Cellar", "Ctrl+O"},
          {"MenuCellarReopen", "&ReOpen Cellar", ""},
          {"MenuItem13", "-", ""},
          {"ClearCellarHistory2", "Clear Cellar History", ""},
          {"MenuCellarWeb", "&Raz Idiriz", ""},
          {"MenuCellarClose", "&Close Cellar", ""},
          {"MenuItemDash4", "-", ""},
          {"MenuCellarSave", "&Save Cellar", "Ctrl+S"},
          {"MenuCellarSaveAs", "Save Cellar &As", "Ctrl+Shift+S"},
          {"MenuCellarBackup", "&Backup Cellar to CSV File", ""},
          {"MenuItemDash5", "-", ""},
          {"MenuImportCellar", "&Import Cellar From", ""},
          {"MenuCellarRestore", "Restore from Backup CS&V file", ""},
          {"MenuCellarDefault", "Set Cellar &Folder to Factory Default", ""},
          {"MenuItemDash", "-", ""},
          {"MenuDelete", "&Delete Cellar", ""},
          {"MenuItemDash2", "-", ""},
          {"MenuCellarPrint", "&Print a Report", "Ctrl+P"},
          {"MenuItemPrintSheetOfTags", "Print a Sheet of 12 Ta&gs", ""},
          {"MenuPrintBlankTags", "Print Blank &Tags", "Ctrl+T"},
          {"MenuCellarSummary", "Print Cellar S&ummary", ""},
          {"MenuItemDash3", "-", ""},
          {"MenuCellarExit", "E&xit", ""}}},
        {"MenuHelp",
         {{"MenuHelpContents", "&Contents", "F1"},
          {"WhatsNew1", "&Whats New", ""},
          {"GettingStarted1", "&Getting Started", ""},
          {"MenuHelpSampleCellar", ".. Recreate &the Sample Cellar", ""},
          {"HowDoI", ".. How Do I ...", ""},
          {"WatchtheVideo", ".. Watch The &Video", ""},
          {"MenuItem19", "-", ""},
          {"MenuGlossary", "Glossar&y of Wine Terms", ""},
          {"MenuInformation", "Wine &Information", ""},
          {"MenuItem20", "-", ""},
          {"MenuHelpAbout", "&About", ""},
          {"MenuContactBrosk", "Contact Brosk", ""},
          {"Checkwebforversionupdates", "Chec&k for Updated Version", ""}}},
    };
    for (const auto &[menuName, items] : menus) {
        auto *menu = child<QMenu>(menuName);
        ASSERT_NE(menu, nullptr) << menuName.toStdString();
        const QList<QAction *> actions = menu->actions();
        // Stops on a different count, because the loop below reads the actions by the table's
        // index.
        ASSERT_EQ(actions.size(), qsizetype(items.size())) << menuName.toStdString();
        for (size_t i = 0; i < items.size(); ++i) {
            QAction *action = actions.at(qsizetype(i));
            // An entry that opens a submenu is listed under the name of that submenu, not of its
            // action: "MenuCellarReopen" is a QMenu, as its lookup further down shows.
            const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
            EXPECT_EQ(name, QString::fromLatin1(items[i].name)) << menuName.toStdString() << " " << i;
            EXPECT_EQ(action->text(), QString::fromLatin1(items[i].caption)) << items[i].name;
            // Checks both directions: a "-" must be a real separator, and no other item may be
            // one.
            EXPECT_EQ(action->isSeparator(), QString::fromLatin1(items[i].caption) == QLatin1String("-"));
            // An empty text makes an empty key sequence, so an item listed without a shortcut
            // fails if it gains one.
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(items[i].shortcut))) << items[i].name;
        }
    }
    EXPECT_FALSE(child<QAction>("MenuItemPrintSheetOfTags")->isVisible()) << "creation hides it";
    // The submenu has its ten entries from creation on, although no cellar has been opened.
    EXPECT_EQ(child<QMenu>("MenuCellarReopen")->actions().size(), 10);
    EXPECT_EQ(child<QMenu>("MenuReSortCellar")->actions().size(), 11);

    const QStringList sortFields = {"&Winery",
                                    "&Label",
                                    "Varietal",
                                    "Re&gion",
                                    "&Vintage",
                                    "&Peak Year",
                                    "Valu&e Guide",
                                    "Wi&ne Merit",
                                    "Win&e Type",
                                    "&Bottle Price",
                                    "Pur&chased",
                                    "&Total Bottles",
                                    "User Field 1 (Location)",
                                    "User &Field 2 (Bottle Size)",
                                    "User Fiel&d 3",
                                    "Ta&g"};
    QStringList sortItems;
    const QList<QAction *> sortActions = child<QMenu>("MenuItemSort")->actions();
    // Starts at the fourth entry; the first three of the Sort menu are not sort fields and are
    // left out of the comparison.
    for (qsizetype i = 3; i < sortActions.size(); ++i)
        sortItems << sortActions.at(i)->text();
    EXPECT_EQ(sortItems, sortFields);

    // Only the visible entries are collected, so the list shows what a user would see after
    // creation and leaves out separators and hidden items.
    QStringList popup;
    for (QAction *action : child<QMenu>("MainPopupCellarMenu")->actions())
        if (action->isVisible() && !action->isSeparator()) popup << action->text();
    EXPECT_EQ(popup, (QStringList{"Sort Cellar by This Column", "Sort Cellar by ...", "Autofit This Column Width",
                                  "Autofit All Column Widths", "Insert a Column ...", "Change This Column",
                                  "Remove This Column", "Display Default Columns", "Move 1 Bottle to Cellar ...",
                                  "Copy All Bottles in This Record to Cellar ...",
                                  "Move All Bottles in This Record to Cellar ...", "Move This Record to Cellar ...",
                                  "Brosk a Bottle", "Delete This Record", "Tags and Racks",
                                  "Print Bottle Tags For Selected Records ..."}))
        << "creation shows \"Tags and Racks\"; the clipboard and small-font items stay hidden";
}

TEST_F(TMainFormTest, TheToolBarHoldsItsButtonsInOrder)
{
    create();
    // A widget's children are listed in the order they were added, so this compares the order in
    // which the buttons were put on the bar. Other children, such as labels or panels, are passed
    // over.
    QStringList buttons;
    for (QObject *object : child<QWidget>("MainCoolBar")->children())
        if (qobject_cast<QAbstractButton *>(object)) buttons << object->objectName();
    EXPECT_EQ(buttons, (QStringList{"SpeedButtonClearAll",
                                    "SpeedButtonNew",
                                    "SpeedButtonOpen",
                                    "MainPictureButton",
                                    "ExportButton",
                                    "RestoreButton",
                                    "PrintButton",
                                    "SpeedButtonReports",
                                    "RuleBtn",
                                    "SpeedButtonSort",
                                    "SpeedButtonGraph",
                                    "SpeedButtonUndo",
                                    "SpeedButtonClearMost",
                                    "SpeedButtonBarcode",
                                    "SpeedButtonTags",
                                    "SpeedButtonEmail",
                                    "SpeedButtonWWW",
                                    "SpeedButtonBroskWww",
                                    "SpeedButtonWebCellar",
                                    "SpeedButtonViewWine",
                                    "SpeedButtonMap",
                                    "SpeedButtonDelete",
                                    "SpeedButtonUpdate",
                                    "SpeedButtonBroskOrModify",
                                    "SpeedButtonAddAWine",
                                    "SpeedButtonClearOtherWines"}));
    // The undo button starts disabled; the keyboard test further down has to enable it by hand for
    // that reason.
    EXPECT_FALSE(child<QWidget>("SpeedButtonUndo")->isEnabled());
    // The form is not shown, so isVisible would be false for every control. isVisibleTo asks
    // whether the button would appear once the form does.
    EXPECT_TRUE(child<QWidget>("RuleBtn")->isVisibleTo(form.get())) << "the start shows the rules button";
    EXPECT_FALSE(child<QWidget>("RuleBtn")->isEnabled()) << "nothing enables it";
    EXPECT_FALSE(child<QWidget>("SpeedButtonReports")->isVisibleTo(form.get()));
    EXPECT_EQ(HintText(child<QWidget>("SpeedButtonNew")), QStringLiteral("Create a new cellar"));
    // The hint depends on the current page: the cellar and add-wine pages add advice to press
    // Clear, the Search page does not.
    const std::pair<int, const char *> printHints[] = {
        {kPageSearch, "Print a report"},
        {kPageCellar, "Print a report (Press Clear to see all wines before printing the Cellar Page View)"},
        {kPageAddWine, "Print a report (Press Clear to see all wines before printing the Page View)"}};
    for (const auto &[page, hint] : printHints) {
        child<QTabWidget>("WinePages")->setCurrentIndex(page);
        // Called after the page is changed, because the hint it sets is the one for the page that
        // is current at that moment.
        MainSetPrintButtonHint();
        EXPECT_EQ(HintText(child<QWidget>("PrintButton")), QString::fromLatin1(hint)) << page;
    }
}

TEST_F(TMainFormTest, CreationSwitchesTheTimersOnAtTheirStartingIntervals)
{
    create();
    // Intervals are in milliseconds and hold only for the start: "Timer1Sec" begins at 100 just
    // like "Timer0p5Sec", whatever its name suggests.
    struct Case {
        const char *name;
        int interval;
    } cases[] = {{"Timer1", 100}, {"Timer1Sec", 100}, {"Timer0p5Sec", 100}, {"TimerConfirm", 200}};
    for (const Case &c : cases) {
        auto *timer = child<QTimer>(QString::fromLatin1(c.name));
        ASSERT_NE(timer, nullptr) << c.name;
        EXPECT_TRUE(timer->isActive()) << c.name;
        EXPECT_EQ(timer->interval(), c.interval) << c.name;
    }
    EXPECT_TRUE(MainState().MainUIReady) << "the creation ends with the activation";
    const QString log = trace.text();
    // Position reached in the log so far. Each line is looked for from there on, so one that
    // appears only earlier counts as missing.
    qsizetype at = 0;
    for (const char *line : {"DoMain Initialization", "About to select start page", "Main Create - Open",
                             "About to enable timers", "Timers enabled"}) {
        const qsizetype next = log.indexOf(QString::fromLatin1(line), at);
        // A line that is not found gives -1, which is below any position and fails here.
        EXPECT_GE(next, at) << "missing or out of order: " << line;
        // Keeps the position from falling back to -1 after a missing line, so the remaining lines
        // are still checked in order.
        at = std::max(at, next);
    }
}

// Controls fire change events while the form is built; the guarded handlers must not act on them.
TEST_F(TMainFormTest, AChangeDuringCreationReachesNoGuardedHandler)
{
    // Taken from the binding table itself, so a handler that becomes guarded is covered without a
    // change here.
    std::set<QString> guarded;
    for (const TMainForm::TBinding &binding : TMainForm::Bindings())
        if (binding.guarded) guarded.insert(binding.handler);
    QStringList reached;
    bool fired = false;
    DoMainSetOperationObserver([&](const QString &operation, const TMainEvent &event) {
        // This operation runs while the form is being built, when the fields exist but the window
        // is not ready yet, so the changes made here arrive during creation.
        if (!fired && operation == QLatin1String("MainCreateFieldBindings")) {
            // Set before the changes below, because they raise events that call this same observer
            // again. Later it also proves that the moment came at all.
            fired = true;
            // The fixture's own pointer is still empty here: it is assigned only after the
            // constructor has returned. The form has to be fetched through MainForm instead.
            TMainForm *creating = MainForm();
            creating->findChild<QLineEdit *>(QStringLiteral("sCellarVintage"))->setText(QStringLiteral("2015"));
            // The two pickers are chosen as a pair: the change handler of number 5 is unguarded,
            // that of number 11 is guarded.
            creating->findChild<QDateEdit *>(QStringLiteral("AddWineDateTimePicker5"))->setDate(QDate(2020, 1, 1));
            creating->findChild<QDateEdit *>(QStringLiteral("AddWineDateTimePicker11"))->setDate(QDate(2020, 1, 1));
        }
        // Operations that do not come from a bound handler carry no handler name and are left out.
        if (!event.handler.isEmpty()) reached << event.handler;
    });
    create();
    // Without this the loop below could pass with nothing in it, simply because no change was ever
    // made.
    ASSERT_TRUE(fired);
    for (const QString &handler : reached)
        EXPECT_EQ(guarded.count(handler), 0u) << handler.toStdString() << " ran during creation";
    // The counterpart of the loop: it shows that changes made during creation do arrive, so the
    // silence of the guarded handlers comes from their guard.
    EXPECT_TRUE(reached.contains(QStringLiteral("AddWineDateTimePicker5Change"))) << "an unguarded handler runs";

    QStringList after;
    TMainEvent last;
    // Replaces the first observer. The same kind of change is now made on the finished window.
    DoMainSetOperationObserver([&](const QString &operation, const TMainEvent &event) {
        after << operation;
        last = event;
    });
    child<QLineEdit>("sCellarVintage")->setText(QStringLiteral("2016"));
    // The edit that was held back during creation now runs exactly one operation, with -1 as its
    // argument and the edit itself as the sender.
    EXPECT_EQ(after, QStringList{"DoMainCellarDetailsChanged"});
    EXPECT_EQ(last.arg, -1);
    EXPECT_EQ(last.sender, child("sCellarVintage"));
}

TEST_F(TMainFormTest, EveryBindingFindsItsControlAndEveryHandlerHasOneGuard)
{
    create();
    // Several controls can share one handler, so the guard is kept per handler and compared each
    // time the handler turns up again.
    std::map<QString, bool> guardOf;
    for (const TMainForm::TBinding &binding : TMainForm::Bindings()) {
        // Bindings of the window itself have no child to look for; findChild searches below the
        // form, not the form.
        if (binding.control != QLatin1String("TMainForm")) {
            EXPECT_NE(child(binding.control), nullptr) << binding.control.toStdString();
        }
        // When the handler is already known, emplace adds nothing and returns the earlier entry,
        // whose guard must then agree with this one.
        const auto [at, added] = guardOf.emplace(binding.handler, binding.guarded);
        EXPECT_TRUE(added || at->second == binding.guarded) << binding.handler.toStdString();
    }
    // Fixed samples hold the table to known values; the loop above proves only that it agrees with
    // itself. Handlers that look alike can differ: FileOpen is guarded, FileNew is not.
    const std::pair<const char *, bool> samples[] = {{"CellarDetailsChanged", true},
                                                     {"AddWineDateTimePicker5Change", false},
                                                     {"AddWineDateTimePicker11Change", true},
                                                     {"FileOpen", true},
                                                     {"FileExit", true},
                                                     {"FileNew", false},
                                                     {"sFieldCellarvarietyChange", false},
                                                     {"MainPopupCellarMenuPopup", true},
                                                     {"SearchWWWComboChange", true},
                                                     {"SearchWWWButtonClick", false}};
    for (const auto &[handler, guarded] : samples) {
        // Stops if the handler is missing, because the lookup below would insert it as unguarded
        // and let the unguarded samples pass.
        ASSERT_EQ(guardOf.count(QString::fromLatin1(handler)), 1u) << handler;
        EXPECT_EQ(guardOf[QString::fromLatin1(handler)], guarded) << handler;
    }
}

TEST_F(TMainFormTest, ExitFromTheMenuAsksTheCloseRequestOnceAndClosesTheWindow)
{
    create();
    // The window has to be visible first, or the check that the exit closed it would mean nothing.
    form->show();
    child<QAction>("MenuCellarExit")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(trace.contains(QStringLiteral("MainFileExit")));
    EXPECT_EQ(trace.text().count(QStringLiteral("> Close Query")), 1) << "the window closes without asking again";
}

TEST_F(TMainFormTest, HandlersForwardTheirFixedArgumentsToTheSharedOperation)
{
    create();
    std::vector<std::pair<QString, int>> reached;
    // Only the clicks: what the commands then do to the pages raises events of their own.
    DoMainSetOperationObserver([&](const QString &operation, const TMainEvent &event) {
        if (event.command) reached.emplace_back(operation, event.arg);
    });
    // The numbers follow the menu position from zero: ReSortMenu1 passes 0 and ReSortMenu9 passes
    // 8. The other commands pass a fixed argument of their own, such as 18 for MenuItem29.
    child<QAction>("ReSortMenu1")->trigger();
    child<QAction>("ReSortMenu9")->trigger();
    child<QAction>("MenuItem29")->trigger();
    child<QAction>("Allocate1")->trigger();
    auto *searchCellarAll = child<QAbstractButton>("ButtonSearchCellarAll");
    EXPECT_FALSE(searchCellarAll->isEnabled()) << "no cellar is open to search";
    // A disabled button ignores click, so it is enabled by hand to reach its operation although no
    // cellar is open.
    searchCellarAll->setEnabled(true);
    searchCellarAll->click();
    const std::vector<std::pair<QString, int>> expected = {{"DoMainReSortMenuClick", 0},
                                                           {"DoMainReSortMenuClick", 8},
                                                           {"DoMainBottlePrice1Click", 18},
                                                           {"DoMainAllocateTagNumbers", 1},
                                                           {"DoMainButtonSearchCellarClick", 1}};
    EXPECT_EQ(reached, expected);
}

// The maker's addresses are settings, empty by default: their commands say so and open nothing.
TEST_F(TMainFormTest, CommandsWithoutTheMakersAddressesSaySoAndOpenNothing)
{
    platform::RecordingOpener opener;
    // Put in place before the window is built, so anything opened during creation would be
    // recorded as well.
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    create();
    // Cleared after creation, so the commands meet empty addresses whatever the start put there.
    IniState().IniMakerWebAddress.clear();
    IniState().IniSupportMailAddress.clear();
    const struct {
        const char *control;
        const char *told;
    } cases[] = {
        {"WatchtheVideo", "\"Watch The Video\" is unavailable: no address is configured"},
        {"SpeedButtonBroskWww", "\"The maker's web site\" is unavailable: no address is configured"},
        {"SpeedButtonEmail", "\"Send an email\" is unavailable: no address is configured"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        // Emptied for each case, so the message of the command before cannot satisfy the check.
        MainState().PendingStatusText.clear();
        // The first case is a menu item and the other two are buttons. Asking for an action
        // returns null for a button, and the click goes to the other branch.
        if (auto *action = child<QAction>(QLatin1String(c.control)))
            action->trigger();
        else
            child<QAbstractButton>(QLatin1String(c.control))->click();
        EXPECT_EQ(MainState().PendingStatusText, QString::fromUtf8(c.told));
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The menu's update check arms the timer's check, which then runs at once.
TEST_F(TMainFormTest, CheckForUpdatedVersionArmsTheCheck)
{
    create();
    IniState().IniMakerWebAddress = QStringLiteral("https://maker.example");
    WebCheckIfUpdateToday(); // the start's due test: checked today, so nothing waits
    // Set to zero just before the command, so the 5 seen afterwards can only come from the
    // command.
    MainTimerState().TimerUpdateCheckCountdown = 0;
    child<QAction>("Checkwebforversionupdates")->trigger();
    EXPECT_EQ(MainTimerState().TimerUpdateCheckCountdown, 5);
    // The check is marked as asked for by the user and not as the regular one.
    EXPECT_TRUE(WebUpdateState().manual);
    EXPECT_FALSE(WebUpdateState().periodic);
}

// The barcode commands open the scan dialog in the mode of their page and of "Speed Barcode".
TEST_F(TMainFormTest, TheBarcodeCommandsOpenTheScanDialogInTheirMode)
{
    // On the Cellar page an empty "Speed Barcode" opens mode {1, 0} and is then stored as "Tag",
    // while "Barcode" opens {0, 0} and stays. On the other two pages the mode is {0, 1} and the
    // setting is untouched. CellarBarcodeButton stands apart: it opens {1, 0} even with "Barcode"
    // set.
    const struct {
        const char *control;
        int page;
        const char *speedBarcode;
        TScanOpenModel mode;
        const char *speedBarcodeAfter;
    } cases[] = {
        {"BarcodeWizard", kPageAddWine, "", {0, 1}, ""},
        {"SpeedButtonBarcode", kPageSearch, "Barcode", {0, 1}, "Barcode"},
        {"SpeedButtonBarcode", kPageCellar, "", {1, 0}, "Tag"},
        {"SpeedButtonBarcode", kPageCellar, "Barcode", {0, 0}, "Barcode"},
        {"CellarBarcodeImage", kPageCellar, "", {1, 0}, "Tag"},
        {"CellarBarcodeImage", kPageCellar, "Barcode", {0, 0}, "Barcode"},
        {"CellarBarcodeButton", kPageCellar, "Barcode", {1, 0}, "Barcode"},
        {"AddWineBarcodeImage", kPageAddWine, "Tag", {0, 1}, "Tag"},
    };
    create();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " on page " + std::to_string(c.page) + " with \"" + c.speedBarcode +
                     "\"");
        // The page must be current before the command is triggered, because the mode depends on
        // it; the same SpeedButtonBarcode gives {0, 1} on the Search page and {1, 0} or {0, 0} on
        // the Cellar page.
        MainSetCurrentPageIndex(c.page);
        IniProgram().SpeedBarcode = QString::fromLatin1(c.speedBarcode);
        MainState().PendingStatusText.clear();
        // One window serves all the cases, so earlier requests are dropped and the count of one
        // below belongs to this case.
        dialogs.clear();
        QObject *item = child(QLatin1String(c.control));
        // The commands sit on three kinds of control: menu actions and buttons can be triggered
        // directly, while a picture needs a mouse event.
        if (auto *action = qobject_cast<QAction *>(item)) {
            action->trigger();
        } else if (auto *button = qobject_cast<QAbstractButton *>(item)) {
            // Not every button is enabled on every page, and a disabled one would ignore the
            // click.
            button->setEnabled(true);
            button->click();
        } else {
            auto *picture = qobject_cast<QWidget *>(item);
            ASSERT_NE(picture, nullptr);
            // The release alone is enough to count as a click on a picture. No button is held any
            // more at that point, hence NoButton as the state.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), picture->mapToGlobal(QPointF(1, 1)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(picture, &release);
        }
        ASSERT_EQ(dialogs.asked().size(), 1);
        // Reads the data handed to the dialog, which holds the mode. Null would mean that no such
        // data was passed.
        const TScanOpenModel *mode = platform::FormPayload(kScanForm, dialogs.asked().first());
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(*mode, c.mode);
        EXPECT_EQ(IniProgram().SpeedBarcode, QString::fromLatin1(c.speedBarcodeAfter));
    }
}

TEST_F(TMainFormTest, ResizingAColumnOfAMainGridKeepsItsWidthInTheSettings)
{
    create();
    auto *cellar = child<platform::TStringGrid>("StringGridCellarWines");
    auto *addWine = child<platform::TStringGrid>("StringGridAddWineWines");
    EXPECT_EQ(cellar->Buffer().ColumnCount(), 5);
    EXPECT_EQ(cellar->Buffer().RowCount(), 2);
    EXPECT_EQ(cellar->Buffer().ColWidth(0), 68);
    // Emptied after creation, so whatever is stored below comes from the resizing.
    IniCellar().ColumnWidths.clear();
    IniReference().ColumnWidths.clear();
    // Resizing a section from code raises the same signal as dragging its edge.
    cellar->horizontalHeader()->resizeSection(2, 140);
    // The cellar grid stores the widths of all five columns, the unchanged ones at their 68.
    EXPECT_EQ(IniCellar().ColumnWidths, (QStringList{"68", "68", "140", "68", "68"}));
    addWine->horizontalHeader()->resizeSection(1, 90);
    // The other list grows only as far as the resized column: column 1 gives two entries, and
    // column 0, which has no stored width, stays blank.
    EXPECT_EQ(IniReference().ColumnWidths, (QStringList{"", "90"}));
    // The settings outlive the form, so the widths are removed again for the tests that follow.
    IniCellar().ColumnWidths.clear();
    IniReference().ColumnWidths.clear();
}

} // namespace

TEST_F(TMainFormTest, MousePositionsAreTruncatedAndTheGridsLookOnePixelFurther)
{
    create();
    std::vector<std::tuple<QString, int, int>> reached;
    DoMainSetOperationObserver(
        [&](const QString &operation, const TMainEvent &event) { reached.emplace_back(operation, event.x, event.y); });
    // Sends a press and a release at the same spot, since some controls act on the one and some on
    // the other. The position is given in the target's own coordinates.
    auto press = [](QWidget *target, QPointF at) {
        QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    };
    // Mouse events of a grid arrive at its viewport, not at the grid widget, so they must be sent
    // there.
    press(child<platform::TStringGrid>("StringGridCellarWines")->viewport(), QPointF(10.7, 20.2));
    press(child<QWidget>("CellarLabelImage"), QPointF(10.7, 20.2));
    press(child<QWidget>("sCellarOption3Label"), QPointF(2.5, 2.5));
    // The fraction is cut off, not rounded: 10.7 becomes 10 and 2.5 becomes 2. The grid then adds
    // one to each, so 10.7 and 20.2 arrive as 11 and 21. One entry per control also shows that the
    // press and release together run a single operation.
    const std::vector<std::tuple<QString, int, int>> expected = {{"DoMainStringGridCellarWinesMouseDown", 11, 21},
                                                                 {"DoMainCellarLabelImageMouseDown", 10, 20},
                                                                 {"DoMainsCellarOption3LabelClick", 2, 2}};
    EXPECT_EQ(reached, expected);
}

TEST_F(TMainFormTest, TheSearchPageIsCrossedWithTabInItsDesignedOrder)
{
    create();
    QStringList order;
    QWidget *at = child<QWidget>("SearchFor");
    // The expected order is not the order of the names: the all-fields button comes after the two
    // country searches.
    const QStringList searchPage = {"SearchFor",
                                    "ButtonSearchCellar",
                                    "ButtonSearchCountry",
                                    "ButtonSearchAllCountries",
                                    "ButtonSearchCellarAll",
                                    "ButtonSearchSelectCountry"};
    // The focus chain holds every widget of the window, including those Tab passes over, so only
    // the names of this page are kept. The chain is a ring without an end, hence the limit of 200
    // steps in case a name is not met.
    for (int step = 0; step < 200 && order.size() < searchPage.size(); step++, at = at->nextInFocusChain())
        if (searchPage.contains(at->objectName())) order << at->objectName();
    EXPECT_EQ(order, searchPage);
}

TEST_F(TMainFormTest, TheWebSearchSiteFallsBackToGoogleAndThenToTheFirstSite)
{
    // A site is a name and an address joined by a comma, and only the name shows in the combo. The
    // first text is the setting before creation, the second what the combo shows, the third the
    // setting afterwards. In the last case the two part: the combo shows "Bing", but "Nowhere"
    // stays stored.
    struct Case {
        const char *name;
        QStringList sites;
        QString setting;
        QString shown;
        QString stored;
    } cases[] = {
        {"a listed site stays", {"Bing,https://b.example", "Google,https://g.example"}, "Bing", "Bing", "Bing"},
        {"an unknown site becomes Google",
         {"Bing,https://b.example", "Google,https://g.example"},
         "Nowhere",
         "Google",
         "Google"},
        {"without Google the first site shows",
         {"Bing,https://b.example", "Ask,https://a.example"},
         "Nowhere",
         "Bing",
         "Nowhere"},
    };
    for (const Case &c : cases) {
        // Both settings are read while the window is built, so they have to be in place before
        // create.
        IniState().IniSearchWwwList = c.sites;
        IniProgram().WwwSearch = c.setting;
        create();
        EXPECT_EQ(child<QComboBox>("SearchWWWCombo")->currentText(), c.shown) << c.name;
        EXPECT_EQ(IniProgram().WwwSearch, c.stored) << c.name;
        // Removes the old window first. create builds the new form before it releases the one it
        // replaces, so without this two main windows would exist for a moment.
        form.reset();
    }
    // Leaves the shared settings empty for later tests.
    IniState().IniSearchWwwList.clear();
    IniProgram().WwwSearch.clear();
}

TEST(TMainFormPictureTest, TheCellarPictureTakesADropOnlyWhileAStoredWineIsShown)
{
    // The record number decides: 0 stands for no stored wine. The function is static and reads
    // only global state, so no window is built here.
    MainState().MainCellarPageRecord.wID = 0;
    EXPECT_FALSE(TMainForm::PictureAcceptsDrop(QStringLiteral("CellarLabelImageDragOver")));
    // The add-wine picture takes a drop even while the cellar record is empty.
    EXPECT_TRUE(TMainForm::PictureAcceptsDrop(QStringLiteral("AddWineLabelImageDragOver")));
    MainState().MainCellarPageRecord.wID = 7;
    EXPECT_TRUE(TMainForm::PictureAcceptsDrop(QStringLiteral("CellarLabelImageDragOver")));
    // Put back to no wine, because there is no fixture here to reset the global record.
    MainState().MainCellarPageRecord.wID = 0;
}

TEST(TMainFormArrayDSTest, TheFormAnswersOnlyItsTwoNamesWithTheRecordNumber)
{
    // The two names are matched differently: "ELEMENT" in any case, "QRLabel0" only as written.
    // Record 3 gives "Rec:3" for the first and "QR:3" for the second.
    struct Case {
        const char *name;
        const char *expected;
    } cases[] = {
        {"ELEMENT", "Rec:3"}, {"element", "Rec:3"}, {"QRLabel0", "QR:3"}, {"QRLabel1", "kept"}, {"qrlabel0", "kept"}};
    for (const Case &c : cases) {
        // A start value that no answer can equal, so a name the form does not know is seen to
        // leave the value as it was.
        QString value = QStringLiteral("kept");
        TMainForm::ArrayDSGetValue(QString::fromLatin1(c.name), 3, value);
        EXPECT_EQ(value, QString::fromLatin1(c.expected)) << c.name;
    }
    EXPECT_EQ(TMainForm::ArrayDSFields().size(), 25);
    EXPECT_EQ(TMainForm::ArrayDSFields().last(), QStringLiteral("QRBarcode2"));
}

// Every menu item, tool button and page button of the window is bound to a click, and every click the form
// binds (on labels and pictures too) reaches an operation of the table: a new binding without its module
// fails here.
TEST_F(TMainFormTest, EveryBindingOfTheFormReachesARegisteredOperation)
{
    // Buttons with no click of their own: the country button opens its list, and the winery browser's
    // buttons sit on the hidden notes tabs (web pages open in the user's browser).
    const std::set<QString> noClick = {
        "sAddWineCountry",          "CellarWineryBrowserHome",  "CellarWineryBrowserLeft",  "CellarWineryBrowserRight",
        "AddwineWineryBrowserHome", "AddwineWineryBrowserLeft", "AddwineWineryBrowserRight"};

    create();
    // Filled from the click bindings first, then used to look up each item found in the window.
    // The two loops thus check both directions: from binding to control and from control to
    // binding.
    std::map<QString, std::vector<QString>> operationsOf;
    for (const TMainForm::TBinding &binding : TMainForm::Bindings()) {
        if (binding.event != TMainForm::TEvent::Click) continue;
        // A binding without an operation of its own uses its handler's name with "DoMain" in
        // front, so a handler FileExit would look for DoMainFileExit.
        const QString operation = binding.operation.isEmpty() ? "DoMain" + binding.handler : binding.operation;
        operationsOf[binding.control].push_back(operation);
        EXPECT_NE(child(binding.control), nullptr) << "no control " << binding.control.toStdString();
        EXPECT_TRUE(DoMainHasOperation(operation))
            << binding.control.toStdString() << " -> " << operation.toStdString() << " is not registered";
    }

    // Gathers what a user can click. Separators, entries that only open a submenu and unnamed
    // objects are left out, as are the buttons Qt makes itself, known by the "qt_" prefix or by a
    // tab bar as their parent.
    QList<QObject *> items;
    for (QMenu *menu : form->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->menu() == nullptr && !action->objectName().isEmpty()) items << action;
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (!button->objectName().isEmpty() && !button->objectName().startsWith("qt_") &&
            !qobject_cast<QTabBar *>(button->parent()) && !noClick.count(button->objectName()))
            items << button;
    // Guards against an empty search: if the filters above let almost nothing through, the loop
    // below would pass without checking much.
    ASSERT_GT(items.size(), 150);
    for (QObject *item : items)
        EXPECT_TRUE(operationsOf.count(item->objectName())) << "no click bound: " << item->objectName().toStdString();
    // Keeps the list of exceptions current: a button on it that gains a click fails here until its
    // name is taken off.
    for (const QString &name : noClick)
        EXPECT_FALSE(operationsOf.count(name)) << name.toStdString() << " is bound: take it off the list";
}

// A click that reaches no operation is a fault of the program: it is traced with the operation and the
// control, and the user is told nothing.
TEST_F(TMainFormTest, AClickWithoutAnOperationIsTracedAndTellsTheUserNothing)
{
    create();
    TMainEvent event;
    // The sender is what supplies the control's name in the trace line.
    event.sender = child("BarcodeWizard");
    // Marks the event as a user's command, the kind for which a message might have been expected.
    event.command = true;
    DoMainRun(QStringLiteral("DoMainAnOperationWithoutABody"), event);
    EXPECT_TRUE(MainState().PendingStatusText.isEmpty()) << MainState().PendingStatusText.toStdString();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(
        trace.contains(QStringLiteral("DoMainRun: no operation DoMainAnOperationWithoutABody for BarcodeWizard")))
        << trace.text().toStdString();
}

namespace
{

// The window shown and active offscreen, so that keys reach its shortcuts as typed keys do.
class TMainFormShownTest : public TMainFormTest
{
protected:
    // The observer is set last, so the operations run by creation and activation are not recorded.
    // A test that needs the window must call this first, as SetUp does not build it.
    void show()
    {
        create();
        form->show();
        form->activateWindow();
        // Only an active window can give a widget the keyboard focus, which both focus and press
        // depend on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        DoMainSetOperationObserver([this](const QString &operation, const TMainEvent &) { reached << operation; });
    }
    void focus(QWidget *widget)
    {
        widget->setFocus();
        // A widget that is hidden or disabled does not take the focus, and the key would then go
        // to another one; the check reports that here.
        ASSERT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
    }
    // Forgets earlier operations and sends the key to whichever widget has the focus, so reached
    // holds only what this key caused. Call focus first.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        reached.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // The mouse itself does not move; the event is delivered straight to the widget, so the result
    // does not depend on where the pointer is.
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

    platform::RecordingOpener opener;
    // An address that a command opens is recorded here and does not reach a browser. TearDown
    // drops the form before these members are destroyed.
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    QStringList reached;
};

// The standard keys reach the window's commands; a text field with the focus keeps its own editing keys.
TEST_F(TMainFormShownTest, TheStandardKeysReachTheirCommandsAndLeaveTextFieldsTheirOwn)
{
    show();
    // The grid can take the focus only while its page is the current one.
    MainSelectPage(child<QWidget>("TabSheetCellar"), false);
    auto *grid = child<QWidget>("StringGridCellarWines");
    // The button is disabled after creation, and Ctrl+Z runs its command only while it is enabled.
    child<QAbstractButton>("SpeedButtonUndo")->setEnabled(true);

    struct Row {
        const char *key;
        int code;
        Qt::KeyboardModifiers modifiers;
        const char *operation;
    } rows[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier, "DoMainHelpContents"},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "DoMainEditUndo"},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, "DoMainFilePrint"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "DoMainMenuCellarDeleteRecordClick"},
    };
    for (const Row &row : rows) {
        // Done for each row, since the command before may have moved the focus elsewhere.
        focus(grid);
        press(row.code, row.modifiers);
        // Looks for the operation among those recorded, because a command can set off further
        // ones.
        EXPECT_TRUE(reached.contains(QLatin1String(row.operation)))
            << row.key << ": " << reached.join(' ').toStdString();
    }

    // Undo follows its button: nothing to undo, nothing run.
    child<QAbstractButton>("SpeedButtonUndo")->setEnabled(false);
    focus(grid);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(reached.contains(QStringLiteral("DoMainEditUndo")));

    // In a text box Delete deletes a letter and Ctrl+Z undoes the typing; no command runs.
    child<QAbstractButton>("SpeedButtonUndo")->setEnabled(true);
    auto *search = child<QLineEdit>("sFieldCellarSearch");
    focus(search);
    // Typed key by key, which gives the box an undo history of its own.
    QTest::keyClicks(search, QStringLiteral("Shiraz"));
    // With the cursor at the end Delete would have nothing to remove; at the start it takes the
    // "S".
    search->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(search->text(), QStringLiteral("hiraz"));
    EXPECT_FALSE(reached.contains(QStringLiteral("DoMainMenuCellarDeleteRecordClick")));
    // Undoes just the last edit, the deleted letter, so the whole word is back and the box has
    // used the key itself.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(search->text(), QStringLiteral("Shiraz"));
    EXPECT_FALSE(reached.contains(QStringLiteral("DoMainEditUndo")));

    // A box with no typing of its own to undo (one the program filled) leaves Ctrl+Z to the window's undo.
    auto *bottles = child<QLineEdit>("sCellarBottles");
    // setText clears the undo history of a line edit, so the box has nothing of its own to undo
    // although it holds a text.
    bottles->setText(QStringLiteral("5"));
    focus(bottles);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(reached.contains(QStringLiteral("DoMainEditUndo"))) << reached.join(' ').toStdString();
}

// Every control the window gives a hint shows it when the mouse rests on it, whole and in the window.
TEST_F(TMainFormShownTest, EveryControlWithAHintShowsItsCalloutOnHover)
{
    show();
    int shownHints = 0;
    for (const char *page : {"TabSheetSearch", "TabSheetCellar", "TabSheetAddWine"}) {
        // A control on another page is not visible and would be skipped, so each page is brought
        // to the front in turn.
        MainSelectPage(child<QWidget>(QLatin1String(page)), false);
        for (QWidget *control : form->findChildren<QWidget *>()) {
            const QString hint = HintText(control);
            // Radio buttons are left out of this check even when they have a hint.
            if (hint.isEmpty() || !control->isVisible() || qobject_cast<QRadioButton *>(control)) continue;
            enter(control);
            // Entering the control only starts the timer. The test then runs the timer's step
            // itself, so it does not have to wait for the delay.
            ASSERT_TRUE(HintTimer()->isActive()) << control->objectName().toStdString();
            HintTimerTick();
            EXPECT_TRUE(HintCallout()->isVisible()) << control->objectName().toStdString();
            EXPECT_EQ(HintCalloutLabel()->text(), hint) << control->objectName().toStdString();
            // A widget can count as visible and still lie wholly outside its parent; the visible
            // region is empty in that case.
            EXPECT_FALSE(HintCallout()->visibleRegion().isEmpty())
                << control->objectName().toStdString() << ": the callout is cut away";
            // Ends the hover before the next control is entered, so one callout is not taken for
            // another's.
            leave(control);
            ++shownHints;
        }
    }
    // Shows that the loop really met controls with hints. One that is visible on several pages is
    // counted once for each.
    EXPECT_GT(shownHints, 40);

    auto *graph = child<QWidget>("SpeedButtonGraph");
    enter(graph);
    HintTimerTick();
    EXPECT_EQ(HintCalloutLabel()->text(), QStringLiteral("Graph of wines in your cellar"));
    // The callout and the button have different parents, so both are converted to the form's
    // coordinates before they are compared.
    const QRect shown(HintCallout()->mapTo(form.get(), QPoint(0, 0)), HintCallout()->size());
    // The gap is 6 pixels: for a button 30 high the callout begins 36 below the button's top edge.
    EXPECT_EQ(shown.top(), graph->mapTo(form.get(), QPoint(0, graph->height() + 6)).y()) << "just below the button";
    EXPECT_TRUE(form->rect().contains(shown));
}

} // namespace
