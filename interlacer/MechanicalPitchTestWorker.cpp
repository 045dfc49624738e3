#include "interlacer/MechanicalPitchTestWorker.h"

#include "interlacer/Canvas.h"
#include "interlacer/ChartJob.h"
#include "interlacer/MechanicalPitchTest.h"
#include "interlacer/PitchTestUtils.h"

#include <QCoreApplication>
#include <QDebug>

namespace tavrimond {

MechanicalPitchTestWorker::MechanicalPitchTestWorker(const MechanicalPitchTestWorkerPayload& payload)
    : QObject(nullptr), payload(payload),
      width(PitchTestUtils::pixels(payload.width(), payload.horizontalResolution())),
      height(PitchTestUtils::pixels(payload.height(), payload.verticalResolution())),
      statusController(std::make_shared<StatusController>()) {}

void MechanicalPitchTestWorker::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

void MechanicalPitchTestWorker::onStarted() {
    if (auto result = ChartJob::guarded([this] { return run(); }); !result) {
        ChartJob::failed(*statusController, tr("Pitch test failed"), result.error());
        emit error(result.error());
    }
    emit finished();
}

std::expected<void, QString> MechanicalPitchTestWorker::run() {
    ChartJob::report(*statusController, tr("Initialization"), 100);
    qInfo().noquote() << PitchTestUtils::parameters(
        QStringLiteral("Creating Mechanical Pitch Test with parameters"), payload.outputFile(), QString(),
        payload.lensSizeStart(), payload.lensSizeEnd(), payload.horizontalResolution(),
        payload.verticalResolution(), width, height);
    if (auto checked = PitchTestUtils::checkChart(
            payload.lensSizeStart(), payload.lensSizeEnd(), payload.horizontalResolution(),
            payload.verticalResolution(), payload.width(), payload.height(), width, height);
        !checked)
        return checked;
    if (auto font = PitchTestUtils::labelFont(QCoreApplication::applicationDirPath()); !font)
        return std::unexpected(font.error());

    MechanicalPitchTest test(payload.lensSizeStart(), payload.lensSizeEnd());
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
