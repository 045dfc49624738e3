// Project-file element of the screenshot settings.
#pragma once

#include "data/ScreenshotData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class ScreenshotDataSerializer {
public:
    // The "screenshot" element of the record, not yet attached to the document.
    QDomElement marshal(const ScreenshotData& data, QDomDocument& document) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<ScreenshotData> unmarshal(const QDomElement& element) const;
};

} // namespace tavrimond
