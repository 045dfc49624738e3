// Reads and writes the "screenshot" element of the project file.
#include "data/ScreenshotDataSerializer.h"

#include "data/SerializerUtils.h"
#include "data/SizeDataSerializer.h"

namespace tavrimond {

using namespace SerializerUtils;

QDomElement ScreenshotDataSerializer::marshal(const ScreenshotData& data, QDomDocument& document) const {
    QDomElement element = document.createElement("screenshot");
    // The size goes in a "size" child with "width" and "height" children; unmarshal reads the same
    // tag.
    element.appendChild(SizeDataSerializer("size").marshal(data.size(), document));
    appendKey(document, element, "renderingType", data.renderingType());
    return element;
}

std::unique_ptr<ScreenshotData> ScreenshotDataSerializer::unmarshal(const QDomElement& element) const {
    // Setters emit signals here, but nothing is connected to the new record yet.
    auto data = std::make_unique<ScreenshotData>();
    const QDomElement size = element.firstChildElement("size");
    // Without a "size" child the size keeps its empty default; with one, a missing part becomes
    // the empty text.
    if (!size.isNull())
        data->setSize(SizeDataSerializer("size").unmarshal(size));
    // An unknown key keeps SINGLE_IMAGE.
    if (const ImageRenderingType* value = readKey<ImageRenderingType>(element, "renderingType"))
        data->setRenderingType(*value);
    return data;
}

} // namespace tavrimond
