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
#include <expected>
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
    // one empty list. An item that throws fails: with results of the form
    // std::expected<V, QString> its result holds the message; otherwise the run ends cancelled
    // without results and the controller receives a failed status naming the item.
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

    // Results of the form std::expected<V, QString> can carry an item's failure themselves.
    template <typename R>
    struct IsExpectedWithMessage : std::false_type {};
    template <typename V>
    struct IsExpectedWithMessage<std::expected<V, QString>> : std::true_type {};

    // The first item of a run that threw, shared by its items.
    class ItemFailure {
    public:
        // Keeps the first failure and returns the message for this one.
        QString record(qsizetype index, const QString& reason);
        bool failed() const;
        // A failed status with the first failure's message on the controller, if any.
        void report(StatusController* controller) const;

    private:
        mutable QMutex lock;
        QString message;
    };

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
    // The first item that threw, reported once the run ends: a default value in its place would
    // pass for a result.
    auto failure = std::make_shared<ItemFailure>();
    hooks->call = [items, fn = std::move(fn), elements, results, failure, runnerController = controller](qsizetype i) {
        QString reason;
        try {
            elements[i] = fn(items.at(i), runnerController);
            return;
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) {
        }
        const QString message = failure->record(i, reason);
        if constexpr (IsExpectedWithMessage<R>::value)
            elements[i] = std::unexpected(message);
    };
    hooks->setProgress = [promise](int value) { promise->setProgressValue(value); };
    hooks->cancel = [promise] { promise->future().cancel(); };
    hooks->addResults = [promise, results, failure, runnerController = controller] {
        // Results that carry their own errors hold the failed items' messages; other results
        // cannot, so such a run ends without results and its controller reports the failure.
        if (IsExpectedWithMessage<R>::value || !failure->failed()) {
            promise->addResult(std::move(*results));
            return;
        }
        failure->report(runnerController.get());
        promise->future().cancel();
    };
    hooks->finish = [promise] { promise->finish(); };
    start(count, std::move(hooks));
    return future;
}

} // namespace ThreadUtils::impl

} // namespace tavrimond
