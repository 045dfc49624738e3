// Reads and writes the "image" element of the project file.
#include "data/ImageDataSerializer.h"

#include "data/FilesDataSerializer.h"
#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

// The four settings come first, in a fixed order, and the nested "files" element is appended last.
QDomElement ImageDataSerializer::marshal(const ImageData& data, QDomDocument& document,
                                         const QFile& projectFile) const {
    QDomElement element = document.createElement("image");
    appendFlag(document, element, "autoBlendEnabled", data.autoBlend());
    appendText(document, element, "transitionCurveWeight", data.transitionCurveWeight());
    appendKey(document, element, "transitionCurveType", data.transitionCurveType());
    appendInteger(document, element, "sideImagesToBlend", data.sideImagesToBlend());
    element.appendChild(FilesDataSerializer().marshal(*data.files(), document, projectFile));
    return element;
}

std::unique_ptr<ImageData> ImageDataSerializer::unmarshal(const QDomElement& element,
                                                          const QFile& projectFile) const {
    auto data = std::make_unique<ImageData>();
    // When a read gives nothing, the initializer value stays. Those values are auto-blend on,
    // weight "1", SMOOTH, and no side images.
    if (const auto value = readFlag(element, "autoBlendEnabled"))
        data->setAutoBlend(*value);
    if (const auto value = readText(element, "transitionCurveWeight"))
        data->setTransitionCurveWeight(*value);
    // The key read yields a pointer to a registered TransitionType value, or null. The value is
    // copied into the record.
    if (const TransitionType* value = readKey<TransitionType>(element, "transitionCurveType"))
        data->setTransitionCurveType(*value);
    if (const auto value = readInteger(element, "sideImagesToBlend"))
        data->setSideImagesToBlend(*value);
    // Without a "files" child, the empty list created by the ImageData constructor remains, and it
    // is already connected for saveRequest.
    const QDomElement files = element.firstChildElement("files");
    if (!files.isNull())
        data->setFiles(FilesDataSerializer().unmarshal(files, projectFile));
    return data;
}

} // namespace tavrimond
