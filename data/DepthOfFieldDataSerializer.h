// Project-file element of the depth-of-field calculator inputs.
#pragma once

#include "data/DepthOfFieldData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class DepthOfFieldDataSerializer {
public:
    // The "depthOfField" element of the record, not yet attached to the document.
    QDomElement marshal(const DepthOfFieldData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<DepthOfFieldData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
