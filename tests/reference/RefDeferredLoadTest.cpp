// A load through the foundation's loader put off until the data is first used (the program's start):
// the country is named at once, the wines are read by the first reader, and what it reads is what an
// immediate load gives.
#include "RefTestEnv.h"

#include "foundation/Country.h"
#include "foundation/Init.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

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

} // namespace
