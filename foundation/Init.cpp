#include "foundation/Init.h"

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "store/IOCellarFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

int StartYear = 0;
qint8 StartYearShort = 0;
double DecimalYear = 0.0;
QString TodayText;
bool NewVersionInstalled = false;
QChar RackFreePlaceChar = QLatin1Char('o');
QChar RackFreePlaceCharUpper = QLatin1Char('O');
bool ThumbLargeLogo = false;
QStringList ThumbPicturePaths;
double ReportPixelsPerMillimetre = 0.0;

namespace
{

const QString kCrLf = QStringLiteral("\r\n");
const QString kClipboardCellar = QStringLiteral("Wine Clipboard.clr");
constexpr double kMillimetresPerInch = 25.4;

const char *const kPictureFiles[] = {"200x250wait.png", "200x250blank.png", "200x250upload.png",
                                     "200xZurodoz.png", "Zurodoz.png",      "VZurodoz.png"};

QString withoutTrailingSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

void createProgramLists()
{
    InitResetFieldNames();
    InitResetCountries();
    for (QStringList *list :
         {&IniCellar.UserFieldCaptions, &IniCellar.UserFieldDefaults, &IniProgram.ShowFields, &IniCellar.Columns,
          &IniCellar.ColumnWidths, &IniReference.AddWineColumns, &IniReference.ColumnWidths, &IniProgram.SortBy,
          &IniProgram.ReSortBy, &IniProgram.RuleTable, &IniProgram.ReportTemplates, &IniProgram.RecentCellars,
          &IniProgram.CustomSearchFieldNames, &IniSearchWwwList, &ThumbPicturePaths})
        StrListCreate(*list);
}

void writeTraceHeader()
{
    const QString rule(40, QLatin1Char('='));
    LogTrace(QString());
    LogTrace(rule);
    LogTrace(QStringLiteral("=========== Program Started ============"));
    LogTrace(rule);
    LogTrace(QString());
    LogTrace(QStringLiteral("Date      = ") + QLocale::system().toString(platform::Today(), QLocale::ShortFormat));
    LogTrace(QStringLiteral("Run folder= ") + UtilRunFolder());
    LogTrace(QStringLiteral("Program   = ") + UtilProgramFileName());
    LogTrace(QStringLiteral("Build     = ") + QString::fromLatin1(kProgramBuild));
    LogTrace(QStringLiteral("Memory    = ") + QString::number(UtilPhysicalMemory() / 1048576) + QStringLiteral(" Mb"));
    LogTrace(QStringLiteral("User Name = ") + UtilUserName());
}

// A configuration file left in the Ref folder by an older installation moves to the Config folder.
void moveLegacyConfiguration()
{
    const QString old = UtilFolders().RefDir + QStringLiteral("Brosk.ini");
    if (IniFileExists || !QFile::exists(old)) return;
    LogTrace(QStringLiteral("Init: Copy ") + old + QStringLiteral(" to ") + IniConfigPath);
    if (!IOCellarCopyFile(old, IniConfigPath, false).isEmpty()) {
        // The file holds the web account password: only its user may read it.
        QFile::setPermissions(IniConfigPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(old);
        LogTrace(QStringLiteral("Init: ") + old + QStringLiteral(" deleted "));
    }
    IniFileExists = QFile::exists(IniConfigPath);
}

void firstRun()
{
    NewVersionInstalled = false;
    IniReference.Run = 0;
    LogTraceAndFlush(QStringLiteral(">Init: 1st run after installation"));
    IniFirstRun = true;
    LogTrace(QStringLiteral("IniInitialiseVariables: save ") + IniConfigPath);
    IniReadWriteIniFile(QString(), IniConfigPath);
    IniReference.Country = QStringLiteral("USA");
}

// The clipboard cellar never survives a start, neither in the Cellars folder nor beside the last cellar.
void deleteClipboardCellar()
{
    const QString cellars = UtilFolders().DataDir;
    IOCellarDeleteCellarFiles(cellars + kClipboardCellar);
    // A name without a folder has none to clean: its "." would be the process's working directory.
    const QString &last = IniCellar.Cellar;
    const QString lastFolder = last.contains(QLatin1Char('/')) ? QFileInfo(last).path() : QString();
    if (!lastFolder.isEmpty() &&
        !platform::SameTextAscii(withoutTrailingSlash(lastFolder), withoutTrailingSlash(cellars)))
        IOCellarDeleteCellarFiles(lastFolder + QLatin1Char('/') + kClipboardCellar);
}

} // namespace

QString InitProgramVersion()
{
    return QString::fromLatin1(kProgramVersion);
}

void InitStartDate()
{
    const QDate today = platform::Today();
    StartYear = today.year();
    // January counts as a small part of a month so that the decimal year never equals the year alone.
    const double monthPart = today.month() == 1 ? 0.01 : double(today.month() - 1);
    DecimalYear = monthPart / 12.0 + StartYear;
    StartYearShort = IOCellarYearToShortInt(StartYear);
    TodayText = StrDate(today);
}

void InitStartUp()
{
    ThumbLargeLogo = true;
    InitStartDate();
    LogTraceAndFlush(QStringLiteral("Date Read - ") + TodayText);
    IniFirstRun = false;
    IniBusy = false;
    createProgramLists();
    RackFreePlaceChar = QLatin1Char('o');
    RackFreePlaceCharUpper = QLatin1Char('O');
    LogTrace(QStringLiteral("Init Variables"));
    IniInitialiseVariables();
    const QString webErrorLog = UtilFolders().LogDir + QStringLiteral("BroskWebError.Log");
    if (QFile::exists(webErrorLog)) QFile::remove(webErrorLog);
    LogTrace(QStringLiteral("Init Init done"));
}

void IniInitialiseVariables()
{
    QString download = UtilDataDownloadAddress();
    download.replace(QLatin1String("[year]"), QLatin1String("2021"));
    download.replace(QLatin1String("[mid]"), QLatin1String("-mid"));
    UtilSetDataDownloadAddress(download);

    IniProgram.AccessPassword.clear();
    IniEnteredPassword.clear();
    IniProgram.CellarColor = 0;
    IniProgram.AlternateCellarColor = 0;
    IniProgram.ReferenceColor = 0;
    InitExchangeRate = 1.0;

    CellarRecordBuildBlanks();
    InitStartDate();

    UtilSetRunFolder();
    LogTraceAndFlush(QStringLiteral("Run Dir = ") + UtilRunFolder() + kCrLf + kCrLf + QStringLiteral("App Name = ") +
                     UtilProgramFileName());
    UtilSetDefaultFolders();
    LogTraceAndFlush(QStringLiteral("UtilSetDefaultFolders done"));

    const QString oldLog = UtilFolders().LogDir + QStringLiteral("Brosk.log");
    LogTraceAndFlush(QStringLiteral("IniInitialiseVariables: Delete Old Logfile ") + oldLog);
    if (QFile::exists(oldLog)) QFile::remove(oldLog);
    writeTraceHeader();

    IniConfigPath = UtilFolders().ConfigDir + QStringLiteral("Brosk.ini");
    IniFileExists = QFile::exists(IniConfigPath);
    const QString existsText = QStringLiteral("Init: ") + IniConfigPath +
                               (IniFileExists ? QStringLiteral(" Exists") : QStringLiteral(" does not exist"));
    LogTrace(existsText);
    LogTraceAndFlush(existsText);
    LogTrace(QStringLiteral("IniInitialiseVariables: Create New Logfile ") + IniConfigPath);
    LogTraceAndFlush(QStringLiteral("Init: Create New Logfile "));
    moveLegacyConfiguration();

    LogTrace(QStringLiteral("Init: IniInitRegVariables"));
    IniInitRegVariables();
    LogTrace(QStringLiteral("Cellar Record Size=") + QString::number(sizeof(TCellar)));
    LogTrace(QStringLiteral(">Init: Read INI"));
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    LogTrace(QStringLiteral("<Init: Read INI"));

    const QString searchWww = InitRefFiles.SearchWww;
    LogTrace(QStringLiteral("IniInitialiseVariables: SearchWWW ") + searchWww);
    if (QFile::exists(searchWww)) {
        QString header;
        StrListLoadFromFile(searchWww, header, IniSearchWwwList);
        LogTrace(QStringLiteral("Init: Loaded ") + searchWww);
    }

    NewVersionInstalled = platform::Trim(IniProgram.Version) != platform::Trim(QString::fromLatin1(kProgramVersion)) ||
                          platform::Trim(IniProgram.Build) != platform::Trim(QString::fromLatin1(kProgramBuild));

    LogTrace(QStringLiteral("IniInitialiseVariables: IniReadReseller "));
    IniReadReseller();
    LogTrace(QStringLiteral("Init: Reseller Read"));

    if (IniProgram.CreateSampleCellar == QLatin1String("Y")) firstRun();

    LogTraceAndFlush(QStringLiteral("Init: ") + IniReference.Country);
    LogTrace(QStringLiteral("IniInitialiseVariables: RefInitData "));
    RefInitData(IniReference.Country);
    InitBuildFieldNames();
    IniFileExists = QFile::exists(IniConfigPath);
    LogTraceAndFlush(QString());

    deleteClipboardCellar();

    ThumbPicturePaths.clear();
    for (const char *file : kPictureFiles)
        ThumbPicturePaths << UtilFolders().ImgDir + QString::fromLatin1(file).toLower();
    ReportPixelsPerMillimetre = UtilPixelsPerInch() / kMillimetresPerInch;
    LogTraceAndFlush(QStringLiteral("<Init: IniInitialiseVariables"));
}

void InitShutDown()
{
    InitResetFieldNames();
    InitResetCountries();
    IniSearchWwwList.clear();
    ThumbPicturePaths.clear();
}
