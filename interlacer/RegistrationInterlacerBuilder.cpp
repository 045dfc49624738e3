// The interlacer of the one-row registration strip.
#include "interlacer/RegistrationInterlacerBuilder.h"

#include "interlacer/CamerasArray.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/ImageWeightMatrix.h"
#include "interlacer/RegistrationImageProvider.h"
#include "interlacer/SphericalLightField.h"

namespace tavrimond {

// canvas must be set, since it is dereferenced first; count defaults to 101 views.
std::unique_ptr<Interlacer> RegistrationInterlacerBuilder::ObjectBuilder::build() const {
    const double h = canvas->getHorizontalResolution();
    // W is the canvas width in inches. It goes to the light field as its interlacing distance and
    // is also passed to the cameras.
    const double W = canvas->getWidth() / h;
    const double angle = DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW;

    Interlacer::Data data;
    data.canvas = canvas;
    // The window spans the whole canvas, since the strip is interlaced in one piece.
    data.window = Window<unsigned int>(0, 0, canvas->getWidth(), canvas->getHeight());
    data.weights = std::make_unique<ImageWeightMatrix>(canvas->getWidth());
    // The provider and the cameras both get count, so each camera has a generated view, and the
    // cells of the light field use the same cellSize as the bars.
    data.provider = std::make_unique<RegistrationImageProvider>(RegistrationImageProvider::Data{
        count, canvas->getWidth(), canvas->getHeight(), h, canvas->getVerticalResolution(), cellSize, marginWidth});
    data.lightField = std::make_unique<SphericalLightField>(SphericalLightField::Data{cellSize, angle, W});
    data.cameras = std::make_unique<CamerasArray>(CamerasArray::Data{count, angle, W, 0});
    return std::make_unique<Interlacer>(std::move(data));
}

} // namespace tavrimond
