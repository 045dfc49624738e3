// Source of an interlacer's views, handed out one at a time so that only one is held in memory.
#pragma once

#include "interlacer/Image.h"

#include <QString>
#include <cstdint>
#include <expected>
#include <memory>

namespace tavrimond {

class ImageProvider {
public:
    virtual ~ImageProvider() = default;
    virtual std::uint16_t getNumberOfImages() const = 0;
    // A new image of view `index` (0 to count - 1, not bounds-tested), owned by the caller.
    virtual std::unique_ptr<Image> getImage(std::uint16_t index) const = 0;
    // The same as getImage, or the reason (without the view's name) why view `index` cannot be
    // made; an empty reason when none is known.
    virtual std::expected<std::unique_ptr<Image>, QString> readImage(std::uint16_t index) const {
        std::unique_ptr<Image> image = getImage(index);
        if (!image || image->getWidth() == 0 || image->getHeight() == 0)
            return std::unexpected(QString());
        return image;
    }
    // Bytes view `index` takes once decoded (its pixels), and while it is decoded (its pixels and
    // whatever the decoder holds beside them); 0 when unknown without decoding it.
    struct LoadCost {
        std::uint64_t pixels = 0;
        std::uint64_t whileLoading = 0;
    };
    virtual LoadCost getLoadCost(std::uint16_t index) const { return {}; }
    // How a failure to produce view `index` names it to the user.
    virtual QString getImageName(std::uint16_t index) const {
        return QObject::tr("image %1").arg(static_cast<unsigned int>(index) + 1);
    }
};

} // namespace tavrimond
