// Reads and writes Position2DData values in the project file.
#include "data/Position2DDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

// The tag names only the element that marshal creates; unmarshal never checks it.
Position2DDataSerializer::Position2DDataSerializer(const QString& tagName) : m_tagName(tagName) {}

QDomElement Position2DDataSerializer::marshal(const Position2DData& value, QDomDocument& document) const {
    QDomElement element = document.createElement(m_tagName);
    SerializerUtils::appendText(document, element, "x", value.x());
    SerializerUtils::appendText(document, element, "y", value.y());
    return element;
}

Position2DData Position2DDataSerializer::unmarshal(const QDomElement& element) const {
    // value_or gives the empty text for a missing child, so a partial element still yields a
    // position. A text that is not a number passes through unchanged.
    return Position2DData(SerializerUtils::readText(element, "x").value_or(QString()),
                          SerializerUtils::readText(element, "y").value_or(QString()));
}

} // namespace tavrimond
