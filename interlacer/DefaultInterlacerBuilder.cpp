// Viewing geometry of one print window and the interlacer built from it.
#include "interlacer/DefaultInterlacerBuilder.h"

#include "interlacer/CamerasArray.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/ImageWeightMatrix.h"
#include "interlacer/PixelSubdivisionMatrix.h"
#include "interlacer/SphericalLightField.h"

#include <algorithm>
#include <cmath>

namespace tavrimond {

double DefaultInterlacerBuilder::angleOfView(double cellSize, std::optional<double> lensSize, double windowWidth) {
    if (!lensSize)
        return DEFAULT_ANGLE_OF_VIEW;
    const double c = cellSize;
    const double l = *lensSize;
    // E.g. cells 0.02 and lenses 0.019 inch in a 2-inch window: 0.5 × 0.00038 / 0.001 / 2 = 0.095,
    // giving about 0.189 radians.
    return 2 * std::atan(0.5 * c * l / (c - l) / windowWidth);
}

std::unique_ptr<Interlacer> DefaultInterlacerBuilder::ObjectBuilder::build() const {
    // The window's rectangle in inches supplies the centre x and width that place the viewer and
    // the cameras.
    const Rectangle r = canvas->getWindowDimensions(window);
    const double cx = r.getCenter().first;
    const double W = r.m_width;

    const QStringList noFiles;
    // Without files the list is empty, so there are zero cameras and no views.
    const QStringList& paths = files != nullptr ? *files : noFiles;
    const double angle = DefaultInterlacerBuilder::angleOfView(cellSize, lensSize, W);

    auto lightField = std::make_unique<SphericalLightField>(SphericalLightField::Data{cellSize, angle, W});
    // The viewer stands at the window's centre x, height 0, at distance W.
    lightField->setViewingPoint(cx, 0, W);

    auto cameras = std::make_unique<CamerasArray>(
        CamerasArray::Data{static_cast<std::uint16_t>(paths.size()), angle, W, sideImagesToBlend});
    // The offset shifts the cameras' repeating tent pattern to the window's centre.
    cameras->setOffset(cx);

    Interlacer::Data data;
    data.canvas = canvas;
    data.window = window;
    data.weights = std::make_unique<ImageWeightMatrix>(window.getWidth());
    // Any verticalLenses value other than 1 turns every view counterclockwise.
    data.provider = std::make_unique<FileImageProvider>(
        paths, verticalLenses == 1 ? FileImageProvider::NONE : FileImageProvider::COUNTERCLOCKWISE);
    data.lightField = std::move(lightField);
    data.cameras = std::move(cameras);

    auto interlacer = std::make_unique<Interlacer>(std::move(data));
    // Zero subdivisions is raised to one.
    interlacer->setPixelSubdivisionMatrix(
        std::make_unique<PixelSubdivisionMatrix>(1, std::max<std::uint8_t>(1, subdivisions)));
    interlacer->setTransitionCurve(std::make_unique<TransitionCurve>(transitionType, transitionWeight));
    return interlacer;
}

} // namespace tavrimond
