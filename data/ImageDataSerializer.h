// Project-file element of the image-sequence settings with the list of images.
#pragma once

#include "data/ImageData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class ImageDataSerializer {
public:
    // The "image" element of the record, not yet attached to the document.
    QDomElement marshal(const ImageData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<ImageData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
