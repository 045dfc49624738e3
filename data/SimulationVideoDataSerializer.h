// Project-file element of the simulation video settings.
#pragma once

#include "data/SimulationVideoData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class SimulationVideoDataSerializer {
public:
    // The "video" element of the record, not yet attached to the document.
    QDomElement marshal(const SimulationVideoData& data, QDomDocument& document) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<SimulationVideoData> unmarshal(const QDomElement& element) const;
};

} // namespace tavrimond
