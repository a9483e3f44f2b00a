// The whole program started in this process: its start sets the allocator so that the large blocks an open
// frees and asks for again (a cellar's bytes and their copies) keep their pages.
#include "ProgramWindowTest.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "support/TestHome.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace
{

long programMemoryMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

class ProgramMemoryTest : public ProgramWindowTest
{
protected:
    ProgramMemoryTest() : ProgramWindowTest("endtoend-memory-") {}
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        dialogs.setEarlyMessages(false);
    }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

TEST_F(ProgramMemoryTest, AStartedProgramWritesACellarsFreedBlocksAgainWithoutNewPages)
{
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    start();
    // Two blocks of a 16,000-wine cellar's bytes, as an open and the backup of its cellar hold them.
    constexpr qsizetype kCellarBytes = 3600 * 1024;
    const auto faultsOfTwoCellarBlocks = [] {
        const long before = programMemoryMinorFaults();
        QByteArray bytes(kCellarBytes, 'a');
        QByteArray copy(kCellarBytes, 'b');
        return programMemoryMinorFaults() - before;
    };
    faultsOfTwoCellarBlocks();
    for (int round = 1; round <= 3; ++round)
        EXPECT_LT(faultsOfTwoCellarBlocks(), kCellarBytes / 4096 / 10) << "round " << round;
}

} // namespace
