// Project-file element of the print settings with their image settings.
#pragma once

#include "data/PrintData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class PrintDataSerializer {
public:
    // The "print" element of the record, not yet attached to the document.
    QDomElement marshal(const PrintData& data, QDomDocument& document, const QFile& projectFile) const;
    // A new record from the element; missing or unreadable values keep their defaults.
    std::unique_ptr<PrintData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond
