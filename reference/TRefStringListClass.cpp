/*
 * Keeps one reference list per object and reads it when it is first asked for after a change of
 * country. RefDataSource only records the file names and decides whether the list is stale;
 * StringList() calls load() when it is. load() picks either the country's own file or a generic
 * one shared between countries, and remembers what it read so that a shared list is not read
 * again.
 */
#include "reference/TRefStringListClass.h"

#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "platform/RtlText.h"
#include "reference/RefFileCache.h"

#include <QFile>
#include <QFileInfo>

void TRefStringList::Clear()
{
    TRef_StringList.clear();
    TRef_sCountryCode.clear();
    TRef_sLoadedCountryCode.clear();
    TRef_sGenericFilename.clear();
    TRef_sLoadedFilename.clear();
    TRef_fLoaded = false;
}

void TRefStringList::RefDataSource(const QString &sCountry, const QString &sDataFilename,
                                   const QString &sGenericFilename)
{
    TRef_sCountryCode = sCountry;
    TRef_sDataFilename = sDataFilename;
    TRef_sGenericFilename = sGenericFilename;
    // A list reloads only when it is pointed at another country.
    TRef_fLoaded = sCountry == TRef_sLoadedCountryCode;
    // Reports on the current source only, so it stays false when load() finds that the generic
    // list is already in memory.
    TRef_fFileRead = false;
}

QStringList &TRefStringList::StringList()
{
    if (!TRef_fLoaded) load();
    return TRef_StringList;
}

void TRefStringList::load()
{
    LogTrace(QStringLiteral("> TRef: TRef_sDataFilename ") + TRef_sDataFilename);
    QString fileToLoad;
    try {
        if (!TRef_sGenericFilename.isEmpty()) {
            if (RefFileExists(TRef_sDataFilename)) {
                LogTrace(QStringLiteral("  TRef: Assign TRef_sDataFilename ") + TRef_sDataFilename);
                LogTrace(QStringLiteral("  TRef: Reset TRef_sDataFilename ") + TRef_sDataFilename);
                QFile f(RefResolvePath(TRef_sDataFilename));
                if (!f.open(QIODevice::ReadOnly)) {
                    IOResultOK(314, QStringLiteral("Cannot find ") + TRef_sDataFilename);
                } else {
                    QString firstLine;
                    RefBufReset();
                    if (!RefBufReadLine(f, firstLine, 0) && firstLine.isEmpty())
                        IOResultOK(311, QStringLiteral("Cannot read ") + TRef_sDataFilename);
                    f.close();
                    // The first line is trimmed and upper-cased before the comparison, so the
                    // generic name must be passed in upper case: a line " variety.ini " matches
                    // "VARIETY.INI".
                    const QString pointer = platform::UpperAscii(platform::Trim(firstLine));
                    if (pointer != TRef_sGenericFilename) {
                        fileToLoad = TRef_sDataFilename;
                    } else {
                        // The generic file is looked for in the folder of the country's data file.
                        const QString generic = QFileInfo(TRef_sDataFilename).path() + QLatin1Char('/') + pointer;
                        // The generic list is shared by every country: read once.
                        if (generic != TRef_sLoadedFilename) fileToLoad = generic;
                    }
                }
            }
        } else {
            fileToLoad = TRef_sDataFilename;
        }
        // An empty name here means that the list already held is kept.
        if (!fileToLoad.isEmpty()) {
            // If the read fails, the list still has one blank entry, so index 0 stays valid.
            TRef_StringList = QStringList{QString()};
            QStringList lines;
            if (RefCachedList(fileToLoad, lines)) {
                TRef_StringList = lines;
                StrListEscapeLines(TRef_StringList);
                if (TRef_sGenericFilename == QLatin1String("VARIETY.INI") && !TRef_StringList.isEmpty())
                    TRef_StringList[0].clear();
            }
            TRef_sLoadedFilename = fileToLoad;
            TRef_fFileRead = true;
        }
    } catch (const std::exception &) {
        LogTrace(QStringLiteral("< TRef: ") + fileToLoad + QStringLiteral("FAILED"));
        // TRef_fLoaded stays false on this path, so the next StringList() call tries again.
        return;
    }
    LogTrace(QStringLiteral("< TRef: ") + fileToLoad);
    TRef_sLoadedCountryCode = TRef_sCountryCode;
    TRef_fLoaded = true;
}
