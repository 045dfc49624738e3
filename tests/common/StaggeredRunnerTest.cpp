// Staggered runner: pool sizing, pauses, ordering, cancellation, empty input and lifetime;
// and the single-task helper ThreadUtils::run.
#include "common/StatusController.h"
#include "common/ThreadUtils.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <expected>
#include <latch>
#include <gtest/gtest.h>

using namespace tavrimond;

using ThreadUtils::impl::StaggeredRunner;

namespace {

// Collects the debug lines of the program while alive (from every thread).
class LogCapture {
public:
    LogCapture() {
        active = this;
        previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    QStringList lines() const {
        QMutexLocker locker(&mutex);
        return captured;
    }
    bool contains(const QString& text) const {
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (LogCapture* capture = active) {
            QMutexLocker locker(&capture->mutex);
            capture->captured << message;
        }
    }
    static inline std::atomic<LogCapture*> active{nullptr};
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList captured;
};

// Waits for the run's future, then for its manager thread to let go of the runner: the manager
// logs its last lines after it has finished the future, and they must not land in the log of a
// later test of the same program.
template <typename R>
void waitFor(QFuture<R>& future, const std::shared_ptr<StaggeredRunner>& runner) {
    future.waitForFinished();
    ASSERT_TRUE(future.isFinished());
    QDeadlineTimer deadline(20000);
    while (runner.use_count() > 1 && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(runner.use_count(), 1) << "the manager thread still holds the runner";
}

} // namespace

TEST(StaggeredRunner, PoolSizeIsThreeQuartersOfTheIdealThreadCount) {
    const std::pair<int, int> cases[] = {{6, 5}, {8, 6}, {2, 2}, {1, 1}, {0, 1}, {3, 2}, {4, 3}, {16, 12}};
    for (const auto& [ideal, expected] : cases)
        EXPECT_EQ(StaggeredRunner::poolSizeFor(ideal), expected) << "ideal " << ideal;
    auto runner = StaggeredRunner::create(nullptr);
    EXPECT_EQ(runner->maxThreadCount(), StaggeredRunner::poolSizeFor(QThread::idealThreadCount()));
}

TEST(StaggeredRunner, IntervalIsTheWindowMeanDividedByThePoolSize) {
    EXPECT_EQ(StaggeredRunner::intervalFor({900, 1000, 1100}, 6), 166);
    EXPECT_EQ(StaggeredRunner::intervalFor({5, 5}, 6), 0);
    EXPECT_EQ(StaggeredRunner::intervalFor({}, 6), 0);
    EXPECT_EQ(StaggeredRunner::intervalFor({7, 8}, 1), 7);
}

TEST(StaggeredRunner, EmptyListGivesAFinishedFutureWithAnEmptyList) {
    LogCapture log;
    auto runner = StaggeredRunner::create(std::make_shared<StatusController>());
    bool called = false;
    QFuture<QList<bool>> future =
        runner->run(QList<int>{}, [&](const int&, std::shared_ptr<StatusController>) { return called = true; });
    EXPECT_TRUE(future.isFinished());
    EXPECT_FALSE(future.isCanceled());
    ASSERT_EQ(future.resultCount(), 1);
    EXPECT_TRUE(future.result().isEmpty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(StaggeredRunner, ResultsComeInItemOrderAndItemZeroRunsAlone) {
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    QMutex mutex;
    QList<int> startOrder;
    std::atomic<int> running{0}, maxRunning{0};
    std::atomic<bool> othersStartedBeforeZeroEnded{false}, zeroDone{false};
    std::atomic<bool> sameController{true};
    const QList<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Every third item from 3 on holds its thread until the item after it has ended, so items end
    // out of order whenever the pool runs two at once.
    const bool sideBySide = runner->maxThreadCount() >= 2;
    QSemaphore ended[16];
    QList<int> endOrder;
    QFuture<QList<int>> future = runner->run(items, [&](const int& item, std::shared_ptr<StatusController> c) {
        if (c != controller)
            sameController = false;
        if (item != 0 && !zeroDone)
            othersStartedBeforeZeroEnded = true;
        const int now = ++running;
        int seen = maxRunning;
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            QMutexLocker locker(&mutex);
            startOrder << item;
        }
        if (sideBySide && item > 0 && item % 3 == 0 && item + 1 < items.size())
            ended[item + 1].tryAcquire(1, 30000);  // the bound only keeps a fault from hanging the suite
        --running;
        if (item == 0)
            zeroDone = true;
        {
            QMutexLocker locker(&mutex);
            endOrder << item;
        }
        ended[item].release();
        return item * 10;
    });
    waitFor(future, runner);
    ASSERT_FALSE(future.isCanceled());
    ASSERT_EQ(future.resultCount(), 1);
    QList<int> expected;
    for (int item : items)
        expected << item * 10;
    EXPECT_EQ(future.result(), expected);
    EXPECT_EQ(future.progressMinimum(), 0);
    EXPECT_EQ(future.progressMaximum(), items.size());
    EXPECT_EQ(future.progressValue(), items.size());
    EXPECT_EQ(startOrder.size(), items.size());
    EXPECT_EQ(startOrder.first(), 0);
    EXPECT_FALSE(othersStartedBeforeZeroEnded);
    EXPECT_TRUE(sameController);
    EXPECT_LE(maxRunning.load(), runner->maxThreadCount());
    if (sideBySide) {
        EXPECT_LT(endOrder.indexOf(4), endOrder.indexOf(3)) << "items ended in order, so the order of results shows nothing";
    }
}

TEST(StaggeredRunner, SingleItemRunsOnTheManagerThreadWithoutSubmitting) {
    LogCapture log;
    auto runner = StaggeredRunner::create(std::make_shared<StatusController>());
    QThread* itemThread = nullptr;
    QFuture<QList<bool>> future = runner->run(QList<QString>{"only"}, [&](const QString&, std::shared_ptr<StatusController>) {
        itemThread = QThread::currentThread();
        return true;
    });
    waitFor(future, runner);
    ASSERT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), QList<bool>{true});
    EXPECT_NE(itemThread, QThread::currentThread());
    EXPECT_TRUE(log.contains("[StaggeredRunner] Processing task 0 synchronously (total: 1 )"));
    EXPECT_FALSE(log.contains("Submitting"));
}

TEST(StaggeredRunner, TwoItemsSubmitTheSecondAtOnceAndLogTheProtocol) {
    LogCapture log;
    auto runner = StaggeredRunner::create(nullptr);
    QFuture<QList<int>> future =
        runner->run(QList<int>{4, 5}, [](const int& item, std::shared_ptr<StatusController> c) {
            return c ? -1 : item + 1;  // an empty controller is handed on as it is
        });
    waitFor(future, runner);
    ASSERT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), (QList<int>{5, 6}));
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^\[StaggeredRunner\] Submitting task 1 immediately \(threadCount: \d+ , initial interval: \d+ ms\)$)")).size() == 1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains("[StaggeredRunner] Pool finished. Cancelled? false"));
    EXPECT_TRUE(log.contains("[StaggeredRunner] Adding results to promise (count: 2 )"));
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^\[StaggeredRunner\] Task 1 FINISHED - duration: \d+ ms, completed: \d / 2$)")).size() == 1);
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^\[StaggeredRunner\] Task 0 STARTED at thread 0x[0-9a-f]+$)")).size() == 1);
    // The manager logs its last line just after finishing the future.
    QElapsedTimer timer;
    timer.start();
    while (!log.contains("Manager task complete") && timer.elapsed() < 20000)
        QThread::msleep(1);
    EXPECT_EQ(log.lines().last(), "[StaggeredRunner] Manager task complete");
}

TEST(StaggeredRunner, InterruptionDuringItemZeroStopsEverythingElse) {
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    std::atomic<int> calls{0};
    QFuture<QList<bool>> future = runner->run(QList<int>{0, 1, 2, 3}, [&](const int& item, std::shared_ptr<StatusController> c) {
        ++calls;
        if (item == 0)
            c->interrupt();
        return true;
    });
    waitFor(future, runner);
    EXPECT_TRUE(future.isCanceled());
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(future.progressValue(), 1);
}

TEST(StaggeredRunner, InterruptionAfterTheLastSubmissionEndsCancelled) {
    // With two items the second is submitted at once, so this interruption comes after the
    // last submission. The run must not end "finished, not cancelled, without a result".
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    QFuture<QList<bool>> future = runner->run(QList<int>{0, 1}, [](const int& item, std::shared_ptr<StatusController> c) {
        if (item == 1)
            c->interrupt();
        return true;
    });
    waitFor(future, runner);
    EXPECT_TRUE(future.isCanceled());
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_EQ(future.progressValue(), 2);
}

TEST(StaggeredRunner, InterruptionDuringTheRunStopsFurtherSubmissions) {
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    std::atomic<int> calls{0};
    std::latch stillRunning(1);  // the items after the first run until the test opens it
    QList<int> items;
    for (int i = 0; i < 40; ++i)
        items << i;
    QFuture<QList<bool>> future = runner->run(items, [&](const int& item, std::shared_ptr<StatusController>) {
        ++calls;
        if (item > 0)
            stillRunning.wait();
        return true;
    });
    // Cancel once the run is under way: item 0 has ended and every thread of the pool holds an item.
    const int underWay = 1 + runner->maxThreadCount();
    QElapsedTimer timer;
    timer.start();
    while (calls.load() < underWay && timer.elapsed() < 20000)
        QThread::msleep(1);
    EXPECT_EQ(calls.load(), underWay);
    controller->interrupt();
    stillRunning.count_down();
    QElapsedTimer cancelTimer;
    cancelTimer.start();
    waitFor(future, runner);
    EXPECT_LT(cancelTimer.elapsed(), 10000);
    EXPECT_TRUE(future.isCanceled());
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_EQ(calls.load(), underWay) << "nothing was submitted after the interruption";
    // Items already submitted when the interruption came still end and are counted.
    EXPECT_EQ(future.progressValue(), calls.load());
}

TEST(StaggeredRunner, WaitInterruptibleWakesAtOnceOnInterrupt) {
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    EXPECT_TRUE(runner->waitInterruptible(20));

    // The canceller interrupts once the test opens the gate, just before it waits. Should the
    // interruption come first, the wait ends at once and the checks hold just the same.
    QSemaphore gate;
    QThread* canceller = QThread::create([&] {
        if (gate.tryAcquire(1, 20000))
            controller->interrupt();
    });
    canceller->start();
    QElapsedTimer timer;
    timer.start();
    gate.release();
    EXPECT_FALSE(runner->waitInterruptible(20000));
    EXPECT_LT(timer.elapsed(), 5000);
    canceller->wait();
    delete canceller;
    EXPECT_FALSE(runner->waitInterruptible(1000)) << "the flag stays set until reset";
}

TEST(StaggeredRunner, ThrowingItemEndsTheRunFailedWithItsReason) {
    // Whichever item throws, including item 0 on the manager's own thread.
    for (const int bad : {0, 2}) {
        SCOPED_TRACE(bad);
        auto controller = std::make_shared<StatusController>();
        QList<Status> statuses;
        QObject::connect(controller.get(), &StatusController::status,
                         [&](const Status& status) { statuses << status; });
        auto runner = StaggeredRunner::create(controller);
        QFuture<QList<int>> future = runner->run(QList<int>{0, 1, 2, 3}, [bad](const int& item, std::shared_ptr<StatusController>) {
            if (item == bad)
                throw std::runtime_error("bad item");
            return item + 1;
        });
        waitFor(future, runner);
        EXPECT_TRUE(future.isCanceled());
        EXPECT_EQ(future.resultCount(), 0) << "a default value would pass for a result";
        QCoreApplication::processEvents();
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.last().getState(), Status::FAILED);
        EXPECT_EQ(statuses.last().getMessage(), QString("Item %1 failed: bad item").arg(bad + 1));
    }
}

TEST(StaggeredRunner, ResultsThatCarryErrorsHoldTheThrowingItemsMessage) {
    auto runner = StaggeredRunner::create(nullptr);
    QFuture<QList<std::expected<int, QString>>> future = runner->run(
        QList<int>{1, 2, 3}, [](const int& item, std::shared_ptr<StatusController>) -> std::expected<int, QString> {
            if (item == 2)
                throw std::runtime_error("bad item");
            if (item == 3)
                throw 42;
            return item;
        });
    waitFor(future, runner);
    ASSERT_EQ(future.resultCount(), 1);
    const auto results = future.result();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], 1);
    ASSERT_FALSE(results[1].has_value());
    EXPECT_EQ(results[1].error(), "Item 2 failed: bad item");
    ASSERT_FALSE(results[2].has_value());
    EXPECT_EQ(results[2].error(), "Item 3 failed.");
}

TEST(StaggeredRunner, ExplicitTemplateArgumentsAndStdFunctionAreAccepted) {
    auto runner = StaggeredRunner::create(nullptr);
    std::function<bool(const QString&, std::shared_ptr<StatusController>)> fn =
        [](const QString& s, std::shared_ptr<StatusController>) { return s.isEmpty(); };
    QFuture<QList<bool>> future = runner->run<QString, bool>(QList<QString>{"", "x"}, fn);
    waitFor(future, runner);
    EXPECT_EQ(future.result(), (QList<bool>{true, false}));
}

TEST(StaggeredRunner, RunnerOutlivesItsCallersAndDiesInItsOwnThread) {
    auto controller = std::make_shared<StatusController>();
    auto runner = StaggeredRunner::create(controller);
    QPointer<StaggeredRunner> watch = runner.get();
    QThread* destroyedIn = nullptr;
    QObject::connect(runner.get(), &QObject::destroyed, [&] { destroyedIn = QThread::currentThread(); });
    // The items run until the test opens the gate (bounded, so that a runner deleted too early
    // fails this test instead of waiting for ever on its items).
    QSemaphore gate;
    QFutureWatcher<QList<bool>> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcher<QList<bool>>::finished);
    watcher.setFuture(runner->run(QList<int>{0, 1, 2, 3, 4}, [&gate](const int&, std::shared_ptr<StatusController>) {
        return gate.tryAcquire(1, 20000);
    }));
    runner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch.isNull()) << "the run holds its own reference";
    gate.release(5);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(watcher.future().result(), QList<bool>(5, true));
    // The last reference went away on a pool thread; deletion waits for this thread's loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return watch.isNull();
        },
        10000));
    EXPECT_EQ(destroyedIn, QThread::currentThread());
}

TEST(ThreadUtils, RunCallsTheCallableWithTheControllerOnThePool) {
    auto controller = std::make_shared<StatusController>();
    QThread* taskThread = nullptr;
    QFuture<std::expected<int, QString>> future =
        ThreadUtils::run(controller, [&](std::shared_ptr<StatusController> c) -> std::expected<int, QString> {
            taskThread = QThread::currentThread();
            if (c.get() != controller.get())
                return std::unexpected(QString("wrong controller"));
            return 42;
        });
    // Waiting through a watcher: waitForFinished() could run a task not yet started itself.
    QFutureWatcher<std::expected<int, QString>> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcher<std::expected<int, QString>>::finished);
    watcher.setFuture(future);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(future.result().has_value()) << future.result().error().toStdString();
    EXPECT_EQ(*future.result(), 42);
    EXPECT_NE(taskThread, QThread::currentThread());
}
