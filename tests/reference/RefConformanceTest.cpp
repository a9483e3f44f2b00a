/*
 * Checks that the reference entry points run as bracketed store procedures, each leaving its own
 * number at position 1 and the nesting depth back at 0. The second test looks inside a running
 * load by noting the depth at each status line write.
 */
#include "RefTestEnv.h"

#include "store/IOCellar.h"

namespace
{

// Records the store's nesting depth whenever the status line is written.
struct DepthRecorder : RefTestEnv::StatusRecorder {
    QList<int> depths;
    void ShowStatusText(const QString &text) override
    {
        depths << IOCellarNestingDepth();
        StatusRecorder::ShowStatusText(text);
    }
};

} // namespace

TEST(RefConformance, LoadingAndTheUnitsStartAndEndAreStoreProcedures)
{
    RefTestEnv env;
    env.copyFixture();
    struct {
        const char *what;
        std::function<void()> run;
        int procedure;
    } rows[] = {
        {"reference load", [] { RefInitData(QStringLiteral("TST")); }, 1007},
        {"unit start", [] { RefUnitInit(); }, 1001},
        {"unit end", [] { RefUnitFinal(); }, 1001},
    };
    for (const auto &row : rows) {
        row.run();
        EXPECT_EQ(IOCellarProcedureAt(1), row.procedure) << row.what;
        EXPECT_EQ(IOCellarNestingDepth(), 0) << row.what << " leaves its bracket";
    }
}

TEST(RefConformance, TheLoadRunsInsideItsBracket)
{
    RefTestEnv env;
    DepthRecorder depths;
    platform::TMainWindowSeam::Install(&depths);
    // Wines without a vintage file: the installation check writes the status line during the load.
    env.copyFixture(
        [](const QString &name) { return name.endsWith(QStringLiteral("vint.dat")) ? name + ".off" : name; });
    RefInitData(QStringLiteral("TST"));
    // Puts the environment's recorder back, because the local one is destroyed before env and must
    // not stay installed.
    platform::TMainWindowSeam::Install(&env.status);
    // Without a status line nothing was measured, and first() needs a non-empty list.
    ASSERT_FALSE(depths.depths.isEmpty());
    EXPECT_EQ(depths.depths.first(), 1);
    EXPECT_EQ(IOCellarNestingDepth(), 0);
}
