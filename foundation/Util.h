#pragma once

#include <QString>
#include <QtGlobal>

// Program folders, data archives and the few services of the operating system the program uses.

// Every folder path ends with "/" except the user folder.
struct TProgramFolders {
    QString UserDir;   // HOME/Documents/Brosk
    QString BackupDir; // Documents/Brosk/Backups/
    QString DataDir;   // Cellars
    QString WineryDir; // Cellars/Wineries
    QString ConfigDir;
    QString ImgDir; // the program's pictures (Config/Images)
    QString RefDir; // reference data (Config/Ref)
    QString TemplateDir;
    QString WineImageDir; // wine pictures (U/Images)
    QString LogDir;
    QString TempDir;
    QString RunDir;           // folder of the executable
    QString ResourceDir;      // archive source: Resources/ beside the executable
    QString HelpAddress;      // maker's help pages; empty without a configured site
    QString CountryFile;      // Config/Ref/Country.txt
    QString LastCellarFolder; // where the open dialog starts
    bool CustomFolders = false;
};

// The folders as the last UtilSetDefaultFolders computed them (empty before).
const TProgramFolders &UtilFolders();
TProgramFolders &UtilFoldersForUpdate();

void UtilSetRunFolder();
void UtilSetDefaultFolders();
QString UtilRunFolder();
QString UtilProgramFileName();
QString UtilDocumentsPath();
QString UtilHomePath();
QString UtilConfigFolder();
void UtilForceFolder(const QString &path);

// Data archives.
void UtilInstallData();
bool UtilInstallDataArchive(const QString &name, const QString &checkFile, int step, int stepCount);
// Address the archives are downloaded from when the bundled copy cannot be used; empty: no download.
void UtilSetDataDownloadAddress(const QString &address);
QString UtilDataDownloadAddress();
// Address of the maker's site that heads the help address; empty: help opens the local copy.
void UtilSetMakerSite(const QString &address);

// Files and system services.
bool UtilFileCopy(const QString &source, const QString &target);
void UtilBeep(int kind, const QString &soundFile);
void SendEmail(const QString &address, const QString &subject, const QString &body, const QString &attachment);
// Opens an address through the checked opener. Files in the program's folders open at once unless
// askForFiles (an address taken from text others may have written): then every file is asked about.
void UtilShellOpen(const QString &address, bool askForFiles = false);
bool UtilAppTerminating();
// Marks the program as terminating (close, SIGTERM): traces and timers stop.
void UtilSetAppTerminating(bool terminating);
QString UtilUserName();
quint64 UtilPhysicalMemory();
int UtilScreenWidth();
int UtilScreenHeight();
int UtilPixelsPerInch();
QString UtilInputBox(const QString &caption, const QString &prompt, const QString &defaultText);
bool UtilInputQuery(const QString &caption, const QString &prompt, QString &value);
// The file choosers: the path chosen, empty when cancelled. The filter is "Name|patterns|Name|patterns".
QString UtilOpenFileName(const QString &caption, const QString &folder, const QString &defaultExt,
                         const QString &filter, const QString &fileName = QString());
QString UtilSaveFileName(const QString &caption, const QString &folder, const QString &defaultExt,
                         const QString &filter);
QString UtilSelectFolder(const QString &startFolder, const QString &caption);
QString UtilSpecialFolder(int folderNumber);
QString UtilFloatToStrWidth(double x, int width, int decimals);
QString UtilIntToText(qint32 n);
QString UtilUIntToText(quint32 n);
inline void UtilLongTaskBegin() {}
inline void UtilLongTaskEnd() {}
