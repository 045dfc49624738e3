// Project-file element of a Position2DData value, named by the tag given to the serializer.
#pragma once

#include "data/Position2DData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace tavrimond {

class Position2DDataSerializer {
public:
    explicit Position2DDataSerializer(const QString& tagName);

    QDomElement marshal(const Position2DData& value, QDomDocument& document) const;
    // Reads the "x" and "y" children of whatever element it is given; a missing part is
    // the empty text.
    Position2DData unmarshal(const QDomElement& element) const;

private:
    QString m_tagName;
};

} // namespace tavrimond
