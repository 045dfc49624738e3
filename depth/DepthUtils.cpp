// Asynchronous depth estimation: model load (once) then inference, both off the calling thread.
#include "depth/DepthUtils.h"

#include "common/ThreadUtils.h"
#include "depth/DepthEstimatorService.h"

namespace tavrimond {

namespace DepthUtils {

using DepthExpected = std::expected<QImage, QString>;

// Forwards to the process-wide service, whose model is looked up and loaded on first use.
QFuture<DepthExpected> estimateDepthAsync(const std::shared_ptr<StatusController>& status, QImage image) {
    return estimateDepthAsync(DepthEstimatorService::instance(), status, std::move(image));
}

// Two stages: initialize is ready once the model is loaded (at once if it already is), then
// inference runs as a second pool task. Unwrap flattens the nested future. The captured service
// stays alive through both stages.
QFuture<DepthExpected> estimateDepthAsync(const std::shared_ptr<DepthEstimatorService>& service,
                                          const std::shared_ptr<StatusController>& status, QImage image) {
    return service->initialize()
        .then([service, status, image = std::move(image)](
                  const std::expected<void, QString>& loaded) mutable -> QFuture<DepthExpected> {
            // A load failure's message becomes the depth error, and no inference task is started.
            if (!loaded)
                return QtFuture::makeReadyFuture(DepthExpected(std::unexpected(loaded.error())));
            // Never null here: a successful load sets the estimator before its waiters are
            // finished.
            std::shared_ptr<DepthEstimator> estimator = service->getEstimator();
            return ThreadUtils::run(status, [estimator, image = std::move(image)](
                                                std::shared_ptr<StatusController> controller) -> DepthExpected {
                return estimator->estimateDepth(image, std::move(controller));
            });
        })
        .unwrap();
}

} // namespace DepthUtils

} // namespace tavrimond
