/*
 * Starting runs the job through ChartJob::guarded, and a failure sets the failed status with this
 * worker's description and emits error. finished is emitted afterwards on every path.
 */
#include "interlacer/ChartJobWorker.h"

#include "interlacer/ChartJob.h"

namespace tavrimond {

ChartJobWorker::ChartJobWorker(QString failure)
    : QObject(nullptr), statusController(std::make_shared<StatusController>()), failure(std::move(failure)) {}

void ChartJobWorker::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

void ChartJobWorker::onStarted() {
    if (auto result = ChartJob::guarded([this] { return run(); }); !result) {
        ChartJob::failed(*statusController, failure, result.error());
        emit error(result.error());
    }
    emit finished();
}

} // namespace tavrimond
