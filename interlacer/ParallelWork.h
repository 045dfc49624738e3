// Work shared by several threads through its own counter (each thread takes the next piece until
// none is left), run on the calling thread and up to threads - 1 others. Threads the system will
// not start, as when an address-space limit leaves no room for their stacks, only make the work
// slower: it never waits for a thread that does not exist.
#pragma once

#include <functional>

namespace tavrimond {

namespace ParallelWork {

// Runs `work` on the calling thread and on up to `threads` - 1 new ones, and returns once every
// one of them has returned; the number of threads that took part.
unsigned int run(unsigned int threads, const std::function<void()>& work);

} // namespace ParallelWork

} // namespace tavrimond
