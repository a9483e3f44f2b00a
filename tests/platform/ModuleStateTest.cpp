/*
 * Checks that ResetAllModules restores registered module state and uninstalls seam
 * implementations, so that tests sharing one process do not affect each other.
 */
#include "platform/ModuleState.h"
#include "platform/Seam.h"

#include <QString>
#include <gtest/gtest.h>

namespace
{

struct TCounterState {
    int count = 7;
    int extraRuns = 0;
};

TCounterState &CounterState()
{
    // The function-local static is built on first use, so a module nobody has touched is not yet
    // registered. The lambda runs after the fields return to their defaults, which is why
    // extraRuns ends at 1 rather than 0.
    static platform::TModuleState<TCounterState> state("Counter", [](TCounterState &s) { s.extraRuns = 1; });
    return state.get();
}

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual QString Greet() const { return "default"; }
};

class LoudGreeter : public Greeter
{
public:
    QString Greet() const override { return "LOUD"; }
};

using TGreeterSeam = platform::TSeam<Greeter>;

TEST(ModuleState, ResetPutsStateBackAndRunsTheExtraStep)
{
    CounterState().count = 99;
    platform::ResetAllModules();
    EXPECT_EQ(CounterState().count, 7);
    EXPECT_EQ(CounterState().extraRuns, 1);
}

TEST(Seam, DefaultInstalledScopedAndReset)
{
    LoudGreeter loud;
    EXPECT_EQ(TGreeterSeam::Get().Greet(), "default");
    {
        TGreeterSeam::Scoped scoped(&loud);
        EXPECT_EQ(TGreeterSeam::Get().Greet(), "LOUD");
    }
    EXPECT_FALSE(TGreeterSeam::IsInstalled());

    // Unlike Scoped, Install has no end of its own, and the pointer refers to a local of this
    // test.
    TGreeterSeam::Install(&loud);
    EXPECT_EQ(TGreeterSeam::Get().Greet(), "LOUD");
    platform::ResetAllModules(); // a test that forgot to uninstall leaves nothing behind
    EXPECT_EQ(TGreeterSeam::Get().Greet(), "default");
}

} // namespace
