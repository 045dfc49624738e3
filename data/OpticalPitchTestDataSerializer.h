// Project-file element of the optical pitch-test settings.
#pragma once

#include "data/OpticalPitchTestData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class OpticalPitchTestDataSerializer {
public:
    // The "opticalPitchTest" element of the record, not yet attached to the document.
    QDomElement marshal(const OpticalPitchTestData& data, QDomDocument& document,
                        const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<OpticalPitchTestData> unmarshal(const QDomElement& element,
                                                    const QFile& projectFile) const;
};

} // namespace tavrimond
