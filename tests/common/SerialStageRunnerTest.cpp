// Serial stage runner: tasks run in order off the caller's thread, the caller never gets more
// than the capacity ahead, a failure stops the stage and is reported, cancel drops what waits.
#include "common/SerialStageRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace tavrimond;

namespace {

// Opened once; tasks wait on it with a generous bound so that a fault fails instead of hanging.
class Gate {
public:
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool wait() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

}  // namespace

TEST(SerialStageRunner, RunsEveryTaskInOrderOffTheCallersThreadWithinItsCapacity) {
    for (const std::size_t capacity : {std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(capacity);
        SerialStageRunner runner(capacity);
        constexpr int COUNT = 40;
        std::vector<int> order;  // written by the stage thread only
        std::atomic<int> submitted{0};
        std::atomic<int> furthestAhead{0};
        std::atomic<bool> onCallersThread{false};
        const auto caller = std::this_thread::get_id();
        Gate gate;
        for (int i = 0; i < COUNT; ++i) {
            ASSERT_TRUE(runner.submit([&, i]() -> std::expected<void, QString> {
                // The first task holds the stage until the caller has filled the queue, so that a
                // queue without bound would let it run far ahead.
                if (i == 0 && !gate.wait())
                    return std::unexpected(QString("the gate never opened"));
                onCallersThread = onCallersThread || std::this_thread::get_id() == caller;
                furthestAhead = std::max(furthestAhead.load(), submitted.load() - i);
                order.push_back(i);
                return {};
            }));
            ++submitted;
            if (submitted == int(capacity) + 1)
                gate.open();
        }
        const auto finished = runner.finish();
        ASSERT_TRUE(finished.has_value()) << finished.error().toStdString();
        ASSERT_EQ(order.size(), std::size_t(COUNT));
        for (int i = 0; i < COUNT; ++i)
            EXPECT_EQ(order[std::size_t(i)], i);
        EXPECT_FALSE(onCallersThread);
        // Besides the running task at most `capacity` wait, plus the one being submitted.
        EXPECT_LE(furthestAhead.load(), int(capacity) + 2);
        EXPECT_FALSE(runner.submit([]() -> std::expected<void, QString> { return {}; }));
    }
}

TEST(SerialStageRunner, AFailureStopsTheStageAndIsReportedOnce) {
    SerialStageRunner runner(2);
    std::atomic<int> ran{0};
    Gate gate;
    bool refused = false;
    for (int i = 0; i < 1000 && !refused; ++i) {
        refused = !runner.submit([&, i]() -> std::expected<void, QString> {
            if (i == 0)
                gate.wait();  // tasks queue up behind the one that will fail
            ++ran;
            if (i == 2)
                return std::unexpected(QString("Frame %1 could not be written.").arg(i));
            return {};
        });
        if (i == 2)
            gate.open();
    }
    EXPECT_TRUE(refused);
    const auto finished = runner.finish();
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error(), "Frame 2 could not be written.");
    EXPECT_EQ(ran.load(), 3);  // nothing after the failed task ran
}

TEST(SerialStageRunner, CancelDropsTheWaitingTasksAndTheDestructorRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        SerialStageRunner runner(4);
        Gate gate;
        std::atomic<bool> started{false};
        ASSERT_TRUE(runner.submit([&]() -> std::expected<void, QString> {
            started = true;
            gate.wait();
            ++ran;
            return {};
        }));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(runner.submit([&]() -> std::expected<void, QString> {
                ++ran;
                return {};
            }));
        while (!started)
            std::this_thread::yield();
        runner.cancel();  // returns at once, the first task still waiting on its gate
        EXPECT_FALSE(runner.submit([]() -> std::expected<void, QString> { return {}; }));
        gate.open();
        EXPECT_TRUE(runner.finish().has_value());
        EXPECT_EQ(ran.load(), 1);
    }

    ran = 0;
    {
        SerialStageRunner runner(4);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(runner.submit([&]() -> std::expected<void, QString> {
                ++ran;
                return {};
            }));
    }
    EXPECT_EQ(ran.load(), 4);
}
