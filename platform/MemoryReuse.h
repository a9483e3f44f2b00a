#pragma once

#include <cstddef>

// How the process's allocator treats large blocks that are freed and asked for again (a file's bytes read
// anew each time it is opened, and their copies).
namespace platform
{

// The largest block kept on the heap: below it a freed block stays with the process, and up to twice
// that of free memory at the heap's top is kept for the next request.
inline constexpr std::size_t kMemoryReuseLargestHeapBlock = std::size_t(32) * 1024 * 1024;

// Sets the allocator so. Without it the allocator's sliding limits now and then hand such blocks back to
// the system and the next request faults their pages in anew; returns false where that cannot be set.
bool KeepFreedBlocksForReuse();

} // namespace platform
