/*
 * Works out the program's folder paths at start, creates the folders, unpacks the bundled data
 * archives into them, and wraps small system services such as file copying, mail, file choosers
 * and input prompts. The paths, run folder and two configured addresses live in one shared state
 * record that the functions here read and change. UtilSetDefaultFolders drives the start and ends
 * by calling UtilInstallData, which handles the archives one after another. The maker's site and
 * the download address must therefore be set before it runs: the first is built into the help
 * address, the second is used when an archive cannot be read.
 */
#include "foundation/Util.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/DialogService.h"
#include "platform/Http.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/UrlOpener.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct UtilState {
    // The paths are empty until UtilSetDefaultFolders has run, and references handed out by
    // UtilFolders point at this record, so their holders see later changes.
    TProgramFolders folders;
    QString runFolder;
    // Stands until UtilSetRunFolder finds the real executable; without an application object this
    // name stays.
    QString programName = QStringLiteral("Zurodoz.exe");
    QString downloadAddress;
    QString makerSite;
};

// Read from any thread, so it is an atomic beside the state rather than a member of it.
std::atomic<bool> &terminating()
{
    static std::atomic<bool> flag{false};
    return flag;
}

UtilState &utilState()
{
    // The callback clears the terminating flag here because the flag is kept outside UtilState and
    // would not be covered by the state's own handling.
    static platform::TModuleState<UtilState> moduleState("Util", [](UtilState &) { terminating().store(false); });
    return moduleState.get();
}

// Adds a slash only where none is there, so applying it twice changes nothing. An empty path
// becomes "/", which is the root and not "no folder".
QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The name serves three times: as the zip file's base name, as the folder under Config it is
// unpacked to, and as the head of its stamp file's name. The check file is a path inside that
// folder; if it is missing, the archive is unpacked again whatever the stamp says.
struct Archive {
    const char *name;
    const char *checkFile;
};

// The position in this table gives the step number shown during start. An entry added here also
// raises the step count, as that is taken from the table's size.
const Archive kArchives[] = {
    {"Help-Mac", "Getting Started/Whats New.htm"},
    {"Images", "AboutBrosk.png"},
    {"Ref", "Country.txt"},
    {"Templates", "Sample Wine Template.html"},
};

// The bytes of an open file into another through the kernel, without passing through this process; false
// when the kernel cannot copy between these files (nothing is then written).
bool utilKernelCopy(QFile &in, QFile &out)
{
    // Passing explicit offsets leaves the file positions of both handles where they were, at the
    // start. UtilFileCopy relies on this: after a failure here it reads the source from its first
    // byte through the same open files.
    loff_t from = 0;
    loff_t to = 0;
    for (;;) {
        // One call may copy fewer bytes than asked for, so the loop goes on from the advanced
        // offsets until a call returns 0 at the end of the source. An empty source ends in the
        // first round with success.
        const ssize_t n = ::copy_file_range(in.handle(), &from, out.handle(), &to, size_t(1) << 30, 0);
        if (n == 0) return true;
        if (n < 0) {
            // An error may come after earlier rounds have copied something; those bytes are cut
            // off so that the fallback starts with an empty target.
            if (to > 0) out.resize(0);
            return false;
        }
    }
}

} // namespace

const TProgramFolders &UtilFolders()
{
    return utilState().folders;
}
TProgramFolders &UtilFoldersForUpdate()
{
    return utilState().folders;
}

// The archive name is appended directly, so the address must bring its own closing slash: "base/"
// and "Ref" give "base/Ref.zip".
void UtilSetDataDownloadAddress(const QString &address)
{
    utilState().downloadAddress = address;
}
QString UtilDataDownloadAddress()
{
    return utilState().downloadAddress;
}
// Unlike the download address this one is given without a closing slash, because the help path
// appended to it begins with one.
void UtilSetMakerSite(const QString &address)
{
    utilState().makerSite = address;
}

// Takes HOME when it is set and not empty, otherwise the home folder in the user database.
QString UtilHomePath()
{
    QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (home.isEmpty()) {
        if (const passwd *pw = getpwuid(getuid())) home = QString::fromLocal8Bit(pw->pw_dir);
    }
    // Callers append parts that begin with a slash, so closing slashes are cut: "/home/a//"
    // becomes "/home/a". A lone "/" is kept, since cutting it would leave an empty path.
    while (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home;
}

QString UtilDocumentsPath()
{
    return UtilHomePath() + QStringLiteral("/Documents");
}

// Takes folder and file name from the running executable. Without an application object there is
// no such path, and the current directory is used instead.
void UtilSetRunFolder()
{
    UtilState &s = utilState();
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (exe.isEmpty()) {
        s.runFolder = withSlash(QDir::currentPath());
        return;
    }
    const QFileInfo info(exe);
    s.runFolder = withSlash(info.absolutePath());
    s.programName = info.fileName();
}

QString UtilRunFolder()
{
    return utilState().runFolder;
}
QString UtilProgramFileName()
{
    return utilState().programName;
}
QString UtilConfigFolder()
{
    return utilState().folders.ConfigDir;
}

void UtilForceFolder(const QString &path)
{
    if (path.isEmpty()) return;
    // Mostly the folder is there already: one look at it is cheaper than a make-path that finds it.
    struct stat info {
    };
    // stat follows symbolic links, so a link to a folder counts as an existing folder. A plain
    // file of that name does not, and falls through to mkpath.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)) return;
    QDir().mkpath(path);
}

// Works in a fixed order: derive the paths without closing slashes, create the folders, add the
// slashes, point the log at its folder, then install the data. A second call recomputes every path
// from the current home folder, addresses and environment.
void UtilSetDefaultFolders()
{
    UtilState &s = utilState();
    TProgramFolders &f = s.folders;
    f.CustomFolders = true;
    // A run folder set earlier is kept; it is looked up here only when nobody has done so.
    if (s.runFolder.isEmpty()) UtilSetRunFolder();
    f.RunDir = s.runFolder;

    f.UserDir = UtilDocumentsPath() + QStringLiteral("/Brosk");
    f.BackupDir = UtilDocumentsPath() + QStringLiteral("/Brosk/Backups");
    UtilForceFolder(UtilDocumentsPath() + QStringLiteral("/Brosk"));
    UtilForceFolder(f.BackupDir);
    // The backup folder gets its slash at once, as no other path is derived from it.
    f.BackupDir = withSlash(f.BackupDir);

    // From here on parts are joined with a leading slash, which is why the bases must still lack a
    // closing one. Config/Ref/Country.txt, for example, is built from ConfigDir through RefDir.
    f.ConfigDir = f.UserDir + QStringLiteral("/Config");
    f.DataDir = f.UserDir + QStringLiteral("/Cellars");
    f.ImgDir = f.ConfigDir + QStringLiteral("/Images");
    f.LogDir = f.UserDir + QStringLiteral("/Log");
    f.RefDir = f.ConfigDir + QStringLiteral("/Ref");
    f.TemplateDir = f.ConfigDir + QStringLiteral("/Templates");
    f.TempDir = f.UserDir + QStringLiteral("/Temp");
    f.HelpAddress = s.makerSite.isEmpty() ? QString() : s.makerSite + QStringLiteral("/Help/2021-mid/Help-Mac/");
    // This environment variable replaces the folder the archives are read from. Without it they
    // are expected in Resources beside the executable; RunDir already ends with a slash, so none
    // is added there.
    const QString resourceOverride = QString::fromLocal8Bit(qgetenv("BROSK_RESOURCE_DIR"));
    f.ResourceDir = resourceOverride.isEmpty() ? f.RunDir + QStringLiteral("Resources") : resourceOverride;
    f.WineImageDir = f.UserDir + QStringLiteral("/Images");
    f.CountryFile = f.RefDir + QStringLiteral("/Country.txt");
    f.LastCellarFolder = withSlash(f.DataDir);
    f.WineryDir = f.DataDir + QStringLiteral("/Wineries");

    LogTraceAndFlush(QStringLiteral("About to create folders... ") + kCrLf + kCrLf + f.UserDir + kCrLf + f.DataDir +
                     kCrLf + f.ConfigDir + kCrLf + f.HelpAddress + kCrLf + f.LogDir + kCrLf + f.TempDir + kCrLf +
                     f.WineryDir + kCrLf + f.TemplateDir);
    // The picture and reference folders under Config are left out of this list: they are the
    // targets of the Images and Ref archives, and extraction is what fills them.
    for (const QString &folder :
         {f.UserDir, f.ConfigDir, f.DataDir, f.LogDir, f.TempDir, f.WineryDir, f.TemplateDir, f.WineImageDir})
        UtilForceFolder(folder);

    // Slashes are added only now that all derived paths exist. UserDir is left as it is, and code
    // that appends to it must supply the slash.
    f.ConfigDir = withSlash(f.ConfigDir);
    f.DataDir = withSlash(f.DataDir);
    f.ImgDir = withSlash(f.ImgDir);
    f.LogDir = withSlash(f.LogDir);
    f.RefDir = withSlash(f.RefDir);
    f.ResourceDir = withSlash(f.ResourceDir);
    f.TempDir = withSlash(f.TempDir);
    f.TemplateDir = withSlash(f.TemplateDir);
    f.WineryDir = withSlash(f.WineryDir);
    f.WineImageDir = withSlash(f.WineImageDir);
    // Comes after the folder has been created and its path has its closing slash.
    LogSetFolder(f.LogDir);

    LogTrace(QStringLiteral("Custom Folders"));
    LogTrace(QStringLiteral("sUserDir          = ") + f.UserDir);
    LogTrace(QStringLiteral("_DATA_DIR         = ") + f.DataDir);
    LogTrace(QStringLiteral("_CONFIG_DIR       = ") + f.ConfigDir);
    LogTrace(QStringLiteral("_HELP_DIR         = ") + f.HelpAddress);
    LogTrace(QStringLiteral("_IMG_DIR          = ") + f.ImgDir);
    LogTrace(QStringLiteral("_LOG_DIR          = ") + f.LogDir);
    LogTrace(QStringLiteral("_REF_DIR          = ") + f.RefDir);
    LogTrace(QStringLiteral("_RUN_DIR          = ") + f.RunDir);
    LogTrace(QStringLiteral("_TEMP_DIR         = ") + f.TempDir);
    LogTrace(QStringLiteral("_WINERY_DIR       = ") + f.WineryDir);
    LogTrace(QStringLiteral("_TEMPLATE_DIR     = ") + f.TemplateDir);
    LogTrace(QStringLiteral("_WINE_IMAGE_DIR   = ") + f.WineImageDir);

    LogTraceAndFlush(QStringLiteral("About to unzip Data... "));
    UtilInstallData();
}

// Installs the archives in table order and stops at the first that fails. Those already done keep
// their stamps, so the next start skips them and takes up again at the failed one.
void UtilInstallData()
{
    // A missing country file is taken as a sign that the reference data is not installed yet, and
    // the update display is shown before the first archive is looked at.
    if (!QFile::exists(UtilFolders().CountryFile)) platform::MainWindow().StartupShowUpdateStep(0, 0);
    const QString line(30, QLatin1Char('-'));
    LogTrace(line);
    LogTrace(QStringLiteral("-------- Unzip Data ----------"));
    LogTrace(line);
    const int count = int(std::size(kArchives));
    for (int i = 0; i < count; ++i) {
        if (!UtilInstallDataArchive(QString::fromLatin1(kArchives[i].name), QString::fromLatin1(kArchives[i].checkFile),
                                    i + 1, count)) {
            ConfirmMsgText(QStringLiteral("Unable to install the latest database.") + kCrLf + kCrLf +
                           QStringLiteral("Please connect to the internet and restart The Zurodoz Cellar") + kCrLf);
            return;
        }
    }
}

// Brings one archive's folder up to date and returns false only if it had to be unpacked and could
// not be. The stamp file holds the archive date of the last successful unpacking: with stamp
// 2021-05-03 and an archive of the same date nothing happens, while any other date, older or
// newer, unpacks it again.
bool UtilInstallDataArchive(const QString &name, const QString &checkFile, int step, int stepCount)
{
    const TProgramFolders &f = UtilFolders();
    const QString stampFile = f.ConfigDir + name + QStringLiteral("Date.txt");
    const QString installFolder = f.ConfigDir + name;
    QString stamp = platform::Trim(FileLoadText(stampFile));
    // Clearing the stamp makes the date comparison below fail, so a folder that was deleted or
    // lost its check file is restored even though the archive has not changed.
    if (!QFile::exists(installFolder + QLatin1Char('/') + checkFile)) stamp.clear();

    const QString source = f.ResourceDir + name + QStringLiteral(".zip");
    // Without a bundled archive there is nothing to compare or install, which counts as success.
    // The download is not tried in this case; it only replaces an archive that is present but
    // cannot be unpacked.
    if (!QFile::exists(source)) return true;

    const QString workCopy = f.TempDir + name + QStringLiteral(".zip");
    const QString downloadAddress =
        utilState().downloadAddress.isEmpty() ? QString() : utilState().downloadAddress + name + QStringLiteral(".zip");

    // The archive's date (not its time) decides; a fixed numeric form keeps the stamp free of blanks
    // and of the locale's month names.
    const QDateTime modified = QFileInfo(source).lastModified();
    const QString date = modified.isValid() ? modified.date().toString(Qt::ISODate)
                                            : utilState().downloadAddress + QStringLiteral(" - Cannot Read Date");
    LogTrace(name + QStringLiteral("sZipFileDate=") + date);
    LogTrace(name + QStringLiteral("sLastZipFileDate=") + stamp);
    LogTraceAndFlush(source + QStringLiteral(" timestamp = ") + date);
    if (date == stamp) return true;

    // Reached only when this archive will really be unpacked, so an ordinary start with current
    // stamps shows no step.
    platform::MainWindow().StartupShowUpdateStep(step, stepCount);
    // The archive is read where it lies; a download (when an address is set) stands in for one that
    // cannot be read.
    // A step of the start, shown by the splash box: a note in the trace, not a message to answer.
    LogTrace(QStringLiteral("About to unzip ") + source + QStringLiteral(" to ") + installFolder);
    LogTraceAndFlush(QStringLiteral("Actually unzip ") + source + QStringLiteral(" to ") + installFolder);
    QString archive = source;
    QString why;
    bool extracted = platform::ZipExtractAll(source, installFolder, &why);
    if (!extracted && !downloadAddress.isEmpty()) {
        LogTrace(QStringLiteral("Unzip failed: ") + why);
        LogTraceAndFlush(QStringLiteral("About to download unzip ") + downloadAddress + QStringLiteral(" to ") +
                         workCopy);
        if (platform::HttpGetToFile(downloadAddress, workCopy) == platform::HttpResult::Refused)
            LogTrace(QStringLiteral("WebHttpGetToFile refused ") + downloadAddress);
        // Only the closing trace line uses this, to tell which of the two archives was unpacked.
        // Whether the download was usable is decided by the extraction that follows.
        archive = workCopy;
        extracted = platform::ZipExtractAll(workCopy, installFolder, &why);
        // The downloaded copy is removed whether or not it could be unpacked, so it does not stay
        // behind in the temp folder.
        QFile::remove(workCopy);
    }
    if (!extracted) {
        LogTrace(QStringLiteral("Unzip failed: ") + why);
        ConfirmMsgText(QStringLiteral("Cannot unzip ") + source);
        return false;
    }
    // The stamp is no data: written after the folder's sync, and if lost the next start unzips again.
    FileSaveText(stampFile, date, false);
    LogTraceAndFlush(QStringLiteral("unzipped ") + archive + QStringLiteral(" to ") + installFolder);
    return true;
}

// Replaces the target's contents with the source's and returns whether that worked. Up to three
// ways are tried: the kernel copy, the whole file through memory, and small blocks through freshly
// opened files.
bool UtilFileCopy(const QString &source, const QString &target)
{
    if (!QFile::exists(source)) {
        LogTraceAndFlush(QStringLiteral("UtilFileCopy ") + source + QStringLiteral(" does not exist"));
        return false;
    }
    // Stream copy first, then a block copy, as two independent chances.
    bool ok = false;
    {
        QFile in(source);
        QFile out(target);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ok = utilKernelCopy(in, out);
            if (!ok) {
                const QByteArray bytes = in.readAll();
                // readAll returns what it got even after a read error, so the error state is asked
                // separately. The flush pushes buffered bytes out while a failure can still change
                // the result.
                ok = in.error() == QFile::NoError && out.write(bytes) == bytes.size() && out.flush();
            }
        }
    }
    if (ok) return true;
    LogTraceAndFlush(QStringLiteral("UtilFileCopy via Stream from ") + source + QStringLiteral(" to ") + target +
                     QStringLiteral(" failed"));
    // The files of the first attempt were closed at the end of its block. Opening them anew starts
    // the source at its beginning and empties the target of anything half written.
    QFile in(source);
    QFile out(target);
    ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok) {
        char buffer[2048];
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) ok = false;
        // Zero bytes mean the end of the source and leave the result true; a negative count has
        // just set it to false. A file of 5000 bytes is read as 2048, 2048 and 904, then 0.
        if (n <= 0) break;
        ok = out.write(buffer, n) == n;
    }
    if (!ok)
        LogTraceAndFlush(QStringLiteral("UtilFileCopy via Buffer from ") + source + QStringLiteral(" to ") + target +
                         QStringLiteral(" failed"));
    return ok;
}

// Plays the file only if a name is given, the file exists and the main window has a player; in the
// other cases just the trace lines are written.
void UtilBeep(int, const QString &soundFile)
{
    LogTraceMarked(QStringLiteral(">  UtilBeep ") + soundFile);
    platform::MainWindowServices &main = platform::MainWindow();
    if (soundFile.isEmpty()) {
        LogTraceMarked(QStringLiteral(">  UtilBeep NSBeep"));
    } else if (!QFile::exists(soundFile)) {
        LogTraceMarked(QStringLiteral("   UtilBeep no file ") + soundFile);
    } else if (!main.HasMediaPlayer()) {
        LogTraceMarked(QStringLiteral(">  UtilBeep MainMediaPlayer=nil ") + soundFile);
    } else {
        LogTraceMarked(QStringLiteral(">  UtilBeep SetMainMediaPlayer ") + soundFile);
        LogTraceMarked(QStringLiteral(">  UtilBeep MainMediaPlayer ") + soundFile);
        LogTraceMarked(QStringLiteral(">  UtilBeep MainMediaPlayer > PLAY"));
        main.PlaySound(soundFile);
        LogTraceMarked(QStringLiteral(">  UtilBeep MainMediaPlayer < PLAY"));
    }
    LogTraceMarked(QStringLiteral("<  UtilBeep ") + soundFile);
}

void SendEmail(const QString &address, const QString &subject, const QString &body, const QString &)
{
    // Lower case lets the prefix tests below match "Email:" and "MAILTO:" too.
    QString text = platform::LowerAscii(address);
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        // Keeps the text from the word that holds the "@", so "wine shop a@b" becomes "a@b". With
        // no blank before it the search gives -1, and the text is taken from position 0.
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), at);
        text = text.mid(blank + 1, 999);
    }
    if (text.startsWith(QLatin1String("email:")))
        text.replace(QLatin1String("email:"), QLatin1String("mailto:"));
    else if (!text.startsWith(QLatin1String("mailto:")))
        text.prepend(QLatin1String("mailto:"));
    LogTraceAndFlush(text);
    // The prefix comes off again because the bare address is needed twice: for escaping, where "@"
    // is left readable, and for the message shown on failure.
    const QString to = platform::Trim(QString(text).remove(QLatin1String("mailto:")));
    // Subject and body are escaped whole, so an "&" or "=" in them cannot end their part.
    const QByteArray link = "mailto:" + QUrl::toPercentEncoding(to, "@") +
                            "?SUBJECT=" + QUrl::toPercentEncoding(subject) + "&BODY=" + QUrl::toPercentEncoding(body);
    if (!platform::Opener().OpenUrl(QUrl::fromEncoded(link, QUrl::StrictMode)))
        ConfirmMsgText(QStringLiteral("No mail program on this computer could write to ") + to);
}

void UtilShellOpen(const QString &address, bool askForFiles)
{
    // One left-to-right pass each: "?&&" keeps one "&", "+++" keeps "++".
    QString text = address;
    text.replace(QLatin1String("?&"), QLatin1String("?"));
    text.replace(QLatin1String("++"), QLatin1String("+"));
    const TProgramFolders &f = UtilFolders();
    QString refusal;
    // The folder list names the places whose files open without a question; for other files the
    // opener can ask through the callback. An empty list leaves no such place.
    const platform::OpenResult r = platform::OpenCheckedAddress(
        text, askForFiles ? QStringList() : QStringList{f.UserDir, f.BackupDir},
        [](const QString &path) {
            return ConfirmOK(0, QStringLiteral("Open the file ") + path + QStringLiteral(" ?"));
        },
        &refusal);
    // Only these two results are reported, with the text the opener put into refusal. Any other
    // result ends silently.
    if (r == platform::OpenResult::Refused || r == platform::OpenResult::Failed) {
        LogTrace(QStringLiteral("UtilShellOpen not opened ") + text);
        ConfirmMsgText(refusal);
    }
}

// Also true while no application object exists, so code that runs before its creation or after its
// end is told to hold back as well.
bool UtilAppTerminating()
{
    return terminating().load() || QCoreApplication::instance() == nullptr || QCoreApplication::closingDown();
}

void UtilSetAppTerminating(bool value)
{
    terminating().store(value);
}

QString UtilUserName()
{
    // Without a terminal getlogin() knows no name; the user database still does, and an empty name
    // would make every lock file look like our own.
    if (const char *name = getlogin()) return QString::fromLocal8Bit(name);
    if (const passwd *pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

// Returns bytes, or 0 when the system does not give one of the two values. Both are widened before
// multiplying: 4194304 pages of 4096 bytes make 17179869184.
quint64 UtilPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return (pages > 0 && pageSize > 0) ? quint64(pages) * quint64(pageSize) : 0;
}

int UtilScreenWidth()
{
    return platform::MainWindow().ScreenWidth();
}
int UtilScreenHeight()
{
    return platform::MainWindow().ScreenHeight();
}
int UtilPixelsPerInch()
{
    return 96;
}

// Cancelling returns the default text, because UtilInputQuery leaves its value untouched unless
// the user confirms.
QString UtilInputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    QString value = defaultText;
    UtilInputQuery(caption, prompt, value);
    return value;
}

namespace
{

// Shared by the open and save choosers, which differ only in the dialog kind and in the suggested
// file name. Any answer but OK gives an empty path.
QString chooseFileName(platform::DialogKind kind, const QString &caption, const QString &folder,
                       const QString &defaultExt, const QString &filter, const QString &fileName)
{
    platform::DialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.folder = folder;
    request.defaultExt = defaultExt;
    request.filter = filter;
    request.editText = fileName;
    const platform::DialogAnswer answer = platform::Dialogs().Run(request);
    return answer.result == platform::mrOk ? answer.text : QString();
}

} // namespace

QString UtilOpenFileName(const QString &caption, const QString &folder, const QString &defaultExt,
                         const QString &filter, const QString &fileName)
{
    return chooseFileName(platform::DialogKind::OpenFile, caption, folder, defaultExt, filter, fileName);
}

QString UtilSaveFileName(const QString &caption, const QString &folder, const QString &defaultExt,
                         const QString &filter)
{
    return chooseFileName(platform::DialogKind::SaveFile, caption, folder, defaultExt, filter, QString());
}

// The value goes in as the suggested text and is overwritten only on OK. An empty entry that was
// confirmed returns true, which tells it apart from a cancelled one.
bool UtilInputQuery(const QString &caption, const QString &prompt, QString &value)
{
    platform::DialogRequest r;
    r.kind = platform::DialogKind::Input;
    r.caption = caption;
    r.text = prompt;
    r.editBox = true;
    r.editText = value;
    const platform::DialogAnswer a = platform::Dialogs().Run(r);
    if (a.result != platform::mrOk) return false;
    value = a.text;
    return true;
}

QString UtilSelectFolder(const QString &, const QString &caption)
{
    platform::DialogRequest r;
    r.kind = platform::DialogKind::Folder;
    r.caption = caption;
    r.folder = UtilFolders().DataDir;
    const platform::DialogAnswer a = platform::Dialogs().Run(r);
    return a.result == platform::mrOk ? a.text : QString();
}

QString UtilSpecialFolder(int)
{
    return QString();
}

// Pads with blanks on the left and always uses a decimal point, whatever the locale: 3.14159 with
// width 8 and 2 decimals gives four blanks and "3.14". A number longer than the width is not cut.
QString UtilFloatToStrWidth(double x, int width, int decimals)
{
    return QStringLiteral("%1").arg(x, width, 'f', decimals, QLatin1Char(' '));
}

QString UtilIntToText(qint32 n)
{
    return QString::number(n);
}
QString UtilUIntToText(quint32 n)
{
    return QString::number(n);
}
