#include "interlacer/OpticalPitchTestWorker.h"

#include "interlacer/Canvas.h"
#include "interlacer/ChartJob.h"
#include "interlacer/OpticalPitchTest.h"
#include "interlacer/PitchTestUtils.h"

#include <QCoreApplication>
#include <QDebug>

namespace tavrimond {

OpticalPitchTestWorker::OpticalPitchTestWorker(const OpticalPitchTestWorkerPayload& payload)
    : QObject(nullptr), payload(payload),
      width(PitchTestUtils::pixels(payload.width(), payload.horizontalResolution())),
      height(PitchTestUtils::pixels(payload.height(), payload.verticalResolution())),
      statusController(std::make_shared<StatusController>()) {}

void OpticalPitchTestWorker::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

void OpticalPitchTestWorker::onStarted() {
    if (auto result = ChartJob::guarded([this] { return run(); }); !result) {
        ChartJob::failed(*statusController, tr("Pitch test failed"), result.error());
        emit error(result.error());
    }
    emit finished();
}

std::expected<void, QString> OpticalPitchTestWorker::run() {
    ChartJob::report(*statusController, tr("Initialization"), 100);
    const QString typeText = payload.type() == ColorImageType::BLACK_AND_WHITE
                                 ? QStringLiteral("black & white")
                                 : QStringLiteral("color");
    qInfo().noquote() << PitchTestUtils::parameters(
        QStringLiteral("Creating Optical Pitch Test with parameters"), payload.outputFile(), typeText,
        payload.cellSizeStart(), payload.cellSizeEnd(), payload.horizontalResolution(),
        payload.verticalResolution(), width, height);
    if (auto checked = PitchTestUtils::checkChart(
            payload.cellSizeStart(), payload.cellSizeEnd(), payload.horizontalResolution(),
            payload.verticalResolution(), payload.width(), payload.height(), width, height);
        !checked)
        return checked;
    if (auto font = PitchTestUtils::labelFont(QCoreApplication::applicationDirPath()); !font)
        return std::unexpected(font.error());

    OpticalPitchTest test(payload.cellSizeStart(), payload.cellSizeEnd(), payload.type());
    Canvas canvas(width, height, payload.horizontalResolution(), payload.verticalResolution());
    if (canvas.getWidth() != width || canvas.getHeight() != height)
        return std::unexpected(
            tr("Cannot allocate the chart image of %1 x %2 pixels.").arg(width).arg(height));
    test.setStatusController(statusController);
    if (auto drawn = test.generate(canvas); !drawn)
        return drawn;

    if (statusController->isInterrupted()) {
        ChartJob::interrupted(*statusController);
        return {};
    }
    canvas.setCompression(95);
    const auto written = ChartJob::write(*statusController, canvas, payload.outputFile(), statusController);
    if (!written)
        return std::unexpected(written.error());
    if (*written)
        ChartJob::completed(*statusController);
    else
        ChartJob::interrupted(*statusController);
    return {};
}

} // namespace tavrimond
