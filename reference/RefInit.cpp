#include "reference/RefInit.h"

#include "foundation/Init.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefFileCache.h"
#include "reference/RefFind.h"
#include "reference/RefLookups.h"
#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"
#include "reference/RefText.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <bit>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace
{

// A wine file larger than this is damaged: the rest is not read.
constexpr int kMaxWines = 1000000;

// The wines of the last wine file unpacked, kept with the bytes they came from: switching back to a
// country whose file the cache still holds takes them as they are.
struct TUnpackedWines {
    QString path;
    QByteArray bytes;
    int wines = 0;
    std::vector<TWine> amWine;
    QStringList traces; // what the unpacking traced, traced again with each use
};

// The same for the vintage file: the entries as they stand after reading it into cleared ones. Only the
// entries read are kept; the cleared ones after them are blank.
struct TUnpackedVintages {
    QString path;
    QByteArray bytes;
    std::vector<TVintage4> amVintage;
    int vintages = 0;
    int refDataYr = 0;
    QStringList traces;
};

// What a thread of its own read and unpacked for the load put off, ready to be taken by that load.
struct TRefBackgroundRead {
    QString country, winePath, vintPath;
    TRefFileRead wineFile, vintFile;
    TUnpackedWines wines;
    std::vector<TWine> dbWines; // a copy of wines.amWine for the database
    TUnpackedVintages vintages;
    std::vector<TVintage4> blankVintages; // kRefMaxVintages + 1 blank entries
};

struct RefState {
    TRefDatabase db;
    TRefStringList varieties, barcodes, consensus, regions;
    TRefData data;
    TUnpackedWines unpackedWines;
    TUnpackedVintages unpackedVintages;
    bool deferNextLoad = false;
    QString deferredCountry; // a load put off until the data is first used; null when none waits
    std::future<TRefBackgroundRead> backgroundRead;
    // Made on that thread so the load does not fault in fresh pages: a copy of unpackedWines.amWine, and
    // blank vintage entries for the next clear (empty when none is ready).
    std::optional<std::vector<TWine>> spareWines;
    std::vector<TVintage4> spareVintages;
};

RefState &refState()
{
    static platform::TModuleState<RefState> moduleState("RefInit");
    return moduleState.get();
}

void refTakeBackgroundRead(RefState &s);

// Every way into the loaded data comes through here, so a load put off runs before anything reads it.
void refLoadDeferred()
{
    RefState &s = refState();
    if (s.deferredCountry.isNull()) return;
    refTakeBackgroundRead(s);
    RefInitData(std::exchange(s.deferredCountry, QString()));
}

// Byte reader over a file's bytes that never reads past them.
class ByteStream
{
public:
    explicit ByteStream(const QByteArray &bytes) : bytes_(bytes) {}
    qint64 size() const { return bytes_.size(); }
    qint64 consumed() const { return pos_; }
    qint64 left() const { return bytes_.size() - pos_; }
    quint8 next() { return quint8(bytes_.at(pos_++)); }

private:
    const QByteArray &bytes_;
    qint64 pos_ = 0;
};

void statusLine(const QString &text)
{
    platform::MainWindow().ShowStatusText(text);
}

void clearVintages(TRefDatabase &db)
{
    std::vector<TVintage4> &spare = refState().spareVintages;
    if (spare.size() == std::size_t(kRefMaxVintages) + 1) {
        db._amVintage = std::exchange(spare, {});
    } else {
        db._amVintage.assign(std::size_t(kRefMaxVintages) + 1, TVintage4{});
    }
    db._iVintages = 0;
}

} // namespace

TRefDatabase &RefDb()
{
    refLoadDeferred();
    return refState().db;
}
TRefStringList &RefVarieties()
{
    refLoadDeferred();
    return refState().varieties;
}
TRefStringList &RefBarcodes()
{
    refLoadDeferred();
    return refState().barcodes;
}
TRefStringList &RefConsensus()
{
    refLoadDeferred();
    return refState().consensus;
}
TRefStringList &RefRegions()
{
    refLoadDeferred();
    return refState().regions;
}
TRefData &RefData()
{
    refLoadDeferred();
    return refState().data;
}

namespace
{

TUnpackedWines unpackWines(const QByteArray &bytes)
{
    TUnpackedWines u;
    ByteStream in(bytes);
    while (in.consumed() < in.size() - 1) {
        if (in.left() < 5) {
            u.traces << QStringLiteral("  Ref: wine.ref ends inside a record after wine ") + QString::number(u.wines);
            break;
        }
        if (u.wines >= kMaxWines) {
            u.traces << QStringLiteral("  Ref: wine.ref holds more than ") + QString::number(kMaxWines) +
                            QStringLiteral(" wines; the rest is not read");
            break;
        }
        quint8 masks[5];
        for (int k = 0; k < 4; ++k)
            masks[k] = in.next();
        masks[4] = in.next();
        int present = 0;
        for (quint8 m : masks)
            present += std::popcount(m);
        if (in.left() < present) {
            u.traces << QStringLiteral("  Ref: wine.ref ends inside a record after wine ") + QString::number(u.wines);
            break;
        }
        ++u.wines;
        if (u.wines >= int(u.amWine.size()) - 1) {
            u.amWine.resize(std::size_t(u.wines) + kRefWineGrowth);
            u.traces << QStringLiteral("  Set _amWine Length to ") + QString::number(u.amWine.size() - 1);
        }
        char record[TWine::kSize] = {};
        for (int k = 0; k < 5; ++k)
            for (int b = 0; b < 8; ++b)
                if (masks[k] & (1u << b)) record[k * 8 + b] = char(in.next());
        u.amWine[std::size_t(u.wines)] = TWineFromBytes(record);
    }
    return u;
}

} // namespace

void ReadWineRecordsViaStream(TRefDatabase &db, const QString &path)
{
    LogTrace(QStringLiteral("> Ref: ReadWineRecordsViaStream"));
    db._iWines = 0;
    db._amWine.clear();
    QByteArray bytes;
    if (RefCachedBytes(path, bytes)) {
        TUnpackedWines &kept = refState().unpackedWines;
        std::optional<std::vector<TWine>> &spare = refState().spareWines;
        // The cache hands out its own buffer until the file changes, so the same data means the same file.
        if (kept.path != path || kept.bytes.constData() != bytes.constData() || kept.bytes.size() != bytes.size()) {
            kept = unpackWines(bytes);
            kept.path = path;
            kept.bytes = bytes;
            spare.reset();
        }
        for (const QString &trace : kept.traces)
            LogTrace(trace);
        db._iWines = kept.wines;
        if (spare) {
            db._amWine = std::move(*spare);
            spare.reset();
        } else {
            db._amWine = kept.amWine;
        }
    }
    LogTrace(QStringLiteral("< Ref: ReadWineRecordsViaStream"));
}

namespace
{

// Reads the vintage file into the entries of db, which the caller has cleared; what it traces goes to traces.
void unpackVintages(TRefDatabase &db, const QByteArray &bytes, QStringList &traces)
{
    ByteStream in(bytes);
    auto entry = [&in] {
        TVintage4 v;
        v.iVintage = qint8(in.next());
        v.iBest = qint8(in.next());
        v.iVR = qint8(in.next());
        v.iAvgRatingMarkV = in.next();
        return v;
    };
    if (in.left() >= 4) {
        db._amVintage[0] = entry();
    } else {
        traces << QStringLiteral("  Ref: vint.dat has no header");
    }
    db._iVintages = 1;
    db._iRefDataYr = db._amVintage[0].iVintage + 2000;
    while (in.consumed() < in.size() - 1) {
        if (db._iVintages > kRefMaxVintages) {
            traces << QStringLiteral("  Ref: vint.dat holds more than ") + QString::number(kRefMaxVintages) +
                          QStringLiteral(" entries; the rest is not read");
            break;
        }
        if (in.left() < 4) {
            traces << QStringLiteral("  Ref: vint.dat ends inside entry ") + QString::number(db._iVintages);
            break;
        }
        db._amVintage[std::size_t(db._iVintages++)] = entry();
    }
}

} // namespace

void RefReadVintages(TRefDatabase &db, const QString &path)
{
    LogTrace(QStringLiteral("> Ref: RefInitData 4 Vintages"));
    QByteArray bytes;
    if (RefCachedBytes(path, bytes)) {
        TUnpackedVintages &kept = refState().unpackedVintages;
        const bool cleared = db._iVintages == 0 && db._amVintage.size() == std::size_t(kRefMaxVintages) + 1;
        if (!cleared) {
            QStringList traces;
            unpackVintages(db, bytes, traces);
            for (const QString &trace : traces)
                LogTrace(trace);
        } else {
            // The cache hands out its own buffer until the file changes, so the same data means the same file.
            if (kept.path != path || kept.bytes.constData() != bytes.constData() || kept.bytes.size() != bytes.size()) {
                kept.traces.clear();
                unpackVintages(db, bytes, kept.traces);
                kept.path = path;
                kept.bytes = bytes;
                kept.amVintage.assign(db._amVintage.begin(), db._amVintage.begin() + db._iVintages);
                kept.vintages = db._iVintages;
                kept.refDataYr = db._iRefDataYr;
            } else {
                const auto rest = std::copy(kept.amVintage.begin(), kept.amVintage.end(), db._amVintage.begin());
                std::fill(rest, db._amVintage.end(), TVintage4{});
                db._iVintages = kept.vintages;
                db._iRefDataYr = kept.refDataYr;
            }
            for (const QString &trace : kept.traces)
                LogTrace(trace);
        }
    }
    LogTrace(QStringLiteral("< Ref: RefInitData 4a Vintages"));
}

void RefInstallLoader()
{
    static const TInitNeighbours neighbours{[](const QString &countryCode) {
        RefState &s = refState();
        if (!std::exchange(s.deferNextLoad, false)) {
            RefInitData(countryCode);
            return;
        }
        // The country and its file names are set now; the wines are read when first used.
        IniReference().Country = platform::Trim(countryCode);
        InitRefCountryDefault();
        s.deferredCountry = IniReference().Country;
    }};
    TInitNeighboursSeam::Install(&neighbours);
}

void RefDeferNextLoad()
{
    refState().deferNextLoad = true;
}

namespace
{

// On the reading thread: only the files and what is made from their bytes, nothing of the program's state.
TRefBackgroundRead refReadInBackground(const QString &country, const QString &winePath, const QString &vintPath)
{
    TRefBackgroundRead read;
    read.country = country;
    read.winePath = winePath;
    read.vintPath = vintPath;
    read.wineFile = RefReadFileUncached(winePath);
    if (read.wineFile.size >= 0) {
        read.wines = unpackWines(read.wineFile.bytes);
        read.dbWines = read.wines.amWine;
    }
    TRefDatabase db;
    db._amVintage.assign(std::size_t(kRefMaxVintages) + 1, TVintage4{});
    read.vintFile = RefReadFileUncached(vintPath);
    if (read.vintFile.size >= 0) {
        TUnpackedVintages &v = read.vintages;
        unpackVintages(db, read.vintFile.bytes, v.traces);
        v.amVintage.assign(db._amVintage.begin(), db._amVintage.begin() + db._iVintages);
        v.vintages = db._iVintages;
        v.refDataYr = db._iRefDataYr;
        std::fill(db._amVintage.begin(), db._amVintage.begin() + db._iVintages, TVintage4{});
    }
    read.blankVintages = std::move(db._amVintage);
    return read;
}

// What the reading thread made becomes the unpacked data the load takes, file by file, when it is for the
// load now put off and the file is as it was read; otherwise the load reads the file itself.
void refTakeBackgroundRead(RefState &s)
{
    if (!s.backgroundRead.valid()) return;
    TRefBackgroundRead read = s.backgroundRead.get();
    if (read.country != s.deferredCountry) return;
    if (read.winePath == CountryState().InitRefFiles.Ref && RefCacheAdopt(read.wineFile)) {
        s.unpackedWines = std::move(read.wines);
        s.unpackedWines.path = read.winePath;
        s.unpackedWines.bytes = read.wineFile.bytes;
        s.spareWines = std::move(read.dbWines);
    }
    if (read.vintPath == CountryState().InitRefFiles.Vint && RefCacheAdopt(read.vintFile)) {
        s.unpackedVintages = std::move(read.vintages);
        s.unpackedVintages.path = read.vintPath;
        s.unpackedVintages.bytes = read.vintFile.bytes;
    }
    if (s.spareVintages.empty()) s.spareVintages = std::move(read.blankVintages);
}

void refPostWhenRead(const std::function<void()> &whenRead)
{
    if (whenRead && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(QCoreApplication::instance(), whenRead, Qt::QueuedConnection);
}

} // namespace

void RefReadDeferredInBackground(std::function<void()> whenRead)
{
    RefState &s = refState();
    if (s.deferredCountry.isNull() || s.backgroundRead.valid()) {
        refPostWhenRead(whenRead);
        return;
    }
    try {
        s.backgroundRead =
            std::async(std::launch::async, [country = s.deferredCountry, winePath = CountryState().InitRefFiles.Ref,
                                            vintPath = CountryState().InitRefFiles.Vint, whenRead] {
                // At the program's own priority: a first use waits for this thread, and a thread set
                // behind every other process's work could keep the window waiting on a busy machine.
                TRefBackgroundRead read = refReadInBackground(country, winePath, vintPath);
                refPostWhenRead(whenRead);
                return read;
            });
    } catch (const std::system_error &) {
        // No thread to be had: the load reads everything itself.
        refPostWhenRead(whenRead);
    }
}

void RefLoadDeferred()
{
    refLoadDeferred();
}

void RefInitData(const QString &sCountry)
{
    RefState &s = refState();
    // A load asked for now replaces one put off.
    s.deferredCountry = QString();
    TIOCellarBracket bracket(1007);
    TRefDatabase &db = s.db;
    LogTrace(QStringLiteral("> Ref: RefInitData ") + CountryState().InitRefFiles.Ref);

    IniReference().Country = platform::Trim(sCountry);
    InitRefCountryDefault();
    const QString code = IniReference().Country;

    const bool lablExists = RefFileExists(CountryState().InitRefFiles.Labl);
    db.RefLabels.clear();
    if (lablExists) RefCachedList(CountryState().InitRefFiles.Labl, db.RefLabels);
    LogTrace(QStringLiteral("> Ref: RefInitData 0a"));
    StrListEscapeLines(db.RefLabels);
    LogTrace(QStringLiteral("> Ref: RefInitData 0b"));

    LogTrace(QStringLiteral("> Ref: RefInitData 1"));
    s.varieties.RefDataSource(code, CountryState().InitRefFiles.Type, QStringLiteral("VARIETY.INI"));
    LogTrace(QStringLiteral("> Ref: RefInitData 2 Varietal"));
    s.barcodes.RefDataSource(code, CountryState().InitRefFiles.Barc, QString());
    s.consensus.RefDataSource(code, CountryState().InitRefFiles.Cons, QString());
    s.regions.RefDataSource(code, CountryState().InitRefFiles.Regn, QString());

    LogTrace(QStringLiteral("> Ref: RefInitData 3 Wineries"));
    clearVintages(db);
    db._iRefDataYr = platform::Today().year();
    LogTrace(QStringLiteral("> Ref: RefInitData 4 Wine Vintages ") + code);
    if (RefFileExists(CountryState().InitRefFiles.Vint)) RefReadVintages(db, CountryState().InitRefFiles.Vint);
    ReadWineRecordsViaStream(db, CountryState().InitRefFiles.Ref);

    LogTrace(QStringLiteral("> Ref: RefInitData 5 Wine Records"));
    s.data.RefDataLoad(code);

    if (!lablExists) {
        // No label list: the database is one blank wine.
        db._iWines = 1;
        db._amWine.assign(2, TWine{});
        db._iVintages = 1;
        db._amVintage[0] = TVintage4{};
        db._amVintage[0].iVR = 1;
    }

    const QStringList &names = s.data.sWineryName();
    db.LetterFirst.fill(0);
    db.LetterLast.fill(db._iWines - 1);
    for (int j = 1; j <= db._iWines; ++j) {
        const int w = db._amWine[std::size_t(j)].wIDWinery;
        const QString name = w < names.size() ? names.at(w) : QString();
        if (name.isEmpty()) continue;
        const int letter = RefLetterIndex(name);
        if (db.LetterFirst[std::size_t(letter)] == 0) db.LetterFirst[std::size_t(letter)] = j;
        db.LetterLast[std::size_t(letter)] = j;
    }

    ++db.iLoadCount;
    RefCheckInstallation();
    LogTrace(QStringLiteral("< Ref: RefInitData"));
}

bool RefCheckInstallation()
{
    TRefDatabase &db = RefDb();
    QString message;
    if (UtilRunFolder().contains(QLatin1String("/private/"))) {
        message = QStringLiteral("INCOMPLETE INSTALLATION: Close The Zurodoz Cellar then drag the downloaded app to "
                                 "your applications folder");
        statusLine(message);
        ConfirmMsgText(message);
    } else if (db._iWines > 0 && (db._amVintage.empty() || db._amVintage[0].iVR != 1)) {
        LogTrace(QStringLiteral("< Vintage File: ") + CountryState().InitRefFiles.Vint);
        message = QStringLiteral("FATAL DATABASE ERROR: Reboot then re-install The Zurodoz Cellar.");
        statusLine(message);
        db._iVintages = 1;
        db._iWines = 1;
        if (db._amWine.size() < 2) db._amWine.resize(2);
    }
    return message.isEmpty();
}

QString RefVarietyFileName()
{
    const QString varietyIni = CountryState().InitRefFiles.VarietyIni;
    const QString typeFile = CountryState().InitRefFiles.Type;
    if (!RefFileExists(typeFile)) return varietyIni;
    QFile f(RefResolvePath(typeFile));
    if (!f.open(QIODevice::ReadOnly)) {
        IOResultOK(314, QStringLiteral("Cannot find ") + typeFile);
        return varietyIni;
    }
    QString line;
    RefBufReset();
    if (!RefBufReadLine(f, line, 0) && line.isEmpty()) {
        IOResultOK(311, QStringLiteral("Cannot read ") + typeFile);
        return varietyIni;
    }
    const QString first = platform::UpperAscii(platform::Trim(line));
    if (first == QLatin1String("WINETYPE.DAT") || first == QLatin1String("VARIETY.INI")) return varietyIni;
    return typeFile;
}

void RefUnitInit()
{
    TIOCellarBracket bracket(1001);
    LogTrace(QStringLiteral("RefUnitInit"));
    RefTextReset();
    RefInstallMatch();
    RefInstallFind();
    RefWineryPrefixList();
}

void RefUnitFinal()
{
    TIOCellarBracket bracket(1001);
    // A read still running ends before the program does; what it read is dropped.
    refState().backgroundRead = {};
    RefCloseTextFile();
    RefTextReset();
    RefNormaliseClearLastResult();
}
