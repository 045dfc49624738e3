// Project-file element of the mechanical pitch-test settings.
#pragma once

#include "data/MechanicalPitchTestData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class MechanicalPitchTestDataSerializer {
public:
    // The "mechanicalPitchTest" element of the record, not yet attached to the document.
    QDomElement marshal(const MechanicalPitchTestData& data, QDomDocument& document,
                        const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<MechanicalPitchTestData> unmarshal(const QDomElement& element,
                                                       const QFile& projectFile) const;
};

} // namespace tavrimond
