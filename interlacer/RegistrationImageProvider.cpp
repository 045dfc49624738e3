// The bar list of the registration marks and the views built from it.
#include "interlacer/RegistrationImageProvider.h"

#include "interlacer/RegistrationImage.h"

#include <cmath>

namespace tavrimond {

RegistrationImageProvider::RegistrationImageProvider(Data&& data)
    : count(data.count),
      width(data.width),
      height(data.height),
      horizontalResolution(data.horizontalResolution),
      verticalResolution(data.verticalResolution),
      cellSize(data.cellSize),
      marginWidth(data.marginWidth),
      widthInches(data.width / data.horizontalResolution),
      pixelInches(1 / data.horizontalResolution),
      shiftUnit(data.cellSize * data.cellSize * data.horizontalResolution) {
    const double c = cellSize;
    const double p = pixelInches;
    // Step between the red bars of a fan: the g-th of the 100 red bars travels g·S over the views,
    // so the fan spreads from 0 to 99·S.
    const double S = 3 * shiftUnit / 100;
    const Color red(1, 0, 0);
    const Color black(0, 0, 0);

    // Example: 20.6 lenses round to 21, and 21 then drops to an even 20.
    auto lenses = static_cast<long long>(std::round(widthInches / c));
    if (lenses % 2 != 0)
        lenses -= 1;
    lensCount = static_cast<std::uint16_t>(lenses);

    // 305 bars: 100 red and 1 black at the centre, 2 reference lines, then 200 red and 2 black at
    // the sides.
    bars.reserve(305);
    for (int g = 0; g < 100; ++g)
        bars.push_back({red, 0.8 * c, 0.0, g * S});
    // Pushed after its red fan so that it paints over it, because RegistrationImage blends the
    // bars in list order.
    bars.push_back({black, c, 0.0, 0.0});

    // From the count before it is stored in 16 bits, so that very wide strips keep their lines.
    const double m = std::round(static_cast<double>(lenses) / 4.0);
    bars.push_back({black, 2 * p, -m * c, 0.0});
    bars.push_back({black, 2 * p, m * c, 0.0});

    // Side mark position: the half width less the margin, snapped to whole cells. For example, a
    // half width of 5 in, a margin of 0.5 in and a cell of 0.1 in give E = 4.5 in.
    const double E = std::round((widthInches / 2 - marginWidth) / c) * c;
    for (int g = 0; g < 100; ++g) {
        bars.push_back({red, 0.8 * c, E, g * S});
        bars.push_back({red, 0.8 * c, -E, g * S});
    }
    bars.push_back({black, c, E, 0.0});
    bars.push_back({black, c, -E, 0.0});
}

std::unique_ptr<Image> RegistrationImageProvider::getImage(std::uint16_t index) const {
    // Each view takes its own copy of the bar list; the views differ only in index.
    return std::make_unique<RegistrationImage>(width, height, horizontalResolution, verticalResolution, index, count,
                                               bars);
}

} // namespace tavrimond
