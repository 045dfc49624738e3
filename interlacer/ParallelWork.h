// Work shared by several threads through its own counter (each thread takes the next piece until
// none is left), run on the calling thread and up to threads - 1 others. Threads the system will
// not start, as when an address-space limit leaves no room for their stacks, only make the work
// slower: it never waits for a thread that does not exist. Whatever the work throws, on any of
// the threads, ends the work and not the program: every thread is joined before the reason of
// the throw goes back to the caller.
#pragma once

#include <QString>

#include <atomic>
#include <expected>
#include <functional>

namespace tavrimond {

namespace ParallelWork {

// Runs `work` on the calling thread and on up to `threads` - 1 new ones, and returns once every
// one of them has returned: the number of threads that took part, or the reason of the first
// exception that left `work` on any of them. A throw also sets `stop`, when given: work that
// watches it leaves what is left undone, as its result is lost anyway.
[[nodiscard]] std::expected<unsigned int, QString>
run(unsigned int threads, const std::function<void()>& work, std::atomic<bool>* stop = nullptr);

} // namespace ParallelWork

} // namespace tavrimond
