// Work shared by threads: every piece done once, and a throw on any thread, a helper or the
// calling one while the helpers still run, ends the work with its reason once every thread has
// returned, instead of ending the program.
#include "interlacer/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tavrimond;

namespace {

TEST(ParallelWorkTest, EveryPieceIsDoneOnceByTheThreadsThatTookPart) {
    std::vector<std::atomic<int>> done(1000);
    std::atomic<std::size_t> next{0};
    const auto ran = ParallelWork::run(4, [&] {
        for (std::size_t i = next++; i < done.size(); i = next++)
            ++done[i];
    });
    ASSERT_TRUE(ran.has_value()) << ran.error().toStdString();
    EXPECT_GE(*ran, 1u);
    EXPECT_LE(*ran, 4u);
    for (const auto& d : done)
        ASSERT_EQ(d, 1);
}

struct ThrowCase {
    const char* name;
    bool onCallingThread; // else on a helper
    enum { OutOfMemory, Error, Other } what;
    const char* reason;
};

const ThrowCase throwCases[] = {
    {"helper, out of memory", false, ThrowCase::OutOfMemory, "Not enough memory."},
    {"helper, error", false, ThrowCase::Error, "Unexpected error: a piece went astray"},
    {"helper, not an exception", false, ThrowCase::Other, "Unexpected error."},
    {"calling thread, out of memory", true, ThrowCase::OutOfMemory, "Not enough memory."},
    {"calling thread, error", true, ThrowCase::Error, "Unexpected error: a piece went astray"},
};

TEST(ParallelWorkTest, AThrowOnAnyThreadFailsTheWorkWithItsReasonAfterEveryThreadHasReturned) {
    constexpr unsigned int threads = 4;
    for (const ThrowCase& c : throwCases) {
        SCOPED_TRACE(c.name);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<unsigned int> entered{0};
        std::atomic<unsigned int> returned{0};
        std::atomic<bool> helperChosen{false};
        std::atomic<bool> stop{false};
        const auto ran = ParallelWork::run(
            threads,
            [&] {
                const bool onCaller = std::this_thread::get_id() == caller;
                ++entered;
                const bool throws = c.onCallingThread ? onCaller : !onCaller && !helperChosen.exchange(true);
                if (throws) {
                    // Only once every thread is in the work: the others are still running.
                    while (entered < threads)
                        std::this_thread::yield();
                    if (c.what == ThrowCase::OutOfMemory)
                        throw std::bad_alloc();
                    if (c.what == ThrowCase::Error)
                        throw std::runtime_error("a piece went astray");
                    throw 42;
                }
                // The others work until the throw tells them to stop.
                while (!stop)
                    std::this_thread::yield();
                ++returned;
            },
            &stop);
        ASSERT_FALSE(ran.has_value());
        EXPECT_EQ(ran.error().toStdString(), c.reason);
        EXPECT_EQ(returned, threads - 1);
    }
}

TEST(ParallelWorkTest, WithoutAStopFlagTheOtherThreadsFinishTheirWorkAndTheFailureStillComesBack) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    const auto ran = ParallelWork::run(3, [&] {
        if (std::this_thread::get_id() == caller)
            throw std::runtime_error("the calling thread gave up");
        for (std::size_t i = next++; i < 500; i = next++)
            ++done;
    });
    ASSERT_FALSE(ran.has_value());
    EXPECT_EQ(ran.error(), QStringLiteral("Unexpected error: the calling thread gave up"));
    EXPECT_EQ(done, 500u);
}

} // namespace
