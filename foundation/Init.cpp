/*
 * Takes the program from its start to a usable state and empties some of that state at the end.
 * InitStartUp sets the date and prepares the lists, then hands over to IniInitialiseVariables,
 * which works in a fixed order: folders, trace header, configuration, first-run handling,
 * reference data, field names and picture paths. Later steps use what earlier ones stored in the
 * shared settings, such as the country that selects the reference data, so the steps can't be
 * freely rearranged.
 */
#include "foundation/Init.h"

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

TInitState &InitState()
{
    static platform::TModuleState<TInitState> state("Init");
    return state.get();
}

namespace
{
const QString kClipboardCellarFile = QStringLiteral("Wine Clipboard.clr");
constexpr double kMillimetresPerInch = 25.4;

const char *const kPictureFiles[] = {"200x250wait.png", "200x250blank.png", "200x250upload.png",
                                     "200xZurodoz.png", "Zurodoz.png",      "VZurodoz.png"};

QString folderWithoutTrailingSlash(const QString &path)
{
    QString p = path;
    // The size check keeps the root folder "/" from becoming empty; "/a/b//" becomes "/a/b".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

void createProgramLists()
{
    InitResetFieldNames();
    InitResetCountries();
    // InitStartUp calls this before IniInitialiseVariables, which fills the search sites and the
    // picture paths among these lists.
    for (QStringList *list :
         {&IniCellar().UserFieldCaptions, &IniCellar().UserFieldDefaults, &IniProgram().ShowFields,
          &IniCellar().Columns, &IniCellar().ColumnWidths, &IniReference().AddWineColumns, &IniReference().ColumnWidths,
          &IniProgram().SortBy, &IniProgram().ReSortBy, &IniProgram().RuleTable, &IniProgram().ReportTemplates,
          &IniProgram().RecentCellars, &IniProgram().CustomSearchFieldNames, &IniState().IniSearchWwwList,
          &InitState().ThumbPicturePaths})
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
    // An existing configuration wins: the old file is then neither copied nor deleted.
    if (IniState().IniFileExists || !QFile::exists(old)) return;
    LogTrace(QStringLiteral("Init: Copy ") + old + QStringLiteral(" to ") + IniState().IniConfigPath);
    // An empty result is taken as a failed copy. The old file then stays where it is, so the
    // settings are not lost and a later start can try again.
    if (!IOCellarCopyFile(old, IniState().IniConfigPath, false).isEmpty()) {
        // The file holds the web account password: only its user may read it.
        QFile::setPermissions(IniState().IniConfigPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(old);
        LogTrace(QStringLiteral("Init: ") + old + QStringLiteral(" deleted "));
    }
    // Asked of the disk instead of set to true, so that a failed copy leaves it false.
    IniState().IniFileExists = QFile::exists(IniState().IniConfigPath);
}

void firstRun()
{
    // The version comparison in IniInitialiseVariables has run by now and may have set this; a
    // first run is not to count as an update too.
    InitState().NewVersionInstalled = false;
    IniReference().Run = 0;
    LogTraceAndFlush(QStringLiteral(">Init: 1st run after installation"));
    IniState().IniFirstRun = true;
    LogTrace(QStringLiteral("IniInitialiseVariables: save ") + IniState().IniConfigPath);
    IniReadWriteIniFile(QString(), IniState().IniConfigPath);
    // Set after the write, so that pass does not see it; IniInitialiseVariables next loads the
    // reference data for "USA".
    IniReference().Country = QStringLiteral("USA");
}

// The clipboard cellar with its log and lock file. Its name is proper-cased already, so its companions
// carry its base name as the store names them.
void deleteClipboardFiles(const QString &folder)
{
    // The folder must end in a slash, because the name is joined straight to it.
    const QString base = folder + kClipboardCellarFile.chopped(4); // without ".clr"
    for (const char *ext : {".clr", ".log", ".lok"})
        FileDeleteIfExists(base + QLatin1String(ext));
}

// The clipboard cellar never survives a start, neither in the Cellars folder nor beside the last cellar.
void deleteClipboardCellar()
{
    const QString cellars = UtilFolders().DataDir;
    deleteClipboardFiles(cellars);
    // A name without a folder has none to clean: its "." would be the process's working directory.
    const QString &last = IniCellar().Cellar;
    const QString lastFolder = last.contains(QLatin1Char('/')) ? QFileInfo(last).path() : QString();
    // QFileInfo::path gives no slash at the end while the Cellars folder may have one, so both are
    // trimmed before they are compared. When they are the same folder, it has been cleaned
    // already.
    if (!lastFolder.isEmpty() &&
        !platform::SameTextAscii(folderWithoutTrailingSlash(lastFolder), folderWithoutTrailingSlash(cellars)))
        deleteClipboardFiles(lastFolder + QLatin1Char('/'));
}

} // namespace

QString InitProgramVersion()
{
    return QString::fromLatin1(kProgramVersion);
}

void InitStartDate()
{
    // The clock is read once, so that all the values below belong to the same day even if midnight
    // passes meanwhile.
    const QDate today = platform::Today();
    InitState().StartYear = today.year();
    // January counts as a small part of a month so that the decimal year never equals the year alone.
    const double monthPart = today.month() == 1 ? 0.01 : double(today.month() - 1);
    // March 2021 gives 2/12 + 2021, about 2021.167; January gives 0.01/12 + 2021, about 2021.0008.
    // December adds 11/12, so the result stays below the next year.
    InitState().DecimalYear = monthPart / 12.0 + InitState().StartYear;
    // The field has only 8 bits and cannot hold a number such as 2021, hence the conversion.
    InitState().StartYearShort = IOCellarYearToShortInt(InitState().StartYear);
    InitState().TodayText = StrDate(today);
}

void InitLoadReferenceData(const QString &countryCode)
{
    // Calling an empty std::function would throw, so start-up goes on without reference data when
    // no loader is installed.
    if (InitNeighbours().LoadReferenceData) InitNeighbours().LoadReferenceData(countryCode);
}

void InitStartUp()
{
    InitState().ThumbLargeLogo = true;
    // The date comes first because the next trace line quotes it and the log's file name contains
    // it.
    InitStartDate();
    LogTraceAndFlush(QStringLiteral("Date Read - ") + InitState().TodayText);
    IniState().IniFirstRun = false;
    IniState().IniBusy = false;
    createProgramLists();
    InitState().RackFreePlaceChar = QLatin1Char('o');
    InitState().RackFreePlaceCharUpper = QLatin1Char('O');
    LogTrace(QStringLiteral("Init Variables"));
    IniInitialiseVariables();
    // This waits until IniInitialiseVariables has set the default folders, from which the log
    // folder is taken.
    const QString webErrorLog = UtilFolders().LogDir + QStringLiteral("BroskWebError.Log");
    if (QFile::exists(webErrorLog)) QFile::remove(webErrorLog);
    LogTrace(QStringLiteral("Init Init done"));
}

void IniInitialiseVariables()
{
    QString download = UtilDataDownloadAddress();
    // Both markers are replaced wherever they occur: "x[mid]-[year]" would become "x-mid-2021". An
    // address without them passes through unchanged, so a repeated call does no harm.
    download.replace(QLatin1String("[year]"), QLatin1String("2021"));
    download.replace(QLatin1String("[mid]"), QLatin1String("-mid"));
    UtilSetDataDownloadAddress(download);

    // Passwords and colours held in memory are cleared before the configuration is read, so that
    // values from an earlier call do not linger.
    IniProgram().AccessPassword.clear();
    IniState().IniEnteredPassword.clear();
    IniProgram().CellarColor = 0;
    IniProgram().AlternateCellarColor = 0;
    IniProgram().ReferenceColor = 0;
    CountryState().InitExchangeRate = 1.0;

    InitStartDate();

    UtilSetRunFolder();
    LogTraceAndFlush(QStringLiteral("Run Dir = ") + UtilRunFolder() + kCrLf + kCrLf + QStringLiteral("App Name = ") +
                     UtilProgramFileName());
    // The log, configuration, picture and clipboard paths below are all built from UtilFolders(),
    // so this has to come before them.
    UtilSetDefaultFolders();
    LogTraceAndFlush(QStringLiteral("UtilSetDefaultFolders done"));

    // The logger puts the date into its file names, "Brosk " and the day, so deleting this undated
    // file leaves the current log alone.
    const QString oldLog = UtilFolders().LogDir + QStringLiteral("Brosk.log");
    LogTraceAndFlush(QStringLiteral("IniInitialiseVariables: Delete Old Logfile ") + oldLog);
    if (QFile::exists(oldLog)) QFile::remove(oldLog);
    writeTraceHeader();

    IniState().IniConfigPath = UtilFolders().ConfigDir + QStringLiteral("Brosk.ini");
    IniState().IniFileExists = QFile::exists(IniState().IniConfigPath);
    const QString existsText =
        QStringLiteral("Init: ") + IniState().IniConfigPath +
        (IniState().IniFileExists ? QStringLiteral(" Exists") : QStringLiteral(" does not exist"));
    LogTrace(existsText);
    LogTraceAndFlush(existsText);
    LogTrace(QStringLiteral("IniInitialiseVariables: Create New Logfile ") + IniState().IniConfigPath);
    LogTraceAndFlush(QStringLiteral("Init: Create New Logfile "));
    moveLegacyConfiguration();

    LogTrace(QStringLiteral("Init: IniInitRegVariables"));
    IniInitRegVariables();
    LogTrace(QStringLiteral("Cellar Record Size=") + QString::number(sizeof(TCellar)));
    LogTrace(QStringLiteral(">Init: Read INI"));
    // The reading pass gets a key and no path; firstRun writes with an empty key and a path.
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    LogTrace(QStringLiteral("<Init: Read INI"));

    const QString searchWww = CountryState().InitRefFiles.SearchWww;
    LogTrace(QStringLiteral("IniInitialiseVariables: SearchWWW ") + searchWww);
    // Without the file the list of search sites stays as it is.
    if (QFile::exists(searchWww)) {
        QString header;
        StrListLoadFromFile(searchWww, header, IniState().IniSearchWwwList);
        LogTrace(QStringLiteral("Init: Loaded ") + searchWww);
    }

    // This needs the version and build read from the configuration above. One difference is
    // enough: the same version with another build counts as new. It must also stay ahead of
    // firstRun, which clears the flag.
    InitState().NewVersionInstalled =
        platform::Trim(IniProgram().Version) != platform::Trim(QString::fromLatin1(kProgramVersion)) ||
        platform::Trim(IniProgram().Build) != platform::Trim(QString::fromLatin1(kProgramBuild));

    LogTrace(QStringLiteral("IniInitialiseVariables: IniReadReseller "));
    IniReadReseller();
    LogTrace(QStringLiteral("Init: Reseller Read"));

    // Only an exact "Y" starts this. It has to precede the loading of reference data, since it
    // changes the country.
    if (IniProgram().CreateSampleCellar == QLatin1String("Y")) firstRun();

    LogTraceAndFlush(QStringLiteral("Init: ") + IniReference().Country);
    LogTrace(QStringLiteral("IniInitialiseVariables: RefInitData "));
    InitLoadReferenceData(IniReference().Country);
    InitBuildFieldNames();
    // Checked again because firstRun may have written the file since the last check.
    IniState().IniFileExists = QFile::exists(IniState().IniConfigPath);
    LogTraceAndFlush(QString());

    // The folder of the last cellar comes from the configuration, so this cannot run before the
    // reading pass.
    deleteClipboardCellar();

    // Without this, a second call would append the same six paths again.
    InitState().ThumbPicturePaths.clear();
    // The file names are put in lower case, which matters on systems that tell cases apart:
    // "VZurodoz.png" becomes "vzurodoz.png". The folder keeps its spelling.
    for (const char *file : kPictureFiles)
        InitState().ThumbPicturePaths << UtilFolders().ImgDir + QString::fromLatin1(file).toLower();
    // At 96 pixels per inch this gives 96 / 25.4, about 3.78 pixels per millimetre.
    InitState().ReportPixelsPerMillimetre = UtilPixelsPerInch() / kMillimetresPerInch;
    LogTraceAndFlush(QStringLiteral("<Init: IniInitialiseVariables"));
}

void InitShutDown()
{
    // Only the field names, the countries and the two lists below are reset; this function does
    // not save the settings, so changes must be written before.
    InitResetFieldNames();
    InitResetCountries();
    IniState().IniSearchWwwList.clear();
    InitState().ThumbPicturePaths.clear();
}
