// A load through the foundation's loader put off until the data is first used (the program's start):
// the country is named at once, the wines are read by the first reader, and what it reads is what an
// immediate load gives.
#include "RefTestEnv.h"

#include "foundation/Country.h"
#include "foundation/Init.h"
#include "platform/ModuleState.h"
#include "reference/RefFileCache.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <functional>

namespace
{

// The loads the trace shows: each ends with this line.
qsizetype loadsTraced(const RefTestEnv &env)
{
    static const QRegularExpression loadEnd(QStringLiteral("< Ref: RefInitData\\r?$"),
                                            QRegularExpression::MultilineOption);
    return env.trace().count(loadEnd);
}

TEST(RefDeferredLoad, TheCountryIsNamedAtOnceAndItsDataReadByTheFirstReader)
{
    // Each way into the data, against what an immediate load of the fixture gives.
    const struct Reader {
        const char *name;
        std::function<QString()> read;
    } readers[] = {
        {"the database", [] { return QString::number(RefDb()._iWines) + "/" + QString::number(RefDb()._iVintages); }},
        {"the winery names", [] { return RefData().sWineryName().join('|'); }},
        {"the varieties", [] { return RefVarieties().StringList().join('|'); }},
        {"the installation check", [] { return QString::number(RefCheckInstallation() ? RefDb()._iWines : -1); }},
    };
    for (const Reader &reader : readers) {
        QString loadedAtOnce;
        {
            RefTestEnv env;
            env.copyFixture();
            RefInitData(QStringLiteral("TST"));
            loadedAtOnce = reader.read();
        }
        RefTestEnv env;
        env.copyFixture();
        RefInstallLoader();
        RefDeferNextLoad();
        InitLoadReferenceData(QStringLiteral(" TST "));
        EXPECT_EQ(IniReference().Country, QStringLiteral("TST")) << reader.name;
        EXPECT_TRUE(CountryState().InitRefFiles.Ref.endsWith(QStringLiteral("TSTwine.ref"))) << reader.name;
        EXPECT_EQ(loadsTraced(env), 0) << reader.name << ": nothing read yet";

        EXPECT_EQ(reader.read(), loadedAtOnce) << reader.name;
        EXPECT_EQ(loadsTraced(env), 1) << reader.name;
        RefLoadDeferred();
        RefDb();
        EXPECT_EQ(loadsTraced(env), 1) << reader.name << ": read once";
    }
}

TEST(RefDeferredLoad, OnlyTheNextLoadIsPutOffAndALoadAskedForReplacesIt)
{
    RefTestEnv env;
    env.copyFixture();
    env.copyFixture([](const QString &name) { return QStringLiteral("TSX") + name.mid(3); });
    RefInstallLoader();
    RefDeferNextLoad();
    InitLoadReferenceData(QStringLiteral("TSX"));
    RefInitData(QStringLiteral("TST"));
    EXPECT_EQ(loadsTraced(env), 1);
    RefLoadDeferred();
    EXPECT_EQ(IniReference().Country, QStringLiteral("TST")) << "the country put off is not loaded after it";
    EXPECT_EQ(loadsTraced(env), 1);

    InitLoadReferenceData(QStringLiteral("TSX"));
    EXPECT_EQ(loadsTraced(env), 2) << "a later choice of country loads at once";
    EXPECT_EQ(IniReference().Country, QStringLiteral("TSX"));
    EXPECT_EQ(RefDb()._iWines, 4);
}

// The wine and vintage files of a load put off, read and unpacked on a thread of their own: the load that
// takes them gives what a load reading them itself gives, files changed since the read are read again, and
// a first use while the thread runs waits for it.

// Everything a load leaves: the database, the names, the lines it traced and the files it read from disk.
struct RefBackgroundLoaded {
    QByteArray wines;
    QList<int> vintages;
    QString counts;
    QString names;
    QStringList traced;
    int diskReads = 0;
};

// The lines of the last load traced, without time stamps and with the Ref folder's path left out.
QStringList refBackgroundTracedLoad(const RefTestEnv &env)
{
    static const QRegularExpression stamp(QStringLiteral("^[0-9:./ -]*"));
    static const QRegularExpression folder(QStringLiteral("\\S*/Ref/"));
    static const QRegularExpression loadStart(QStringLiteral("^> Ref: RefInitData (Ref/\\S*)?$"));
    QStringList lines;
    bool inLoad = false;
    for (QString line : env.trace().split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        line.remove(stamp).replace(folder, QStringLiteral("Ref/"));
        if (loadStart.match(line).hasMatch()) {
            inLoad = true;
            lines.clear();
        }
        if (inLoad) lines << line;
        if (line == QStringLiteral("< Ref: RefInitData")) inLoad = false;
    }
    return lines;
}

RefBackgroundLoaded refBackgroundSnapshot(const RefTestEnv &env, int diskReadsBefore)
{
    RefBackgroundLoaded loaded;
    const TRefDatabase &db = RefDb();
    for (const TWine &wine : db._amWine)
        loaded.wines += TWineToBytes(wine);
    for (const TVintage4 &v : db._amVintage)
        loaded.vintages << v.iVintage << v.iBest << v.iVR << v.iAvgRatingMarkV;
    loaded.counts = QStringLiteral("%1 wines, %2 vintages, year %3, %4 labels")
                        .arg(db._iWines)
                        .arg(db._iVintages)
                        .arg(db._iRefDataYr)
                        .arg(db.RefLabels.size());
    loaded.names = RefData().sWineryName().join(QLatin1Char('|'));
    loaded.traced = refBackgroundTracedLoad(env);
    loaded.diskReads = RefCacheDiskReads() - diskReadsBefore;
    return loaded;
}

void refBackgroundExpectSame(const RefBackgroundLoaded &got, const RefBackgroundLoaded &want, const char *name)
{
    EXPECT_EQ(got.wines, want.wines) << name;
    EXPECT_EQ(got.vintages, want.vintages) << name;
    EXPECT_EQ(got.counts, want.counts) << name;
    EXPECT_EQ(got.names, want.names) << name;
    EXPECT_EQ(got.traced, want.traced) << name;
    EXPECT_EQ(got.diskReads, want.diskReads) << name;
}

// The country named and its load put off, as at the program's start.
void refBackgroundPutOff()
{
    RefInstallLoader();
    RefDeferNextLoad();
    InitLoadReferenceData(QStringLiteral("TST"));
}

TEST(RefBackgroundRead, TheLoadGivesWhatReadingTheFilesItselfGives)
{
    using Change = std::function<void(const RefTestEnv &)>;
    const auto cutWines = [](const RefTestEnv &env) {
        env.writeFile(QStringLiteral("TSTwine.ref"), env.readFile(QStringLiteral("TSTwine.ref")).chopped(7));
    };
    const auto moreVintages = [](const RefTestEnv &env) {
        env.writeFile(QStringLiteral("TSTvint.dat"),
                      env.readFile(QStringLiteral("TSTvint.dat")) + QByteArray::fromHex("05020101"));
    };
    const struct {
        const char *name;
        Change before; // to the files before the read
        Change after;  // to the files once read, before the load
    } cases[] = {
        {"the files as they are", nullptr, nullptr},
        {"a wine file that ends inside a record", cutWines, nullptr},
        {"no vintage file", [](const RefTestEnv &env) { QFile::remove(env.refDir + "/TSTvint.dat"); }, nullptr},
        {"a vintage file without its header",
         [](const RefTestEnv &env) { env.writeFile(QStringLiteral("TSTvint.dat"), "\x01"); }, nullptr},
        {"the wine file changed after the read", nullptr, cutWines},
        {"the vintage file changed after the read", nullptr, moreVintages},
        {"the vintage file gone after the read", nullptr,
         [](const RefTestEnv &env) { QFile::remove(env.refDir + "/TSTvint.dat"); }},
        {"the wine file gone after the read", nullptr,
         [](const RefTestEnv &env) { QFile::remove(env.refDir + "/TSTwine.ref"); }},
    };
    for (const auto &c : cases) {
        // Each load from the start, as in a new run: what a load before left would spare reads.
        platform::ResetAllModules();
        RefBackgroundLoaded itself;
        {
            RefTestEnv env;
            env.copyFixture();
            if (c.before) c.before(env);
            if (c.after) c.after(env);
            const int reads = RefCacheDiskReads();
            refBackgroundPutOff();
            RefLoadDeferred();
            itself = refBackgroundSnapshot(env, reads);
        }
        platform::ResetAllModules();
        RefTestEnv env;
        env.copyFixture();
        if (c.before) c.before(env);
        const int reads = RefCacheDiskReads();
        refBackgroundPutOff();
        int told = 0;
        RefReadDeferredInBackground([&told] { ++told; });
        while (told == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (c.after) c.after(env);
        RefLoadDeferred();
        refBackgroundExpectSame(refBackgroundSnapshot(env, reads), itself, c.name);
        QCoreApplication::processEvents();
        EXPECT_EQ(told, 1) << c.name;
    }
}

TEST(RefBackgroundRead, AFirstUseWhileTheThreadReadsWaitsForIt)
{
    QByteArray wines;
    {
        RefTestEnv env;
        env.copyFixture();
        RefInitData(QStringLiteral("TST"));
        wines = refBackgroundSnapshot(env, 0).wines;
    }
    RefTestEnv env;
    env.copyFixture();
    refBackgroundPutOff();
    RefReadDeferredInBackground(nullptr);
    EXPECT_EQ(refBackgroundSnapshot(env, 0).wines, wines);
    EXPECT_EQ(loadsTraced(env), 1);
}

TEST(RefBackgroundRead, ALoadAskedForWhileTheThreadReadsIsNotReplacedByIt)
{
    RefTestEnv env;
    env.copyFixture();
    env.copyFixture([](const QString &name) { return QStringLiteral("TSX") + name.mid(3); });
    env.writeFile(QStringLiteral("TSXwine.ref"), env.readFile(QStringLiteral("TSXwine.ref")).chopped(7));
    refBackgroundPutOff();
    RefReadDeferredInBackground(nullptr);
    RefInitData(QStringLiteral("TSX"));
    const QByteArray tsx = TWineToBytes(RefDb()._amWine.at(1)) + QByteArray::number(RefDb()._iWines);
    RefLoadDeferred();
    EXPECT_EQ(IniReference().Country, QStringLiteral("TSX"));
    EXPECT_EQ(TWineToBytes(RefDb()._amWine.at(1)) + QByteArray::number(RefDb()._iWines), tsx);
    EXPECT_EQ(loadsTraced(env), 1);
}

TEST(RefBackgroundRead, WithNothingPutOffTheCallerIsStillToldOnItsEventLoop)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    int told = 0;
    RefReadDeferredInBackground([&told] { ++told; });
    EXPECT_EQ(told, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
}

} // namespace
