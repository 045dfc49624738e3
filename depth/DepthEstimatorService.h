// Process-wide owner of the depth model: loads it once, in the background, at the first demand,
// lets concurrent demands wait for that same load, and tries again after a failed load.
#pragma once

#include "depth/DepthEstimator.h"

#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrimond {

class DepthEstimatorService : public std::enable_shared_from_this<DepthEstimatorService> {
public:
    static inline const QString MODEL_FILE_NAME = QStringLiteral("depth_anything_v2_vits.onnx");

    // Gives the path of the model file, or an empty string when there is none.
    using ModelLocator = std::function<QString()>;

    // The process-wide service; every call returns the same object, never deleted by its holders.
    static std::shared_ptr<DepthEstimatorService> instance();

    // A service of its own (the process-wide one looks the model up around the program). Must be
    // owned by a std::shared_ptr: its loader task holds the service alive.
    explicit DepthEstimatorService(ModelLocator locator = defaultLocator());
    DepthEstimatorService(const DepthEstimatorService&) = delete;
    DepthEstimatorService& operator=(const DepthEstimatorService&) = delete;

    // Ready with success once the model is loaded, or with the failure's message.
    QFuture<std::expected<void, QString>> initialize();

    // Why no depth can be estimated, known before any work: no model is loaded, none is loading
    // and none is found. Nothing when one is there (it may still fail to load).
    std::optional<QString> unavailableReason() const;

    // The loaded estimator; null until a load has succeeded.
    std::shared_ptr<DepthEstimator> getEstimator() const;

    static ModelLocator defaultLocator();

    // Why there is no model: its file name and the folders the program looks in for it.
    static QString modelNotFoundMessage();

private:
    using LoadPromise = QPromise<std::expected<void, QString>>;

    void load(const QString& path);

    mutable QMutex mutex;
    std::shared_ptr<DepthEstimator> estimator;
    bool loading = false;
    // One promise per caller of the running load: a Qt future carries a single continuation,
    // so callers that chain onto the load must not share one future.
    std::vector<std::shared_ptr<LoadPromise>> pendingLoad;
    ModelLocator locator;
};

} // namespace tavrimond
