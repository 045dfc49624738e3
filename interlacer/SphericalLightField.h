// Row of cylindrical lenses in cross-section: the print in the plane z = 0, the lens centres at
// z = lensCenterDistance, the design viewer at z = interlacingDistance. A lens cell is the
// projection of one lens from the viewpoint onto the print.
#pragma once

#include "interlacer/LightField.h"

namespace tavrimond {

class SphericalLightField : public LightField {
public:
    struct Data {
        double cellSize = 0.0;
        double angleOfView = 0.0;
        double interlacingDistance = 0.0;
    };

    explicit SphericalLightField(Data&& data);

    Ray ray(double x, double y) const override;
    Partitions split(const Rectangle& rectangle) const override;
    void setLensOffset(double x, double y) override;
    void setCellOffset(double x, double y) override;
    void setViewingPoint(double x, double y, double z) override;

    double cellSize() const { return m_cellSize; }
    double angleOfView() const { return m_angleOfView; }
    double interlacingDistance() const { return m_interlacingDistance; }
    double lensSize() const { return m_lensSize; }
    double lensCenterDistance() const { return m_lensCenterDistance; }
    double lensOffset() const { return m_lensOffset; }
    double cellOffset() const { return m_cellOffset; }
    double viewpointOffset() const { return m_viewpointOffset; }

private:
    double m_cellSize;
    double m_angleOfView;
    double m_interlacingDistance;
    double m_lensSize;
    double m_lensCenterDistance;
    double m_lensOffset = 0.0;
    double m_cellOffset = 0.0;
    double m_viewpointOffset = 0.0;
    double m_distanceRatio;
};

} // namespace tavrimond
