// Helpers of the pitch-test charts: one-row strips interlaced from generated views at one cell
// size, and the pitch labels.
#pragma once

#include "interlacer/Canvas.h"
#include "interlacer/ImageProvider.h"
#include "interlacer/TransitionCurve.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

namespace tavrimond {

namespace PitchTestUtils {

// 2 atan(1/2): from one strip width away the viewer sees the whole strip.
inline constexpr double ANGLE_OF_VIEW = 0.9272952180016122;

struct Strip {
    double cellSize = 0.0;                  // inches
    std::optional<double> cellOffset;       // inches from the strip centre; none keeps cell 0 centred
    unsigned int windowWidth = 0;           // columns drawn, from the left edge
    std::uint8_t subdivisions = 1;          // horizontal sub-pixels per pixel
    std::unique_ptr<TransitionCurve> curve; // none keeps the interlacer's straight line
};

// Interlaces the first strip.windowWidth columns of the one-row canvas from the provider's views,
// one virtual camera per view, the viewer one strip width away. The interlacer reports to a
// channel of its own: the charts look at interruption between strips.
std::expected<void, QString> interlaceStrip(Canvas& canvas, std::unique_ptr<ImageProvider> provider,
                                            Strip&& strip);

// The pitch of a lens or cell size, as written on the chart: "%.3f" lenses per inch.
QString pitchLabel(double size);

// Writes the pitch of a lens or cell size in the middle of the whole strip at the font size:
// black figures on one white ground around them all, so that figures and decimal points stay
// apart from the black bands they cross and no band shows between them.
void drawPitchLabel(Canvas& strip, double size, unsigned int fontSize);

// A double in its shortest form that reads back exactly, for the log.
QString number(double value);

// Size of a chart side in pixels: inches x pixels per inch, rounded half away from zero; 0 for
// sizes that are not positive.
unsigned int pixels(double inches, double resolution);

// The job's parameters as logged: the title line, then one tab-indented line per item; `type`
// is left out when empty.
QString parameters(const QString& title, const QString& outputFile, const QString& type, double sizeStart,
                   double sizeEnd, double horizontalResolution, double verticalResolution, unsigned int width,
                   unsigned int height);

// The label font "default.ttf" as every sized image picks it: in the program directory's
// "../Resources", else in the program directory. Without it the labels would be left out.
std::expected<QString, QString> labelFont(const QString& programDirectory);

// Why a chart cannot be drawn from these values, if it cannot: every length and resolution must
// be a positive number, and each of the ten strips needs at least one pixel.
std::expected<void, QString> checkChart(double sizeStart, double sizeEnd, double horizontalResolution,
                                        double verticalResolution, double width, double height,
                                        unsigned int pixelWidth, unsigned int pixelHeight);

} // namespace PitchTestUtils

} // namespace tavrimond
