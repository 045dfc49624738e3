// Applies one function to every item of a list on a private pool, releasing the items one by
// one with pauses that follow the measured item durations, so that a batch of heavy jobs
// (depth maps, refocusing) does not start all at once. Stops submitting when interrupted.
#pragma once

#include "common/StatusController.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtDebug>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

namespace tavrimond {

namespace ThreadUtils::impl {

class StaggeredRunner : public QObject, public std::enable_shared_from_this<StaggeredRunner> {
    Q_OBJECT
public:
    // The runner is released through deleteLater(), so it is destroyed by the event loop of the
    // thread that created it, whichever thread drops the last reference. A run keeps its own
    // reference until its last item has ended, so callers may drop theirs right after run().
    static std::shared_ptr<StaggeredRunner> create(std::shared_ptr<StatusController> controller);
    ~StaggeredRunner() override;

    StaggeredRunner(const StaggeredRunner&) = delete;
    StaggeredRunner& operator=(const StaggeredRunner&) = delete;

    // Calls fn once per item and returns a future of the results in item order. The future's
    // progress range is 0..n and its value the number of items done. Interrupting the
    // controller stops further submissions; the future then ends cancelled without a result
    // once the items already started have ended. An empty list gives a finished future holding
    // one empty list.
    template <typename T, typename R>
    QFuture<QList<R>> run(const QList<T>& items,
                          std::function<R(const T&, std::shared_ptr<StatusController>)> fn);

    // Same, for any callable: the result type is deduced.
    template <typename T, typename F>
        requires std::invocable<F&, const T&, std::shared_ptr<StatusController>> &&
                 (!std::is_same_v<std::decay_t<F>,
                                  std::function<std::invoke_result_t<F&, const T&, std::shared_ptr<StatusController>>(
                                      const T&, std::shared_ptr<StatusController>)>>)
    auto run(const QList<T>& items, F&& fn) {
        using R = std::invoke_result_t<F&, const T&, std::shared_ptr<StatusController>>;
        return run<T, R>(items, std::function<R(const T&, std::shared_ptr<StatusController>)>(std::forward<F>(fn)));
    }

    // Sleeps for the given time; true when it fully elapsed, false as soon as the controller
    // reports an interruption.
    bool waitInterruptible(unsigned long milliseconds) const;
    // Wakes every wait of the runner; connected directly to the controller's interrupted().
    void onInterrupted() noexcept;

    int maxThreadCount() const { return pool.maxThreadCount(); }

    // max(1, round(0.75 × ideal thread count)): the pool size and the duration window length.
    static int poolSizeFor(int idealThreadCount);
    // The pause before a submission: mean of the window divided by the pool size (integers).
    static qint64 intervalFor(const std::deque<qint64>& window, int threadCount);

private:
    // The type-dependent part of a run, so that the scheduling itself needs no template.
    struct RunHooks {
        std::function<void(qsizetype)> call;  // runs fn on item i and stores its result
        std::function<void(int)> setProgress;
        std::function<void()> cancel;
        std::function<void()> addResults;
        std::function<void()> finish;
    };
    struct RunState;

    explicit StaggeredRunner(std::shared_ptr<StatusController> controller);

    void start(qsizetype count, std::shared_ptr<const RunHooks> hooks);
    void manage(qsizetype count, const std::shared_ptr<const RunHooks>& hooks);
    void runItem(RunState& state, const RunHooks& hooks, qsizetype index);
    void submit(const std::shared_ptr<RunState>& state, const std::shared_ptr<const RunHooks>& hooks,
                qsizetype index);
    bool interruptedNow() const { return controller && controller->isInterrupted(); }

    // Declared so that destruction runs the other way: the pool (waiting for its items) first.
    std::shared_ptr<StatusController> controller;
    mutable QMutex waitLock;
    mutable QWaitCondition waitCondition;
    QMutex slotLock;
    QWaitCondition slotCondition;
    QThreadPool pool;
};

template <typename T, typename R>
QFuture<QList<R>> StaggeredRunner::run(const QList<T>& items,
                                       std::function<R(const T&, std::shared_ptr<StatusController>)> fn) {
    const qsizetype count = items.size();
    if (count == 0) {
        QPromise<QList<R>> promise;
        promise.start();
        promise.addResult(QList<R>());
        promise.finish();
        return promise.future();
    }

    auto promise = std::make_shared<QPromise<QList<R>>>();
    auto results = std::make_shared<QList<R>>(count);
    // Each item writes only its own element; taking the pointer now avoids any detach later.
    R* elements = results->data();
    promise->setProgressRange(0, int(count));
    promise->start();
    QFuture<QList<R>> future = promise->future();

    auto hooks = std::make_shared<RunHooks>();
    hooks->call = [items, fn = std::move(fn), elements, results, runnerController = controller](qsizetype i) {
        try {
            elements[i] = fn(items.at(i), runnerController);
        } catch (const std::exception& e) {
            qWarning() << "[StaggeredRunner] Task" << i << "failed:" << e.what();
        } catch (...) {
            qWarning() << "[StaggeredRunner] Task" << i << "failed";
        }
    };
    hooks->setProgress = [promise](int value) { promise->setProgressValue(value); };
    hooks->cancel = [promise] { promise->future().cancel(); };
    hooks->addResults = [promise, results] { promise->addResult(std::move(*results)); };
    hooks->finish = [promise] { promise->finish(); };
    start(count, std::move(hooks));
    return future;
}

} // namespace ThreadUtils::impl

} // namespace tavrimond
