#include "mainwindow/MainSampleCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Random.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/SampleCellar.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

Ui::TMainForm *controls()
{
    return MainForm() != nullptr ? &MainForm()->Controls() : nullptr;
}

void requestRelayout()
{
    MainTimerState().TimerRelayoutCountdown = 2;
    if (MainForm() != nullptr) MainForm()->RunHandler(QStringLiteral("PanelAddWineDetailsResize"));
}

void runOperation(const char *name)
{
    TMainEvent none;
    DoMainRun(QString::fromLatin1(name), none);
}

// The Add Wine page while the builder works: the page in front, each wine's text and names on it.
const TSampleCellarNeighbours &pageNeighbours()
{
    static const TSampleCellarNeighbours neighbours{
        [] {
            Ui::TMainForm *c = controls();
            if (c != nullptr && MainCurrentPageIndex() != kPageAddWine) MainSelectPage(c->TabSheetAddWine, false);
        },
        [](const TCellar &record, const QString &notes) {
            Ui::TMainForm *c = controls();
            if (c != nullptr) MemoSetText(c->AddWineNotes1, notes);
            const TWineStrings &names = record.WineData.Text;
            const std::pair<TIdentityField, const QString *> fields[] = {{TIdentityField::Winery, &names.sWinery},
                                                                         {TIdentityField::Label, &names.sLabel},
                                                                         {TIdentityField::Variety, &names.sVariety},
                                                                         {TIdentityField::Region, &names.sRegion}};
            for (const auto &[which, text] : fields)
                if (TField *f = MainAddWineIdentityField(which)) f->SetText(StrDecodeIfAny(*text));
        },
        [](int position) { MainProgressBarStep(kSampleProgressId, position, false); },
    };
    return neighbours;
}

void buildSampleCellar(const QString &file, const QString &rememberedCountry)
{
    TIniProgram &p = IniProgram();
    platform::RandSeed(kSampleSeed);
    Createcellar(file);
    MainUpdateStatus(QStringLiteral("Please wait...Creating a sample cellar"));
    LogTrace(QStringLiteral(">Ini: Create sample"));
    MainProgressBarInit(kSampleProgressId, 1, kSampleWineCount, QStringLiteral("Creating Sample Cellar"), QString(),
                        true);
    const QString rackName = p.RackAllocationName;
    const QString rackAllocation = p.RackAllocation;
    p.RackAllocationName = QLatin1String(kSampleRackName);
    p.RackAllocation = QStringLiteral("YLeft");
    {
        TSampleCellarSeam::Scoped page(&pageNeighbours());
        TSampleState state;
        SampleAddAllWines(state);
    }
    p.RackAllocation = QStringLiteral("NBottom");
    LogTrace(QStringLiteral("<Ini: Create sample"));
    IOCellarClose();
    MainProgressBarEnd(kSampleProgressId, true);
    p.RackAllocationName = rackName;
    p.RackAllocation = rackAllocation;
    RefInitData(rememberedCountry);
    MainUpdateReopenMenu(file);
    ConfirmMsgText(QStringLiteral("Sample Cellar created."));
}

// The new user starts with the sample cellar open and its wines in the cellar grid.
void showSampleCellar(const QString &file)
{
    if (!CellarUserOpenCellar(file)) return;
    IniCellar().Cellar = file;
    BgndDisplayTask(kPageCellar);
}

void createSampleCellar()
{
    TIniProgram &p = IniProgram();
    requestRelayout();
    MainState().MainSoundsEnabled = false;
    MainUpdateStatus(QString());
    ConfirmMsgText(
        QStringLiteral("Please press OK to create a Sample Cellar\r\n\r\n(this will only take a short while)"));
    p.AccessPassword.clear();

    Ui::TMainForm *c = controls();
    const QString countryChoice = c != nullptr ? ObjText(c->sAddWineCountry, QStringLiteral("~")) : QString();
    const QString rememberedCountry = IniReference().Country;
    if (c != nullptr) ObjText(c->sAddWineCountry, QString());

    UndoClear();
    IOCellarClose();
    MainState().MainAddWinePageRecord = BlankCellarRecord();
    MainDisplayAddWinePageRecord();

    const QString file = SampleCellarFileName();
    const bool oldGone = SampleDeleteCellarFiles();
    WaitCursorBegin();
    if (oldGone)
        buildSampleCellar(file, rememberedCountry);
    else
        LogTrace(QStringLiteral("Ini: cannot delete ") + file);

    InitRefCountryDefault();
    if (c != nullptr) ObjText(c->sAddWineCountry, countryChoice);
    WaitCursorEnd();

    p.CreateSampleCellar = QStringLiteral("N");
    InitState().NewVersionInstalled = false;
    MainWaitCursorOn();
    IOCellarFlushPendingRecord();
    p.AutosizeAddwineColumns = QStringLiteral("Y");
    p.AutosizeCellarColumns = QStringLiteral("Y");
    runOperation("DoMainMenuCellarDefaultColumnsClick");
    MainState().MainSoundsEnabled = true;
    runOperation("MainFillCellarFilterDropDowns");
    MainShowHelpTopic(QStringLiteral("Getting Started\\Getting Started"));
    MainWaitCursorOff();
    if (oldGone) showSampleCellar(file);
}

} // namespace

void IniCreateSampleCellar()
{
    if (IniProgram().CreateSampleCellar == QLatin1String("Y")) createSampleCellar();
    if (IniState().IniFirstRun) {
        LogTrace(QStringLiteral(">Init: Init Reg"));
        LogTraceAndFlush(QStringLiteral("Ini BeginWaitCursor"));
        MainWaitCursorOn();
        IniReadWriteIniFile(QString(), IniState().IniConfigPath);
        requestRelayout();
        LogTrace(QStringLiteral("Ini Goto SearchPage"));
        if (Ui::TMainForm *c = controls()) MainSelectPage(c->TabSheetSearch, false);
        LogTrace(QStringLiteral("<Init: Init Reg"));
        IniState().IniFirstRun = false;
    }
    LogTrace(QStringLiteral("Ini EndWaitCursor"));
    WaitCursorReset();
}

void MainRecreateSampleCellar()
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniCreateSampleCellar();
    if (DoMainHasOperation(QStringLiteral("DoMainButtonSearchClearClick")))
        runOperation("DoMainButtonSearchClearClick");
    else if (Ui::TMainForm *c = controls())
        MainSelectPage(c->TabSheetSearch, false);
    MainClearCellarPage();
    MainClearAll();
}

void MainSampleCellarOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainMenuHelpSampleCellarClick")] = [](TMainEvent &) { MainRecreateSampleCellar(); };
}
