/*
 * Runs one quilt job from its payload. It first rejects an empty file list or a zero grid or block
 * size. It then builds a Quilt over a FileImageProvider of the input files, shares the worker's
 * status controller with it and generates the image. Finally it checks the image size, writes the
 * file and reports completion. An interruption during generation ends the run without an error and
 * without writing, and imageSaved is emitted only after a successful write.
 */
#include "interlacer/QuiltWorker.h"

#include "interlacer/ChartJob.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/Quilt.h"

namespace tavrimond {

QuiltWorker::QuiltWorker(const QuiltWorkerPayload& payload)
    : ChartJobWorker(tr("Quilt failed")), payload(payload) {}

std::expected<void, QString> QuiltWorker::run() {
    ChartJob::report(*statusController, tr("Initialization"), 100);
    // A quilt without views, or of no pixels, would be written as an empty or black file.
    if (payload.inputFiles().isEmpty())
        return std::unexpected(tr("There is no image to put into the quilt."));
    if (payload.rows() == 0 || payload.cols() == 0 || payload.blockWidth() == 0 || payload.blockHeight() == 0)
        return std::unexpected(
            tr("The quilt needs at least one row, one column and a block of at least one pixel."));

    Quilt quilt(std::make_unique<FileImageProvider>(payload.inputFiles(), FileImageProvider::NONE),
                payload.layout(), payload.rows(), payload.cols(), payload.blockWidth(),
                payload.blockHeight());
    // Sharing the controller lets the quilt's progress and interruption go through the same
    // channel as the worker's reports.
    quilt.setStatusController(statusController);
    Image image = quilt.generate();

    // On interruption generate returns the partial image, so this check has to come before the
    // size check and the write.
    if (statusController->isInterrupted()) {
        ChartJob::interrupted(*statusController);
        return {};
    }
    const unsigned int width = unsigned(payload.cols()) * payload.blockWidth();
    const unsigned int height = unsigned(payload.rows()) * payload.blockHeight();
    // The expected size is derived again from the payload, and an image of any other size is
    // reported as an allocation that failed.
    if (image.getWidth() != width || image.getHeight() != height)
        return std::unexpected(
            tr("Cannot allocate the quilt image of %1 x %2 pixels.").arg(width).arg(height));
    // Once started, the write runs to its end.
    const auto written = ChartJob::write(*statusController, image, payload.outputFile(), nullptr);
    if (!written)
        return std::unexpected(written.error());
    emit imageSaved(payload.outputFile());
    ChartJob::completed(*statusController);
    return {};
}

} // namespace tavrimond
