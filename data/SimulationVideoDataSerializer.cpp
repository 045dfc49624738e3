// Reads and writes the "video" element of the project file.
#include "data/SimulationVideoDataSerializer.h"

#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

QDomElement SimulationVideoDataSerializer::marshal(const SimulationVideoData& data,
                                                   QDomDocument& document) const {
    // Children are written in a fixed order, but the reader finds each one by name, so their order
    // in the file does not matter.
    QDomElement element = document.createElement("video");
    // Enumerations are written by key name through appendKey and read back through findByName with
    // the same name.
    appendKey(document, element, "format", data.format());
    appendKey(document, element, "resolution", data.resolution());
    appendFlag(document, element, "backAndForth", data.isBackAndForthEnabled());
    appendKey(document, element, "renderingType", data.renderingType());
    appendFlag(document, element, "noFlipping", data.isNoFlippingEnabled());
    appendText(document, element, "frames", data.frames());
    // Written even when frames is empty, as every child here is.
    appendFlag(document, element, "autoFrames", data.isAutoFramesEnabled());
    return element;
}

std::unique_ptr<SimulationVideoData>
SimulationVideoDataSerializer::unmarshal(const QDomElement& element) const {
    auto data = std::make_unique<SimulationVideoData>();
    if (const VideoFormat* value = readKey<VideoFormat>(element, "format"))
        data->setFormat(*value);
    if (const VideoResolution* value = readKey<VideoResolution>(element, "resolution"))
        data->setResolution(*value);
    // Only the exact text "true" counts: "TRUE" in the file gives false.
    if (const auto value = readFlag(element, "backAndForth"))
        data->setBackAndForthEnabled(*value);
    if (const ImageRenderingType* value = readKey<ImageRenderingType>(element, "renderingType"))
        data->setRenderingType(*value);
    if (const auto value = readFlag(element, "noFlipping"))
        data->setNoFlippingEnabled(*value);
    // An empty "frames" element gives the empty text, which equals the default, so no signal is
    // sent.
    if (const auto value = readText(element, "frames"))
        data->setFrames(*value);
    // A missing element keeps the default true.
    if (const auto value = readFlag(element, "autoFrames"))
        data->setAutoFramesEnabled(*value);
    return data;
}

} // namespace tavrimond
