// Generated views of soft grey bars that move by one bar period over the whole sequence
// (background of the optical pitch-test chart).
#pragma once

#include "interlacer/ImageProvider.h"

namespace tavrimond {

class AlignmentImageProvider : public ImageProvider {
public:
    AlignmentImageProvider(std::uint16_t count, unsigned int width, unsigned int height);

    std::uint16_t getNumberOfImages() const override { return count; }
    std::unique_ptr<Image> getImage(std::uint16_t index) const override;

private:
    std::uint16_t count;
    unsigned int width;
    unsigned int height;
};

} // namespace tavrimond
