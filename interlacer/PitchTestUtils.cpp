/*
 * Holds the pieces both pitch-test charts share: interlacing one strip from a view provider at a
 * cell size, the pitch label, pixel sizes, the logged parameters, the label font lookup and the
 * checks on a chart's values. checkChart takes the inch values together with the pixel sizes that
 * pixels() derives from them. It uses PitchTestLayout to turn away charts whose strips would get
 * no pixel.
 */
#include "interlacer/PitchTestUtils.h"

#include "interlacer/CamerasArray.h"
#include "interlacer/ImageWeightMatrix.h"
#include "interlacer/Interlacer.h"
#include "interlacer/PitchTestLayout.h"
#include "interlacer/PixelSubdivisionMatrix.h"
#include "interlacer/SphericalLightField.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace PitchTestUtils {

std::expected<void, QString> interlaceStrip(Canvas& canvas, std::unique_ptr<ImageProvider> provider,
                                            Strip&& strip) {
    const unsigned int width = canvas.getWidth();
    // The viewing distance is the canvas width in inches, so with ANGLE_OF_VIEW the viewer sees
    // exactly the whole strip; for example, 3000 pixels at 600 PPI put the viewer 5 inches away.
    const double distance = width / canvas.getHorizontalResolution();
    const std::uint16_t views = provider->getNumberOfImages();

    auto lightField = std::make_unique<SphericalLightField>(
        SphericalLightField::Data{strip.cellSize, ANGLE_OF_VIEW, distance});
    // The offset shifts the cells horizontally only; the vertical offset stays 0.
    if (strip.cellOffset)
        lightField->setCellOffset(*strip.cellOffset, 0);

    Interlacer::Data data;
    data.canvas = &canvas;
    // The window is clamped to the canvas width, so a windowWidth beyond the canvas draws every
    // column and never reaches past the right edge.
    data.window = Window<unsigned int>(0, 0, std::min(strip.windowWidth, width), canvas.getHeight());
    data.weights = std::make_unique<ImageWeightMatrix>(width);
    data.provider = std::move(provider);
    data.lightField = std::move(lightField);
    // One virtual camera per provided view, all sharing the light field's angle and distance.
    data.cameras = std::make_unique<CamerasArray>(CamerasArray::Data{views, ANGLE_OF_VIEW, distance, 0});

    Interlacer interlacer(std::move(data));
    // Subdivision happens across only; a subdivisions value of 0 is raised to 1, so every pixel is
    // sampled at least once.
    interlacer.setPixelSubdivisionMatrix(
        std::make_unique<PixelSubdivisionMatrix>(1, std::max<std::uint8_t>(1, strip.subdivisions)));
    // Without a curve the interlacer keeps its own transition.
    if (strip.curve)
        interlacer.setTransitionCurve(std::move(strip.curve));
    return interlacer.interlace();
}

QString pitchLabel(double size) {
    // The pitch is the reciprocal of the size; a cell of 0.02 inch is written as "50.000".
    return QString::asprintf("%.3f", 1.0 / size);
}

void drawPitchLabel(Canvas& strip, double size, unsigned int fontSize) {
    // Font points per pixel of white around the figures: wide enough to part a decimal point from
    // a black band beside it, narrow enough to hide little of the bands around the label.
    constexpr double MARGIN_PER_POINT = 4.0;
    strip.setFontSize(fontSize);
    // The white margin is fontSize / 4 pixels and never less than 1: a 12 pt font gets 3 pixels, a
    // 2 pt font gets 1.
    strip.annotateOnWhite(pitchLabel(size), 0, 0, strip.getWidth(), strip.getHeight(),
                          std::max(1.0, fontSize / MARGIN_PER_POINT));
}

QString number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

unsigned int pixels(double inches, double resolution) {
    // std::round rounds halves away from zero: 8.5 inches at 300 PPI give 2550. A NaN product
    // fails the test below and gives 0, like any non-positive one.
    const double value = std::round(inches * resolution);
    if (!(value > 0))
        return 0;
    // The clamp to the largest unsigned int keeps the conversion defined for huge products.
    return static_cast<unsigned int>(std::min(value, 4294967295.0));
}

QString parameters(const QString& title, const QString& outputFile, const QString& type, double sizeStart,
                   double sizeEnd, double horizontalResolution, double verticalResolution, unsigned int width,
                   unsigned int height) {
    QString text = title + QLatin1Char('\n');
    auto line = [&text](const QString& item) { text += QLatin1Char('\t') + item + QLatin1Char('\n'); };
    line(QStringLiteral("outputFile: %1").arg(outputFile));
    if (!type.isEmpty())
        line(QStringLiteral("type: %1").arg(type));
    // Pitches are logged as 1 / size, and every item line but the last ends with a comma.
    line(QStringLiteral("pitchStart: %1,").arg(number(1 / sizeStart)));
    line(QStringLiteral("pitchEnd: %1,").arg(number(1 / sizeEnd)));
    line(QStringLiteral("horizontalResolution: %1 PPI,").arg(number(horizontalResolution)));
    line(QStringLiteral("verticalResolution: %1 PPI,").arg(number(verticalResolution)));
    line(QStringLiteral("width: %1 pixels,").arg(width));
    line(QStringLiteral("height: %1 pixels").arg(height));
    return text;
}

std::expected<QString, QString> labelFont(const QString& programDirectory) {
    // The bundle-style "../Resources" location is tried first, then the program directory itself.
    for (const QString& path : {programDirectory + QStringLiteral("/../Resources/default.ttf"),
                                programDirectory + QStringLiteral("/default.ttf")}) {
        // The first candidate that is a regular file wins, returned as an absolute path.
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return std::unexpected(
        QObject::tr(
            "The label font \"default.ttf\" is missing: it belongs in \"%1\" or in its \"../Resources\" "
            "folder.")
            .arg(QDir::toNativeSeparators(programDirectory)));
}

std::expected<void, QString> checkChart(double sizeStart, double sizeEnd, double horizontalResolution,
                                        double verticalResolution, double width, double height,
                                        unsigned int pixelWidth, unsigned int pixelHeight) {
    struct Check {
        double value;
        const char* name;
    };
    // The names are only marked for translation here, in the "QObject" context, so that
    // QObject::tr(check.name) finds their translations when an error is built.
    const Check checks[] = {
        {sizeStart, QT_TRANSLATE_NOOP("QObject", "The start pitch")},
        {sizeEnd, QT_TRANSLATE_NOOP("QObject", "The end pitch")},
        {horizontalResolution, QT_TRANSLATE_NOOP("QObject", "The horizontal resolution")},
        {verticalResolution, QT_TRANSLATE_NOOP("QObject", "The vertical resolution")},
        {width, QT_TRANSLATE_NOOP("QObject", "The width")},
        {height, QT_TRANSLATE_NOOP("QObject", "The height")},
    };
    for (const Check& check : checks) {
        // Written as a negation so that NaN also fails, since every comparison with NaN is false;
        // the first failing value, in this order, is the one reported.
        if (!(std::isfinite(check.value) && check.value > 0))
            return std::unexpected(QObject::tr("%1 must be a positive number.").arg(QObject::tr(check.name)));
    }
    // A chart 12 pixels high has strips of round(12 x 4 / 51) = 1 pixel and passes, while one 6
    // pixels high rounds its strips to 0 and is rejected.
    if (!PitchTestLayout(pixelWidth, pixelHeight).fits())
        return std::unexpected(QObject::tr("A chart of %1 x %2 pixels is too small for its ten strips.")
                                   .arg(pixelWidth)
                                   .arg(pixelHeight));
    return {};
}

} // namespace PitchTestUtils

} // namespace tavrimond
