// Project-file element of the simulation settings with the screenshot and video settings.
#pragma once

#include "data/SimulationData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class SimulationDataSerializer {
public:
    // The "simulation" element of the record, not yet attached to the document.
    QDomElement marshal(const SimulationData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<SimulationData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
