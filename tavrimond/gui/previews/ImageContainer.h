// Receiver of the current item's encoded image.
#pragma once

#include <QByteArray>

namespace tavrimond {

class ImageContainer {
public:
    virtual ~ImageContainer() = default;
    // Show this encoded image.
    virtual void setImageBlob(const QByteArray& blob) = 0;
    // Show nothing.
    virtual void reset() = 0;
};

} // namespace tavrimond
