// Project-file element of the quilt settings.
#pragma once

#include "data/QuiltData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class QuiltDataSerializer {
public:
    // The "quilt" element of the record, not yet attached to the document.
    QDomElement marshal(const QuiltData& data, QDomDocument& document) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<QuiltData> unmarshal(const QDomElement& element) const;
};

} // namespace tavrimond
