// Project-file element of the stereo-base calculator inputs.
#pragma once

#include "data/StereoBaseData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class StereoBaseDataSerializer {
public:
    // The "stereoBase" element of the record, not yet attached to the document.
    QDomElement marshal(const StereoBaseData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<StereoBaseData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
