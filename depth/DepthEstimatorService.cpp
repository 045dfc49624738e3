// Process-wide, load-once owner of the depth model.
#include "depth/DepthEstimatorService.h"

#include "common/ResourceFinder.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrimond {

namespace {

QFuture<std::expected<void, QString>> finished(std::expected<void, QString> result) {
    QPromise<std::expected<void, QString>> promise;
    promise.start();
    promise.addResult(std::move(result));
    promise.finish();
    return promise.future();
}

} // namespace

std::shared_ptr<DepthEstimatorService> DepthEstimatorService::instance() {
    // Owned for real, so that a load in progress keeps its service (shared_from_this), and kept
    // for the whole process: the model session is not torn down during static destruction, when
    // the runtime under it may already be gone.
    static const auto* const shared =
        new std::shared_ptr<DepthEstimatorService>(std::make_shared<DepthEstimatorService>());
    return *shared;
}

DepthEstimatorService::DepthEstimatorService(ModelLocator locator) : locator(std::move(locator)) {}

DepthEstimatorService::ModelLocator DepthEstimatorService::defaultLocator() {
    return [] { return common::ResourceFinder::find(MODEL_FILE_NAME); };
}

QString DepthEstimatorService::modelNotFoundMessage() {
    // The folders are named so that the user knows where to put the file without the README.
    return QString("Depth model not found: %1. The program looks for it in: %2.")
        .arg(MODEL_FILE_NAME, common::ResourceFinder::searchFolders().join(QStringLiteral(", ")));
}

std::optional<QString> DepthEstimatorService::unavailableReason() const {
    QMutexLocker lock(&mutex);
    if (estimator || loading)
        return std::nullopt;
    if (locator && !locator().isEmpty())
        return std::nullopt;
    return modelNotFoundMessage();
}

QFuture<std::expected<void, QString>> DepthEstimatorService::initialize() {
    QMutexLocker lock(&mutex);
    if (estimator)
        return finished({});
    if (loading) {
        auto waiter = std::make_shared<LoadPromise>();
        waiter->start();
        pendingLoad.push_back(waiter);
        return waiter->future();
    }

    const QString path = locator ? locator() : QString();
    if (path.isEmpty()) {
        const QString message = modelNotFoundMessage();
        qWarning().noquote() << "DepthEstimatorService:" << message;
        return finished(std::unexpected(message));
    }

    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr) // only while the process ends
        return finished(std::unexpected(QString("Depth model loading could not start")));

    loading = true;
    auto first = std::make_shared<LoadPromise>();
    first->start();
    pendingLoad = {first};
    QFuture<std::expected<void, QString>> future = first->future();
    lock.unlock();

    qDebug().noquote() << "DepthEstimatorService: Loading model:" << path;
    // The task reports through the pending load; its own future is not needed.
    (void)QtConcurrent::run(pool, [self = shared_from_this(), path] { self->load(path); });
    return future;
}

void DepthEstimatorService::load(const QString& path) {
    auto candidate = std::make_shared<DepthEstimator>();
    const std::expected<void, QString> result = candidate->initialize(path);

    std::vector<std::shared_ptr<LoadPromise>> waiters;
    {
        QMutexLocker lock(&mutex);
        loading = false;
        if (result) {
            estimator = candidate;
            qDebug() << "DepthEstimatorService: Model loaded successfully";
        } else {
            qWarning().noquote() << "DepthEstimatorService: Model loading failed:" << result.error();
        }
        waiters.swap(pendingLoad);
    }
    // Finished outside the lock: continuations of the waiters may call back into the service.
    for (const std::shared_ptr<LoadPromise>& waiter : waiters) {
        waiter->addResult(result);
        waiter->finish();
    }
}

std::shared_ptr<DepthEstimator> DepthEstimatorService::getEstimator() const {
    QMutexLocker lock(&mutex);
    return estimator;
}

} // namespace tavrimond
