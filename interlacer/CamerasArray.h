// Virtual cameras spread evenly across the viewing zone: turns a ray leaving the print into the
// weight of one view, a tent falling to zero at the neighbouring cameras, repeating periodically.
#pragma once

#include "common/math/Ray.h"

#include <cstdint>

namespace tavrimond {

class CamerasArray {
public:
    struct Data {
        std::uint16_t count = 0;
        double angleOfView = 0.0;
        double distance = 0.0;
        std::uint16_t sideImagesToBlend = 0;
    };

    explicit CamerasArray(Data&& data);

    void setScale(double value) { scale = value; }
    void setOffset(double x) { offset = x; }
    double getOffset() const { return offset; }
    double getStereoBase() const { return stereoBase; }
    std::uint16_t getCount() const { return count; }
    std::uint16_t getSideImagesToBlend() const { return sideImagesToBlend; }

    // Weight in 0..1 of view `index` for the ray.
    double imageWeight(std::uint16_t index, const Ray& ray) const;

private:
    std::uint16_t count;
    double angleOfView;
    double distance;
    std::uint16_t sideImagesToBlend;
    double stereoBase;
    double offset = 0.0;
    double scale = 1.0;
};

} // namespace tavrimond
