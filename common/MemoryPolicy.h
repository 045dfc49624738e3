// Process-wide heap policy for image work. Views, canvases and encoded files are blocks of tens
// of megabytes to gigabytes; by default the C library maps each one fresh and unmaps it on free,
// so every view costs its size again in page faults, which on virtual machines can dominate the
// interlacing time.
#pragma once

namespace tavrimond {

namespace MemoryPolicy {

// Serves large blocks from one heap that keeps freed memory for reuse instead of returning it.
// Call once at program start, before other threads exist.
void reuseLargeBlocks();

// Gives the heap's free memory back to the system; jobs call it when they end, so that a
// finished job does not keep its peak memory.
void releaseFreeMemory();

} // namespace MemoryPolicy

} // namespace tavrimond
