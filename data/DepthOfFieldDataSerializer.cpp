// Reads and writes the "depthOfField" element of the project file.
#include "data/DepthOfFieldDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

QDomElement DepthOfFieldDataSerializer::marshal(const DepthOfFieldData& data, QDomDocument& document,
                                                const QFile& projectFile) const {
    QDomElement element = document.createElement("depthOfField");
    // Only plain values are stored, so no path is made relative to the project file.
    Q_UNUSED(projectFile);
    // Each value is written as typed, even when empty or not a number, so loading gives back the
    // same text.
    appendText(document, element, "opticalPitch", data.opticalPitch());
    appendText(document, element, "horizontalResolution", data.horizontalResolution());
    appendText(document, element, "angleOfView", data.angleOfView());
    return element;
}

std::unique_ptr<DepthOfFieldData> DepthOfFieldDataSerializer::unmarshal(const QDomElement& element,
                                                                        const QFile& projectFile) const {
    // The result is never null; a record with empty fields comes back even from an empty element.
    auto data = std::make_unique<DepthOfFieldData>();
    Q_UNUSED(projectFile);
    // Only a child that readText returns a value for is applied; any other field stays empty.
    if (const auto value = readText(element, "opticalPitch"))
        data->setOpticalPitch(*value);
    if (const auto value = readText(element, "horizontalResolution"))
        data->setHorizontalResolution(*value);
    if (const auto value = readText(element, "angleOfView"))
        data->setAngleOfView(*value);
    // Ownership passes to the caller, and the record has no parent.
    return data;
}

} // namespace tavrimond
