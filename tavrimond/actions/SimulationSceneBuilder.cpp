// The simulated print of a project.
#include "tavrimond/actions/SimulationSceneBuilder.h"

#include "data/LayoutUtils.h"
#include "data/LensOrientationData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"

#include <QObject>

#include <cmath>
#include <numbers>

namespace tavrimond {

namespace {

// Text that is not a number reads as 0, as everywhere in the records.
double number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// A length snapped to whole device pixels of the given size (std::round: halves away from zero).
double snap(double length, double pixel) {
    return std::round(length / pixel) * pixel;
}

} // namespace

std::unique_ptr<SceneFactory> SimulationScene::createFactory() const {
    auto factory = std::make_unique<DefaultSceneFactory>(lens, distance, width, height, imagePath, imageScale,
                                                         borderSize, frameColor, backgroundColor, orientation);
    factory->setVerticalImageScale(verticalImageScale);
    return factory;
}

int SimulationScene::rotationLimit() const {
    return int(std::round(angleOfView / 2));
}

RotationAxis SimulationSceneBuilder::rotationAxis(const PrintData& print) {
    return print.lensOrientation() == LensOrientationData::VERTICAL ? Y_AXIS : X_AXIS;
}

std::expected<SimulationScene, QString> SimulationSceneBuilder::build(const ProjectData& project) {
    const SimulationData& simulation = *project.simulation();
    const PrintData& print = *project.print();
    const bool vertical = print.lensOrientation() == LensOrientationData::VERTICAL;

    const double refractiveIndex = number(simulation.refractiveIndex());
    const double distance = number(simulation.interlacingDistance());
    const double pitch = number(print.opticalPitch());
    const double px = std::abs(1.0 / number(print.horizontalResolution()));
    const double py = std::abs(1.0 / number(print.verticalResolution()));
    if (!(pitch > 0.0) || !std::isfinite(px) || !std::isfinite(py) || !(px > 0.0) || !(py > 0.0))
        return std::unexpected(QObject::tr("The optical pitch and the resolutions must be greater than zero."));
    const double cell = 1.0 / pitch;

    // The scene is always built with vertical lenses; horizontal ones turn the finished scene.
    PageLayout page = LayoutUtils::convert(print);
    if (!vertical)
        page = page.rotate();

    SimulationScene scene{SphericalLens::lensWithOptimalFocusOnBackPlane(
        refractiveIndex, number(simulation.angleOfView()) * (std::numbers::pi / 180.0), cell, distance)};
    scene.distance = distance;
    scene.angleOfView = number(simulation.angleOfView());
    const double totalWidth = snap(page.getTotalWidth(), px);
    if (simulation.isRegistrationVisible()) {
        scene.width = totalWidth;
        scene.height = snap(page.getTotalHeight(), py);
        scene.imageScale = 1.0;
        scene.verticalImageScale = 1.0;
    } else {
        scene.width = snap(page.getContentWidth(), px);
        scene.height = snap(page.getContentHeight(), py);
        // Only the content area fills the panel: the image is enlarged by the page's share of it,
        // in each direction by its own share, so that no strip of the margins stays in view.
        scene.imageScale = scene.width > 0.0 ? totalWidth / scene.width : 0.0;
        const double totalHeight = snap(page.getTotalHeight(), py);
        scene.verticalImageScale = scene.height > 0.0 ? totalHeight / scene.height : 0.0;
    }
    if (!(scene.width > 0.0) || !(scene.height > 0.0))
        return std::unexpected(
            simulation.isRegistrationVisible()
                ? QObject::tr("The print is too small to simulate: its width and height must be at least one "
                              "device pixel.")
                : QObject::tr("The print's content area is empty: the margins leave no width or height to "
                              "simulate with the registration hidden."));

    scene.imagePath = simulation.inputImageFileName();
    scene.borderSize = number(simulation.borderSize());
    scene.frameColor = QColor::fromString(simulation.borderColor());
    scene.backgroundColor = QColor::fromString(simulation.backgroundColor());
    scene.orientation = vertical ? DefaultSceneFactory::VERTICAL : DefaultSceneFactory::HORIZONTAL;
    scene.axis = rotationAxis(print);

    const DefaultSceneFactory factory(scene.lens, scene.distance, scene.width, scene.height, scene.imagePath,
                                      scene.imageScale, scene.borderSize, scene.frameColor, scene.backgroundColor,
                                      scene.orientation);
    if (const auto valid = factory.validate(); !valid)
        return std::unexpected(valid.error());
    return scene;
}

} // namespace tavrimond
