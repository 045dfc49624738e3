/*
 * Draws the optical pitch-test chart. Alignment bars are interlaced into one row and stretched
 * over the whole canvas. Then PitchTestLayout::STRIP_COUNT strips are drawn over them, each a
 * one-row interlace of a colour palette at a cell size stepping evenly from start to end, scaled
 * to strip height, labelled and placed inside the border. Every row comes from
 * PitchTestUtils::interlaceStrip with four subdivisions and the full strip width as window.
 * Progress goes to the status controller, and interruption is checked before the background and
 * before each strip.
 */
#include "interlacer/OpticalPitchTest.h"

#include "common/StatusBuilder.h"
#include "interlacer/AlignmentImageProvider.h"
#include "interlacer/ChartJob.h"
#include "interlacer/ColorImageProvider.h"
#include "interlacer/ColorUtils.h"
#include "interlacer/PitchTestLayout.h"
#include "interlacer/PitchTestUtils.h"

namespace tavrimond {

OpticalPitchTest::OpticalPitchTest(double cellSizeStart, double cellSizeEnd, ColorImageType type)
    : statusController(std::make_shared<StatusController>()), cellSizeStart(cellSizeStart),
      cellSizeEnd(cellSizeEnd), type(type) {}

void OpticalPitchTest::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

std::expected<void, QString> OpticalPitchTest::generateAlignmentFrame(Canvas& strip) const {
    PitchTestUtils::Strip settings;
    // The bars use the mean of the start and end cell sizes: 0.02 and 0.03 inch give 0.025.
    settings.cellSize = (cellSizeStart + cellSizeEnd) / 2;
    settings.windowWidth = strip.getWidth();
    settings.subdivisions = 4;
    return PitchTestUtils::interlaceStrip(
        strip, std::make_unique<AlignmentImageProvider>(alignmentViews, strip.getWidth(), strip.getHeight()),
        std::move(settings));
}

std::expected<void, QString> OpticalPitchTest::genetatePitchBar(Canvas& strip, double cellSize) const {
    // BLACK_AND_WHITE takes the two-colour palette; any other type takes the six-colour one.
    const std::vector<Color>& palette =
        type == ColorImageType::BLACK_AND_WHITE ? ColorUtils::KW : ColorUtils::RYGCBM;
    PitchTestUtils::Strip settings;
    settings.cellSize = cellSize;
    // Minus half the strip width in inches: 1200 pixels at 400 PPI give -1.5. Unlike the
    // mechanical chart, there is no half-cell shift.
    settings.cellOffset = -(strip.getWidth() / strip.getHorizontalResolution()) / 2;
    settings.windowWidth = strip.getWidth();
    settings.subdivisions = 4;
    return PitchTestUtils::interlaceStrip(
        strip,
        std::make_unique<ColorImageProvider>(static_cast<std::uint16_t>(palette.size()), strip.getWidth(),
                                             strip.getHeight(), palette),
        std::move(settings));
}

std::expected<void, QString> OpticalPitchTest::generate(Canvas& canvas) {
    // An interruption before the start is reported and returns success with the canvas untouched.
    if (statusController->isInterrupted()) {
        ChartJob::interrupted(*statusController);
        return {};
    }
    auto running = [this](const QString& message, unsigned int value) {
        statusController->setStatus(StatusBuilder::builder()
                                        ->setIndeterminate(false)
                                        ->setInterruptible(true)
                                        ->setDescription(QObject::tr("Pitch Test"))
                                        ->setMessage(message)
                                        ->setState(Status::RUNNING)
                                        ->setValue(static_cast<unsigned char>(value))
                                        ->build());
    };
    running(QObject::tr("Generating vertical alignment bars"), 100);

    const unsigned int width = canvas.getWidth();
    const unsigned int height = canvas.getHeight();
    const double hres = canvas.getHorizontalResolution();
    const double vres = canvas.getVerticalResolution();

    // The bars cover the whole chart; the strips are drawn over them.
    {
        Canvas background(width, 1, hres, vres);
        if (auto done = generateAlignmentFrame(background); !done)
            return done;
        // Only this full-canvas scale gets the controller for progress and cancel; the strips are
        // scaled with none.
        background.scale(width, height, statusController);
        canvas.composite(background, 0, 0);
    }

    const PitchTestLayout layout(width, height);
    const unsigned int ws = layout.stripWidth();
    const unsigned int hs = layout.stripHeight();
    const double step = (cellSizeEnd - cellSizeStart) / (PitchTestLayout::STRIP_COUNT - 1);

    for (unsigned int i = 1; i <= PitchTestLayout::STRIP_COUNT; ++i) {
        if (statusController->isInterrupted()) {
            ChartJob::interrupted(*statusController);
            return {};
        }
        running(QObject::tr("Generating strip %1 of %2").arg(i).arg(PitchTestLayout::STRIP_COUNT), i * 10);
        // Strip 1 takes the start size; each later strip adds one step.
        const double cellSize = (i - 1) * step + cellSizeStart;

        Canvas strip(ws, 1, hres, vres);
        if (auto done = genetatePitchBar(strip, cellSize); !done)
            return done;
        strip.scale(ws, hs, nullptr);
        PitchTestUtils::drawPitchLabel(strip, cellSize, layout.fontSize());
        // The background stays visible in the border and in the gaps between strips.
        canvas.composite(strip, layout.border(), layout.stripY(i - 1));
    }
    return {};
}

} // namespace tavrimond
