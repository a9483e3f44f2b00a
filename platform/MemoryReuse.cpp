#include "platform/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform
{

bool KeepFreedBlocksForReuse()
{
#if defined(__GLIBC__)
    // The limits glibc's own sliding ones reach once a block of its largest mapped size was freed, set from
    // the start: a block freed below them returns to the heap and the heap is trimmed only past twice that.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, int(kMemoryReuseLargestHeapBlock)) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, int(2 * kMemoryReuseLargestHeapBlock)) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}

} // namespace platform
