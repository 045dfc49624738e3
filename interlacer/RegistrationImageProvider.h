// Generated views of the registration strip: at the centre and near each side inside the margin,
// a fan of red bars under a black bar one lens cell wide (the red spreads out towards the first
// and last views), and two thin black reference lines a quarter of the lens count from the centre.
#pragma once

#include "interlacer/ImageProvider.h"
#include "interlacer/RegistrationBar.h"

#include <vector>

namespace tavrimond {

class RegistrationImageProvider : public ImageProvider {
public:
    struct Data {
        std::uint16_t count = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        double horizontalResolution = 0.0;
        double verticalResolution = 0.0;
        double cellSize = 0.0;
        double marginWidth = 0.0;
    };

    explicit RegistrationImageProvider(Data&& data);

    std::uint16_t getNumberOfImages() const override { return count; }
    std::unique_ptr<Image> getImage(std::uint16_t index) const override;

    const std::vector<RegistrationBar>& getBars() const { return bars; }
    std::uint16_t getLensCount() const { return lensCount; }

private:
    std::uint16_t count;
    unsigned int width;
    unsigned int height;
    double horizontalResolution;
    double verticalResolution;
    double cellSize;
    double marginWidth;
    std::vector<RegistrationBar> bars;
    double widthInches;
    double pixelInches;
    double shiftUnit;
    std::uint16_t lensCount = 0;
};

} // namespace tavrimond
