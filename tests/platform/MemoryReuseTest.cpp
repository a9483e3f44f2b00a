#include "platform/MemoryReuse.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace
{

// About the bytes of a large file read whole (a 16,000-wine cellar).
constexpr qsizetype kFileBytes = 3600 * 1024;
constexpr long kFilePages = kFileBytes / 4096;

long memoryReuseMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The pages faulted in while two blocks of that size (the bytes and a copy of them) are written; both are
// freed on return.
long memoryReuseFaultsOfTwoFileBlocks()
{
    const long before = memoryReuseMinorFaults();
    QByteArray bytes(kFileBytes, 'a');
    QByteArray copy(kFileBytes, 'b');
    return memoryReuseMinorFaults() - before;
}

} // namespace

TEST(MemoryReuse, LargeBlocksFreedAndAskedForAgainFaultInNoNewPages)
{
    ASSERT_TRUE(platform::KeepFreedBlocksForReuse());
    memoryReuseFaultsOfTwoFileBlocks();
    for (int round = 1; round <= 3; ++round)
        EXPECT_LT(memoryReuseFaultsOfTwoFileBlocks(), kFilePages / 10) << "round " << round;
}
