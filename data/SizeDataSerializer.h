// Project-file element of a SizeData value, named by the tag given to the serializer.
#pragma once

#include "data/SizeData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace tavrimond {

class SizeDataSerializer {
public:
    explicit SizeDataSerializer(const QString& tagName);

    QDomElement marshal(const SizeData& value, QDomDocument& document) const;
    // Reads the "width" and "height" children of whatever element it is given; a missing part is
    // the empty text.
    SizeData unmarshal(const QDomElement& element) const;

private:
    QString m_tagName;
};

} // namespace tavrimond
