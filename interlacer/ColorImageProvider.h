// Generated views of uniform colours walking once round a palette (pitch-test charts).
#pragma once

#include "interlacer/ImageProvider.h"

#include <vector>

namespace tavrimond {

class ColorImageProvider : public ImageProvider {
public:
    ColorImageProvider(std::uint16_t count, unsigned int width, unsigned int height, const std::vector<Color>& palette);

    std::uint16_t getNumberOfImages() const override { return count; }
    std::unique_ptr<Image> getImage(std::uint16_t index) const override;

private:
    std::uint16_t count;
    unsigned int width;
    unsigned int height;
    std::vector<Color> palette;
};

} // namespace tavrimond
