// Heap settings of the C library for large image blocks; the program sets them at start-up.
#include "common/MemoryPolicy.h"

#include <malloc.h>

namespace tavrimond {

namespace MemoryPolicy {

void reuseLargeBlocks() {
    // One arena: blocks freed by one thread (a view loaded in the background) serve the next
    // allocation of another. No separate mappings for large blocks, and no trimming while a job
    // runs: the job gives its memory back when it ends.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_TOP_PAD, 64 << 20);
}

void releaseFreeMemory() {
    malloc_trim(0);
}

} // namespace MemoryPolicy

} // namespace tavrimond
