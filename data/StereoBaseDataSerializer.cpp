// Reads and writes the "stereoBase" element of the project file.
#include "data/StereoBaseDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

QDomElement StereoBaseDataSerializer::marshal(const StereoBaseData& data, QDomDocument& document,
                                              const QFile& projectFile) const {
    QDomElement element = document.createElement("stereoBase");
    // Both values are plain text held in child elements, so no path needs resolving against the
    // project file.
    Q_UNUSED(projectFile);
    appendText(document, element, "angleOfView", data.angleOfView());
    appendText(document, element, "targetDistance", data.targetDistance());
    return element;
}

std::unique_ptr<StereoBaseData> StereoBaseDataSerializer::unmarshal(const QDomElement& element,
                                                                    const QFile& projectFile) const {
    // The record has no parent; ownership passes to the caller through the unique_ptr.
    auto data = std::make_unique<StereoBaseData>();
    Q_UNUSED(projectFile);
    // A setter runs only when readText found the child, so an absent element leaves that field an
    // empty string; the signals it emits reach no receiver on this fresh record.
    if (const auto value = readText(element, "angleOfView"))
        data->setAngleOfView(*value);
    if (const auto value = readText(element, "targetDistance"))
        data->setTargetDistance(*value);
    return data;
}

} // namespace tavrimond
