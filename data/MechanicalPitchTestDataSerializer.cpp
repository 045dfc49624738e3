// Reads and writes the "mechanicalPitchTest" element of the project file.
#include "data/MechanicalPitchTestDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

// It writes the six child texts in a fixed order. This order differs from the one unmarshal reads
// in, but unmarshal asks for each child by name.
QDomElement MechanicalPitchTestDataSerializer::marshal(const MechanicalPitchTestData& data,
                                                       QDomDocument& document,
                                                       const QFile& projectFile) const {
    QDomElement element = document.createElement("mechanicalPitchTest");
    // The project file plays no part here; the parameter keeps the signature the optical
    // serializer also has.
    Q_UNUSED(projectFile);
    appendText(document, element, "startPitch", data.startPitch());
    appendText(document, element, "endPitch", data.endPitch());
    appendText(document, element, "horizontalResolution", data.horizontalResolution());
    appendText(document, element, "verticalResolution", data.verticalResolution());
    appendText(document, element, "width", data.width());
    appendText(document, element, "height", data.height());
    return element;
}

std::unique_ptr<MechanicalPitchTestData>
MechanicalPitchTestDataSerializer::unmarshal(const QDomElement& element, const QFile& projectFile) const {
    // It starts from a fresh record with empty fields, and each child that is present overwrites
    // one of them.
    auto data = std::make_unique<MechanicalPitchTestData>();
    Q_UNUSED(projectFile);
    // readText gives an empty optional for a missing child, so the setter is skipped and the empty
    // default stays. The setters emit signals here, but nothing is connected to the new record
    // yet.
    if (const auto value = readText(element, "startPitch"))
        data->setStartPitch(*value);
    if (const auto value = readText(element, "endPitch"))
        data->setEndPitch(*value);
    if (const auto value = readText(element, "horizontalResolution"))
        data->setHorizontalResolution(*value);
    if (const auto value = readText(element, "verticalResolution"))
        data->setVerticalResolution(*value);
    if (const auto value = readText(element, "width"))
        data->setWidth(*value);
    if (const auto value = readText(element, "height"))
        data->setHeight(*value);
    return data;
}

} // namespace tavrimond
