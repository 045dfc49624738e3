/*
 * Runs the steps shared by both pitch-test jobs. The constructor turns the payload's inches into
 * pixel sizes once. run() then reports, logs, validates the values, checks for the label font and
 * allocates the canvas. It lets the subclass draw, then writes the file, watching for interruption
 * after drawing and during the write.
 */
#include "interlacer/PitchTestWorker.h"

#include "interlacer/ChartJob.h"
#include "interlacer/PitchTestUtils.h"

#include <QCoreApplication>
#include <QDebug>

namespace tavrimond {

PitchTestWorker::PitchTestWorker(const PitchTestWorkerPayload& chart, QString title, QString type)
    : ChartJobWorker(tr("Pitch test failed")), payload(chart), title(std::move(title)), type(std::move(type)),
      width(PitchTestUtils::pixels(chart.width(), chart.horizontalResolution())),
      height(PitchTestUtils::pixels(chart.height(), chart.verticalResolution())) {}

std::expected<void, QString> PitchTestWorker::run() {
    ChartJob::report(*statusController, tr("Initialization"), 100);
    qInfo().noquote() << PitchTestUtils::parameters(title, payload.outputFile(), type, payload.sizeStart(),
                                                    payload.sizeEnd(), payload.horizontalResolution(),
                                                    payload.verticalResolution(), width, height);
    // The values are checked before any allocation, so a zero or non-finite size never reaches the
    // canvas.
    if (auto checked = PitchTestUtils::checkChart(payload.sizeStart(), payload.sizeEnd(),
                                                  payload.horizontalResolution(), payload.verticalResolution(),
                                                  payload.width(), payload.height(), width, height);
        !checked)
        return checked;
    // Only the font's presence is required here; the path found is not kept.
    if (auto font = PitchTestUtils::labelFont(QCoreApplication::applicationDirPath()); !font)
        return std::unexpected(font.error());

    Canvas canvas(width, height, payload.horizontalResolution(), payload.verticalResolution());
    // A canvas that comes back with other dimensions than requested is taken as a failed
    // allocation.
    if (canvas.getWidth() != width || canvas.getHeight() != height)
        return std::unexpected(
            tr("Cannot allocate the chart image of %1 x %2 pixels.").arg(width).arg(height));
    if (auto drawn = draw(canvas, statusController); !drawn)
        return drawn;

    // An interrupted drawing returns without error, so the interruption is seen here and nothing
    // is written.
    if (statusController->isInterrupted()) {
        ChartJob::interrupted(*statusController);
        return {};
    }
    canvas.setCompression(95);
    const auto written = ChartJob::write(*statusController, canvas, payload.outputFile(), statusController);
    if (!written)
        return std::unexpected(written.error());
    // The write gives false when it was interrupted part way; that ends as an interruption, not as
    // an error.
    if (*written)
        ChartJob::completed(*statusController);
    else
        ChartJob::interrupted(*statusController);
    return {};
}

} // namespace tavrimond
