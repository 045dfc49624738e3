// Reads and writes the "bokeh" element of the project file.
#include "data/BokehDataSerializer.h"

#include "data/Position2DDataSerializer.h"
#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

QDomElement BokehDataSerializer::marshal(const BokehData& data, QDomDocument& document,
                                         const QFile& projectFile) const {
    QDomElement element = document.createElement("bokeh");
    // No image paths are stored here, so the project folder is not needed.
    Q_UNUSED(projectFile);
    appendText(document, element, "blurAmount", data.blurAmount());
    // The tag given here must match the one used in unmarshal, or the point is lost on loading.
    element.appendChild(Position2DDataSerializer("focusPoint").marshal(data.focusPoint(), document));
    return element;
}

std::unique_ptr<BokehData> BokehDataSerializer::unmarshal(const QDomElement& element,
                                                          const QFile& projectFile) const {
    // A fresh record starts with blur "0.0" and the point at the centre (0.5, 0.5). The setters'
    // signals reach no listener yet.
    auto data = std::make_unique<BokehData>();
    Q_UNUSED(projectFile);
    if (const auto value = readText(element, "blurAmount"))
        data->setBlurAmount(*value);
    const QDomElement focusPoint = element.firstChildElement("focusPoint");
    // A missing focusPoint element keeps the centre.
    if (!focusPoint.isNull())
        data->setFocusPoint(Position2DDataSerializer("focusPoint").unmarshal(focusPoint));
    return data;
}

} // namespace tavrimond
