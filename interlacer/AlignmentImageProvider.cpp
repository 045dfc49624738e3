// Alignment views, each shifted by its share of one bar period.
#include "interlacer/AlignmentImageProvider.h"

#include "interlacer/AligmentImage.h"

namespace tavrimond {

AlignmentImageProvider::AlignmentImageProvider(std::uint16_t count, unsigned int width, unsigned int height)
    : count(count), width(width), height(height) {}

std::unique_ptr<Image> AlignmentImageProvider::getImage(std::uint16_t index) const {
    const double shift = (width / 10.0) * index / count;
    return std::make_unique<AligmentImage>(width, height, shift);
}

} // namespace tavrimond
