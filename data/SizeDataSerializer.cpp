// Reads and writes SizeData values in the project file.
#include "data/SizeDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

// The tag names the element that marshal creates; unmarshal does not check it.
SizeDataSerializer::SizeDataSerializer(const QString& tagName) : m_tagName(tagName) {}

QDomElement SizeDataSerializer::marshal(const SizeData& value, QDomDocument& document) const {
    QDomElement element = document.createElement(m_tagName);
    SerializerUtils::appendText(document, element, "width", value.width());
    // Both parts are always written, even when empty, so a round trip keeps empty texts.
    SerializerUtils::appendText(document, element, "height", value.height());
    return element;
}

SizeData SizeDataSerializer::unmarshal(const QDomElement& element) const {
    // value_or maps a missing child to the empty text, the same result as an empty child.
    return SizeData(SerializerUtils::readText(element, "width").value_or(QString()),
                    SerializerUtils::readText(element, "height").value_or(QString()));
}

} // namespace tavrimond
