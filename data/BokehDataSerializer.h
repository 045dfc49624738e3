// Project-file element of the refocus settings.
#pragma once

#include "data/BokehData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class BokehDataSerializer {
public:
    // The "bokeh" element of the record, not yet attached to the document.
    QDomElement marshal(const BokehData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<BokehData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
