// Staggered parallel map over a list on a private pool (see the header).
#include "common/StaggeredRunner.h"

#include "common/StatusBuilder.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

namespace tavrimond {

namespace ThreadUtils::impl {

// What the manager and the items of one run share; alive until the last of them is done.
struct StaggeredRunner::RunState {
    RunState(qsizetype count, int windowSize) : count(count), windowSize(windowSize) {}

    const qsizetype count;
    const int windowSize;
    QMutex windowLock;
    std::deque<qint64> window;  // durations (ms) of the most recently finished items
    std::atomic<int> completed{0};
    int inFlight = 0;  // items submitted to the pool and not yet ended; guarded by slotLock
};

QString StaggeredRunner::ItemFailure::record(qsizetype index, const QString& reason) {
    const QString text = reason.isEmpty() ? QObject::tr("Item %1 failed.").arg(index + 1)
                                          : QObject::tr("Item %1 failed: %2").arg(index + 1).arg(reason);
    qWarning().noquote() << "[StaggeredRunner]" << text;
    QMutexLocker locker(&lock);
    if (message.isEmpty())
        message = text;
    return text;
}

bool StaggeredRunner::ItemFailure::failed() const {
    QMutexLocker locker(&lock);
    return !message.isEmpty();
}

void StaggeredRunner::ItemFailure::report(StatusController* controller) const {
    if (controller == nullptr)
        return;
    QMutexLocker locker(&lock);
    controller->setStatus(StatusBuilder::builder()->setMessage(message)->setState(Status::FAILED)->build());
}

int StaggeredRunner::poolSizeFor(int idealThreadCount) {
    return std::max(1, int(std::lround(0.75 * idealThreadCount)));
}

qint64 StaggeredRunner::intervalFor(const std::deque<qint64>& window, int threadCount) {
    if (window.empty() || threadCount < 1)
        return 0;
    qint64 sum = 0;
    for (qint64 duration : window)
        sum += duration;
    const qint64 mean = sum / qint64(window.size());
    return mean / threadCount;
}

std::shared_ptr<StaggeredRunner> StaggeredRunner::create(std::shared_ptr<StatusController> controller) {
    // Should wrapping fail, shared_ptr hands the object to the deleter itself.
    return std::shared_ptr<StaggeredRunner>(new StaggeredRunner(std::move(controller)),
                                            [](StaggeredRunner* runner) { runner->deleteLater(); });
}

StaggeredRunner::StaggeredRunner(std::shared_ptr<StatusController> statusController)
    : controller(std::move(statusController)) {
    pool.setMaxThreadCount(poolSizeFor(QThread::idealThreadCount()));
    if (controller)
        connect(controller.get(), &StatusController::interrupted, this, [this] { onInterrupted(); },
                Qt::DirectConnection);
}

StaggeredRunner::~StaggeredRunner() {
    pool.waitForDone();
}

bool StaggeredRunner::waitInterruptible(unsigned long milliseconds) const {
    using Clock = std::chrono::steady_clock;
    QMutexLocker locker(&waitLock);
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (interruptedNow())
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return true;
        // Rounded up so that a remainder below one millisecond does not spin.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        waitCondition.wait(&waitLock, QDeadlineTimer(qint64(remaining)));
    }
}

void StaggeredRunner::onInterrupted() noexcept {
    // Taking each lock before waking closes the gap between a waiter's check and its sleep.
    {
        QMutexLocker locker(&waitLock);
        waitCondition.wakeAll();
    }
    {
        QMutexLocker locker(&slotLock);
        slotCondition.wakeAll();
    }
}

void StaggeredRunner::start(qsizetype count, std::shared_ptr<const RunHooks> hooks) {
    // The manager spends its life waiting (pauses, a full pool, the last items), so it runs on a
    // thread of its own: held on the global pool, it would starve the pool's other work on a
    // machine with few cores. The thread keeps the runner alive until the run has ended.
    try {
        std::thread([self = shared_from_this(), count, hooks] { self->manage(count, hooks); }).detach();
    } catch (const std::system_error& e) {
        qWarning().noquote() << "[StaggeredRunner] Cannot start the manager:" << e.what();
        hooks->cancel();
        hooks->finish();
    }
}

void StaggeredRunner::runItem(RunState& state, const RunHooks& hooks, qsizetype index) {
    qDebug() << "[StaggeredRunner] Task" << index << "STARTED at thread" << QThread::currentThreadId();
    const auto begin = std::chrono::steady_clock::now();
    hooks.call(index);
    const qint64 duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    {
        QMutexLocker locker(&state.windowLock);
        state.window.push_back(duration);
        if (qsizetype(state.window.size()) > state.windowSize)
            state.window.pop_front();
    }
    const int done = ++state.completed;
    hooks.setProgress(done);
    qDebug() << "[StaggeredRunner] Task" << index << "FINISHED - duration:" << duration
             << "ms, completed:" << done << "/" << state.count;
    QMutexLocker locker(&slotLock);
    if (index > 0)
        --state.inFlight;
    slotCondition.wakeAll();
}

void StaggeredRunner::submit(const std::shared_ptr<RunState>& state, const std::shared_ptr<const RunHooks>& hooks,
                             qsizetype index) {
    {
        QMutexLocker locker(&slotLock);
        ++state->inFlight;
    }
    pool.start([this, state, hooks, index] { runItem(*state, *hooks, index); });
}

void StaggeredRunner::manage(qsizetype count, const std::shared_ptr<const RunHooks>& hooks) {
    auto state = std::make_shared<RunState>(count, poolSizeFor(QThread::idealThreadCount()));

    qDebug() << "[StaggeredRunner] Processing task 0 synchronously (total:" << count << ")";
    runItem(*state, *hooks, 0);

    if (count == 1 || interruptedNow()) {
        if (interruptedNow()) {
            pool.waitForDone();
            hooks->cancel();
        } else {
            hooks->addResults();
        }
        hooks->finish();
        return;
    }

    const int threads = pool.maxThreadCount();
    qint64 initialInterval = 0;
    {
        QMutexLocker locker(&state->windowLock);
        initialInterval = state->window.back() / threads;
    }
    qDebug() << "[StaggeredRunner] Submitting task 1 immediately (threadCount:" << threads
             << ", initial interval:" << initialInterval << "ms)";
    submit(state, hooks, 1);

    bool cancelled = false;
    for (qsizetype i = 2; i < count && !cancelled; ++i) {
        if (interruptedNow()) {
            qDebug() << "[StaggeredRunner] Cancelled before task" << i;
            cancelled = true;
            break;
        }
        qint64 interval = 0;
        {
            QMutexLocker locker(&state->windowLock);
            interval = intervalFor(state->window, threads);
        }
        if (interval > 0) {
            qDebug() << "[StaggeredRunner] Waiting" << interval << "ms before task" << i;
            if (!waitInterruptible((unsigned long)interval)) {
                qDebug() << "[StaggeredRunner] Cancelled during wait before task" << i;
                cancelled = true;
                break;
            }
        }
        {
            // Counted by the run itself rather than by the pool's active threads: a finished item
            // wakes this wait before its pool thread becomes free, which would miss the wake-up.
            QMutexLocker locker(&slotLock);
            while (state->inFlight >= threads && !interruptedNow()) {
                qDebug() << "[StaggeredRunner] Pool full (" << state->inFlight << "/" << threads
                         << "), waiting for thread to become available...";
                slotCondition.wait(&slotLock);
            }
            // Checked again after the wait: an item that ends after the interruption frees a slot,
            // and that slot must not go to a new item.
            if (interruptedNow()) {
                qDebug() << "[StaggeredRunner] Cancelled while waiting for thread availability";
                cancelled = true;
                break;
            }
            qDebug() << "[StaggeredRunner] Submitting task" << i << "(pool:" << state->inFlight << "/" << threads
                     << ")";
        }
        submit(state, hooks, i);
    }

    if (cancelled) {
        // The items already submitted run to their end first: a cancelled future takes no
        // further progress values, and the final value must count every item that ran.
        pool.waitForDone();
        hooks->cancel();
        hooks->finish();
        return;
    }

    qDebug() << "[StaggeredRunner] All tasks submitted, waiting for completion...";
    pool.waitForDone();
    const bool interrupted = interruptedNow();
    qDebug() << "[StaggeredRunner] Pool finished. Cancelled?" << interrupted;
    if (!interrupted) {
        qDebug() << "[StaggeredRunner] Adding results to promise (count:" << count << ")";
        hooks->addResults();
    } else {
        // Items may have stopped early on the interruption, so their results are not trusted:
        // the run ends cancelled like any other interrupted run.
        hooks->cancel();
    }
    qDebug() << "[StaggeredRunner] Finishing promise";
    hooks->finish();
    qDebug() << "[StaggeredRunner] Manager task complete";
}

} // namespace ThreadUtils::impl

} // namespace tavrimond
