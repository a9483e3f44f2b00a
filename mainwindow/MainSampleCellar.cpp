#include "mainwindow/MainSampleCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrDate.h"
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
#include "platform/Clock.h"
#include "platform/Random.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/SampleCellar.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace
{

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

void buildSampleCellar(const QString &file, const QString &rememberedCountry, const QString &backup)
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
    ConfirmMsgText(QStringLiteral("Sample Cellar created.") +
                   (backup.isEmpty()
                        ? QString()
                        : QStringLiteral("\r\n\r\nThe wines it replaced are kept in the backup\r\n") + backup));
}

// The new user starts with the sample cellar open and its wines in the cellar grid.
void showSampleCellar(const QString &file)
{
    if (!CellarUserOpenCellar(file)) return;
    IniCellar().Cellar = file;
    BgndDisplayTask(kPageCellar);
}

const QString kCreatePrompt = QStringLiteral("Please press OK to create a Sample Cellar");
const QString kCreateNote = QStringLiteral("(this will only take a short while)");
const QString kTwoLines = QStringLiteral("\r\n\r\n");

bool isOpenCellar(const QString &file)
{
    return IOCellarIsOpen() && QFileInfo(file).absoluteFilePath() == QFileInfo(IOCellarFileName()).absoluteFilePath();
}

// The wines a rebuild replaces: the open cellar's lines when the sample is open (changes not saved yet
// included), else the file's; -1 when the file is there but cannot be read.
int sampleWineCount(const QString &file)
{
    if (isOpenCellar(file)) return std::max<int>(int(IOCellarRecordLines().size()) - 1, 0);
    TCellarFile cellar;
    switch (IOCellarReadCellarFile(file, cellar)) {
    case TCellarFileStatus::Ok:
        return std::max<int>(int(cellar.recordLines.size()) - 1, 0);
    case TCellarFileStatus::Missing:
        return 0;
    default:
        return -1;
    }
}

// A kind of its own, with the time, so that neither the daily backups nor their rotation ever touch it.
QString replacedBackupKind()
{
    const QDateTime now = platform::Now();
    return QLatin1String(kBackupKindSingle) + QLatin1Char(' ') + StrDate(now.date()) + QLatin1Char(' ') +
           now.time().toString(QStringLiteral("HH.mm.ss"));
}

// The backup of the sample's wines before they are replaced, written from the sample cellar opened as
// the open cellar under the name the question gave; false when it could not be made (the store has
// said why).
bool backUpSampleCellar(const QString &file, int wines, const QString &backup)
{
    // A file the store cannot read is kept byte for byte.
    if (wines < 0) return !IOCellarCopyFile(file, backup, true).isEmpty();
    if (!isOpenCellar(file) && !IOCellarAccessOpen(file, BlankCellarRecord(), false)) return false;
    return isOpenCellar(file) && IOCellarSaveCellarFile(backup, true);
}

// Asked before the sample cellar is built over an existing one: OK alone goes ahead, and the wines it
// replaces are first kept in a backup. Information only when nothing is there to lose.
bool agreeToReplaceSampleCellar(const QString &file, bool recreating, QString &backup)
{
    const int wines = sampleWineCount(file);
    if (!recreating && !QFile::exists(file)) {
        ConfirmMsgText(kCreatePrompt + kTwoLines + kCreateNote);
        return true;
    }
    QString question = kCreatePrompt + kTwoLines;
    if (wines != 0) {
        backup = IOCellarBackupFileName(file, replacedBackupKind(), QLatin1String(kBackupJoiner));
        question += (wines > 0 ? QStringLiteral("This replaces the ") + QString::number(wines) +
                                     QStringLiteral(" wines of the Sample Cellar.")
                               : QStringLiteral("This replaces the wines of the Sample Cellar.")) +
                    QStringLiteral("\r\nThey will be kept in the backup\r\n") + backup + kTwoLines;
    }
    if (!ConfirmOK(0, question + kCreateNote)) {
        LogTrace(QStringLiteral("Ini: sample cellar left as it is"));
        return false;
    }
    if (backup.isEmpty() || backUpSampleCellar(file, wines, backup)) return true;
    ConfirmError(QStringLiteral("The Sample Cellar could not be backed up and was left as it is."));
    return false;
}

// False when the user kept the existing sample cellar.
bool createSampleCellar(bool recreating)
{
    TIniProgram &p = IniProgram();
    const QFileInfo existing(SampleCellarFileName());
    if (!recreating && existing.exists()) {
        // A settings file that asks for the sample again (missing, empty or damaged) never costs the wines
        // of the one there: it is kept, and opened when no other cellar is.
        LogTrace(QStringLiteral("Ini: the Sample Cellar exists and is kept: ") + existing.filePath());
        p.CreateSampleCellar = QStringLiteral("N");
        if (!IOCellarIsOpen() && existing.isFile()) showSampleCellar(existing.filePath());
        return false;
    }
    QString backup;
    if (!agreeToReplaceSampleCellar(SampleCellarFileName(), recreating, backup)) {
        p.CreateSampleCellar = QStringLiteral("N");
        return false;
    }
    requestRelayout();
    MainState().MainSoundsEnabled = false;
    MainUpdateStatus(QString());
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
        buildSampleCellar(file, rememberedCountry, backup);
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
    return true;
}

// False when the user kept the existing sample cellar.
bool iniCreateSampleCellar(bool recreating)
{
    bool created = true;
    if (IniProgram().CreateSampleCellar == QLatin1String("Y")) created = createSampleCellar(recreating);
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
    return created;
}

} // namespace

void IniCreateSampleCellar()
{
    iniCreateSampleCellar(false);
}

void MainRecreateSampleCellar()
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    if (!iniCreateSampleCellar(true)) return;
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
