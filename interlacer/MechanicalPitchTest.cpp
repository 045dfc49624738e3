/*
 * Draws the mechanical pitch-test chart into a canvas. The canvas is filled white, then a one-row
 * guide strip is scaled over the height between the borders. After that come
 * PitchTestLayout::STRIP_COUNT one-row strips, each interlaced, scaled to strip height, labelled
 * and composited into its slot. Every row is produced by PitchTestUtils::interlaceStrip from a
 * palette with a hard-step curve. A strip takes the pitch bar over its whole width first, then the
 * guide lens over its left part. Progress goes to the status controller, which only a non-null
 * controller can replace, and an interruption is checked before each strip.
 */
#include "interlacer/MechanicalPitchTest.h"

#include "common/StatusBuilder.h"
#include "interlacer/ChartJob.h"
#include "interlacer/ColorImageProvider.h"
#include "interlacer/ColorUtils.h"
#include "interlacer/PitchTestLayout.h"
#include "interlacer/PitchTestUtils.h"

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

constexpr Color WHITE(1, 1, 1);

// White-X-white lenses: with a hard step, the middle view fills the middle third of each lens.
std::expected<void, QString> interlaceLenses(Canvas& strip, const std::vector<Color>& palette,
                                             double lensSize, double lensSizeStart,
                                             unsigned int windowWidth) {
    const unsigned int width = strip.getWidth();
    const double widthInches = width / strip.getHorizontalResolution();
    PitchTestUtils::Strip settings;
    settings.cellSize = lensSize;
    // Moves the cells by minus half the strip width plus half a start lens. A 3-inch strip with a
    // 0.02-inch start lens gives -1.5 + 0.01 = -1.49.
    settings.cellOffset = -widthInches / 2 + lensSizeStart / 2;
    settings.windowWidth = windowWidth;
    // A piecewise curve at 0 switches between palette colours with no blend between views.
    settings.curve = std::make_unique<TransitionCurve>(TransitionCurve::PIECEWISE, 0.0);
    // One view for each palette colour, each view filled with its colour.
    auto provider = std::make_unique<ColorImageProvider>(static_cast<std::uint16_t>(palette.size()), width,
                                                         strip.getHeight(), palette);
    return PitchTestUtils::interlaceStrip(strip, std::move(provider), std::move(settings));
}

} // namespace

MechanicalPitchTest::MechanicalPitchTest(double lensSizeStart, double lensSizeEnd)
    : statusController(std::make_shared<StatusController>()), lensSizeStart(lensSizeStart),
      lensSizeEnd(lensSizeEnd) {}

void MechanicalPitchTest::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

std::expected<void, QString> MechanicalPitchTest::generatePitchBar(Canvas& strip, double lensSize,
                                                                   double lensSizeStart) {
    return interlaceLenses(strip, ColorUtils::WKW, lensSize, lensSizeStart, strip.getWidth());
}

std::expected<void, QString> MechanicalPitchTest::generateGuideLine(Canvas& strip, double lensSizeStart) {
    // The start lens in whole pixels: 0.02 inch at 600 PPI gives a 12-pixel window, so only the
    // first lens is drawn.
    const double lensPixels = std::round(strip.getHorizontalResolution() * lensSizeStart);
    // Capped at 4e9 so the cast fits an unsigned int; a size that rounds to zero or below gives a
    // zero-width window.
    const unsigned int window = lensPixels > 0 ? static_cast<unsigned int>(std::min(lensPixels, 4e9)) : 0u;
    return interlaceLenses(strip, ColorUtils::WRW, lensSizeStart, lensSizeStart, window);
}

void MechanicalPitchTest::reportStrip(unsigned int index) {
    statusController->setStatus(
        StatusBuilder::builder()
            ->setIndeterminate(false)
            ->setInterruptible(true)
            ->setDescription(QObject::tr("Pitch Test"))
            ->setMessage(
                QObject::tr("Generating strip %1 of %2").arg(index).arg(PitchTestLayout::STRIP_COUNT))
            ->setState(Status::RUNNING)
            ->setValue(static_cast<unsigned char>(index * 10))
            ->build());
}

std::expected<void, QString> MechanicalPitchTest::generate(Canvas& canvas) {
    const unsigned int width = canvas.getWidth();
    const unsigned int height = canvas.getHeight();
    const double hres = canvas.getHorizontalResolution();
    const double vres = canvas.getVerticalResolution();
    canvas.setColor(WHITE);

    const PitchTestLayout layout(width, height);
    const unsigned int ws = layout.stripWidth();
    const unsigned int hs = layout.stripHeight();
    const unsigned int e = layout.border();
    // Since i - 1 runs from 0 to STRIP_COUNT - 1, the first strip gets the start size and the last
    // strip the end size.
    const double step = (lensSizeEnd - lensSizeStart) / (PitchTestLayout::STRIP_COUNT - 1);

    if (!statusController->isInterrupted()) {
        statusController->setStatus(StatusBuilder::builder()
                                        ->setIndeterminate(false)
                                        ->setInterruptible(true)
                                        ->setDescription(QObject::tr("Pitch Test"))
                                        ->setMessage(QStringLiteral("Drawing guide line"))
                                        ->setState(Status::RUNNING)
                                        ->setValue(100)
                                        ->build());
    }

    // The guide runs through the whole chart; the strips are drawn over it, so it shows in the
    // gaps between them and, in red, over the first lens of each strip.
    {
        Canvas guide(ws, 1, hres, vres);
        guide.setColor(WHITE);
        if (auto done = generateGuideLine(guide, lensSizeStart); !done)
            return done;
        // With no rows between the two borders, the guide is left out.
        if (height > 2 * e) {
            // Scaled with the controller, so this tall scale reports progress and can be
            // cancelled. The strips are scaled without it.
            guide.scale(ws, height - 2 * e, statusController);
            canvas.composite(guide, e, e);
        }
    }

    for (unsigned int i = 1; i <= PitchTestLayout::STRIP_COUNT; ++i) {
        if (statusController->isInterrupted()) {
            ChartJob::interrupted(*statusController);
            // An interruption returns success after ChartJob reports it, leaving the canvas partly
            // drawn.
            return {};
        }
        reportStrip(i);
        const double lensSize = (i - 1) * step + lensSizeStart;

        Canvas strip(ws, 1, hres, vres);
        strip.setColor(WHITE);
        // The bar goes down first so that the guide, drawn next, overwrites the bar's first lens
        // in red.
        if (auto done = generatePitchBar(strip, lensSize, lensSizeStart); !done)
            return done;
        if (auto done = generateGuideLine(strip, lensSizeStart); !done)
            return done;
        strip.scale(ws, hs, nullptr);
        PitchTestUtils::drawPitchLabel(strip, lensSize, layout.fontSize());
        // Each strip starts at the left border and at the height its index gets from the layout.
        canvas.composite(strip, e, layout.stripY(i - 1));
    }
    return {};
}

} // namespace tavrimond
