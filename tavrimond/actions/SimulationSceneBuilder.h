// From a project to the simulated print: the printed size snapped to whole device pixels, the
// part of the image shown when the registration margins are hidden, the lens modelled from the
// optics and the axis the camera turns about. The live view, the screenshot and the video all
// build their scene here, so the three show the same print.
#pragma once

#include "common/math/SphericalLens.h"
#include "renderer/CameraController.h"
#include "renderer/DefaultSceneFactory.h"
#include "renderer/SceneFactory.h"

#include <QColor>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class ProjectData;
class PrintData;

// Everything a DefaultSceneFactory is made of, in inches, kept so that tests and callers can
// read the figures before a renderer receives the factory.
struct SimulationScene {
    SphericalLens lens;
    double distance = 0.0;    // camera distance: the interlacing distance
    double width = 0.0;       // printed area shown on the back panel
    double height = 0.0;
    QString imagePath{};
    double imageScale = 1.0;  // enlargement of the image about the panel's centre, across
    double verticalImageScale = 1.0;  // and along the panel's height
    double borderSize = 0.0;
    QColor frameColor{};
    QColor backgroundColor{};
    DefaultSceneFactory::LensOrientation orientation = DefaultSceneFactory::VERTICAL;
    RotationAxis axis = Y_AXIS; // the axis the print turns about, across the lenses
    double angleOfView = 0.0;   // degrees

    std::unique_ptr<SceneFactory> createFactory() const;
    // The rotation bars' limit in whole degrees: half the angle of view, halves away from zero.
    int rotationLimit() const;
};

class SimulationSceneBuilder {
public:
    // The scene of the project as it stands now; the reason when it cannot be built (a print
    // without a positive content area, a lens the renderer cannot model). Callers validate the
    // simulation record first; this only refuses what would otherwise divide by zero or show
    // an empty scene.
    static std::expected<SimulationScene, QString> build(const ProjectData& project);

    // 1 (about the vertical axis) for vertical lenses, 0 otherwise.
    static RotationAxis rotationAxis(const PrintData& print);
};

} // namespace tavrimond
