// Reads and writes the "quilt" element of the project file.
#include "data/QuiltDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

// The layout is stored as its key name, such as BOTTOM_UP, not as its number or its translated
// label.
QDomElement QuiltDataSerializer::marshal(const QuiltData& data, QDomDocument& document) const {
    QDomElement element = document.createElement("quilt");
    appendKey(document, element, "layout", data.layout());
    return element;
}

std::unique_ptr<QuiltData> QuiltDataSerializer::unmarshal(const QDomElement& element) const {
    auto data = std::make_unique<QuiltData>();
    // A missing element or a key that matches no layout leaves the default BOTTOM_UP.
    if (const QuiltLayout* value = readKey<QuiltLayout>(element, "layout"))
        data->setLayout(*value);
    return data;
}

} // namespace tavrimond
