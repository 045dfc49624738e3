// Runs one interlacing job on the calling thread: splits the print into rows x columns windows,
// interlaces each from the views, adds the registration marks in the margins, optionally stretches
// the image to the print height and writes it as PNG, reporting progress over the windows on the
// primary channel and the stages on the secondary one.
#pragma once

#include "common/StatusController.h"
#include "common/geometry/Window.h"
#include "interlacer/BandedPrintWriter.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/InterlacerWorkerPayload.h"

#include <QObject>

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

namespace tavrimond {

class PrintRowComposer;

class InterlacerWorker : public QObject {
    Q_OBJECT
public:
    // Margins in pixels and the window area they leave on a canvas of width x canvasHeight.
    struct Margins {
        unsigned int x = 0;     // left and right
        unsigned int y = 0;     // top and bottom
        unsigned int innerWidth = 0;
        unsigned int innerHeight = 0;
    };

    explicit InterlacerWorker(const InterlacerWorkerPayload& payload);

    void setPrimaryStatusController(std::shared_ptr<StatusController> controller);
    // The memory the job may take, in bytes; 0 (the default) takes it from the machine when the
    // job starts (MemoryBudget).
    void setMemoryBudget(std::uint64_t bytes) { budget = bytes; }
    // Where the writing's time went in the last job, for the benchmark.
    const BandedPrintWriter::Statistics& statistics() const { return writerStatistics; }
    void setSecondaryStatusController(std::shared_ptr<StatusController> controller);

    // Print size in pixels and margins in inches, in the frame where the lenses run top to bottom.
    unsigned int getWidth() const { return width; }
    unsigned int getHeight() const { return height; }
    double getMarginWidth() const { return marginWidth; }
    double getMarginHeight() const { return marginHeight; }

    // Margins for a canvas `canvasHeight` rows high that is stretched to `height` rows later, so
    // that the top and bottom margins keep their physical height. Both are dropped when either
    // leaves no room, or is negative.
    static Margins margins(unsigned int width, unsigned int height, unsigned int canvasHeight, double marginWidth,
                           double marginHeight, double horizontalResolution, double verticalResolution);
    // The windows, row by row: neighbours share their edges, edge j lying at
    // round(j x inner size / count) from the margin, so no pixel is left out or painted twice.
    static std::vector<Window<unsigned int>> windows(const Margins& margins, unsigned int rows, unsigned int cols);
    // Horizontal sub-pixels per pixel: with auto-blend, the number of views per pixel of one lens
    // when above 1, kept within 1..255.
    static std::uint8_t subdivisions(bool autoBlend, qsizetype imageCount, unsigned int pixelsPerLens);
    // What builds the interlacer of one window of the payload's print on the canvas; `files`
    // must stay alive while it builds.
    static DefaultInterlacerBuilder::ObjectBuilder
    windowBuilder(const InterlacerWorkerPayload& payload, Canvas* canvas, const Window<unsigned int>& window,
                  const QStringList& files, std::uint8_t subdivisions);

public slots:
    void start();

signals:
    void finished();
    void imageSaved(const QString& path);
    // The reason of a failed job, also carried by the secondary channel's last status.
    void error(const QString& message);

private:
    std::expected<void, QString> run();
    std::expected<void, QString> checkInputs() const;
    std::expected<void, QString> addRegistrationMarks(PrintRowComposer& composer, const Margins& margins);
    bool isInterrupted() const;
    void report(StatusController& channel, const QString& message, unsigned char value);
    void finishInterrupted();
    void finishFailed(const QString& message);

    InterlacerWorkerPayload payload;
    unsigned int width = 0;
    unsigned int height = 0;
    double marginWidth = 0.0;
    double marginHeight = 0.0;
    std::uint64_t budget = 0;
    BandedPrintWriter::Statistics writerStatistics;
    std::shared_ptr<StatusController> primaryStatusController;
    std::shared_ptr<StatusController> secondaryStatusController;
};

} // namespace tavrimond
