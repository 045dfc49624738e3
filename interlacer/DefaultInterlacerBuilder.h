// Assembles the interlacer of one window of the print from the user's image files: the design
// viewer stands in front of the window's centre at a distance equal to the window's width.
#pragma once

#include "interlacer/Interlacer.h"
#include "interlacer/TransitionCurve.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace tavrimond {

class DefaultInterlacerBuilder {
public:
    // The angle of view used when no lens size is given: 2 atan(0.5).
    static constexpr double DEFAULT_ANGLE_OF_VIEW = 0.9272952180016122;

    struct ObjectBuilder {
        Canvas* canvas = nullptr;
        int verticalLenses = 1; // 1: lenticules run vertically; otherwise every view is turned
        Window<unsigned int> window;
        const QStringList* files = nullptr; // must stay alive during build
        double cellSize = 0.0;
        std::optional<double> lensSize;
        double transitionWeight = 1.0;
        TransitionCurve::Type transitionType = TransitionCurve::RATIONAL_BEZIER;
        std::uint16_t sideImagesToBlend = 0;
        std::uint8_t subdivisions = 1;

        std::unique_ptr<Interlacer> build() const;
    };

    // The angle of view that makes cells of `cellSize` the projections of lenses of `lensSize`
    // for a window `windowWidth` inches wide watched from that distance.
    static double angleOfView(double cellSize, std::optional<double> lensSize, double windowWidth);
};

} // namespace tavrimond
