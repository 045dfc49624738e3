// The lens sheet seen by the interlacer: which lens a point of the print looks through, and
// which part of a pixel lies under which lens cell. Lengths in inches.
#pragma once

#include "common/math/Ray.h"
#include "interlacer/PixelPartition.h"
#include "interlacer/Rectangle.h"

#include <array>
#include <cstddef>

namespace tavrimond {

class LightField {
public:
    // At most two pieces: a rectangle is cut at most once, at the first cell border it spans.
    class Partitions {
    public:
        void push(const PixelPartition& p) { items[count++] = p; }
        std::size_t size() const { return count; }
        const PixelPartition& operator[](std::size_t i) const { return items[i]; }
        const PixelPartition* begin() const { return items.data(); }
        const PixelPartition* end() const { return items.data() + count; }

    private:
        std::array<PixelPartition, 2> items{};
        std::size_t count = 0;
    };

    virtual ~LightField() = default;
    virtual Ray ray(double x, double y) const = 0;
    virtual Partitions split(const Rectangle& rectangle) const = 0;
    virtual void setLensOffset(double x, double y) = 0;
    virtual void setCellOffset(double x, double y) = 0;
    virtual void setViewingPoint(double x, double y, double z) = 0;
};

} // namespace tavrimond
