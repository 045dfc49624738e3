// Colour views along a palette.
#include "interlacer/ColorImageProvider.h"

#include "interlacer/ColorImage.h"
#include "interlacer/ColorUtils.h"

namespace tavrimond {

ColorImageProvider::ColorImageProvider(std::uint16_t count, unsigned int width, unsigned int height,
                                       const std::vector<Color>& palette)
    : count(count), width(width), height(height), palette(palette) {}

std::unique_ptr<Image> ColorImageProvider::getImage(std::uint16_t index) const {
    // Views sit evenly once round the palette: 6 views over RGBMCY put index 2 at t = 1/3, exactly
    // the third colour.
    const double t = static_cast<double>(index) / count;
    return std::make_unique<ColorImage>(width, height, ColorUtils::gradient(t, palette));
}

} // namespace tavrimond
