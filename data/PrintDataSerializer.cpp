// Reads and writes the "print" element of the project file.
#include "data/PrintDataSerializer.h"

#include "data/ImageDataSerializer.h"
#include "data/SerializerUtils.h"

namespace tavrimond {

using namespace SerializerUtils;

// The children are written in a fixed order, which sets the file's layout. The reader looks each
// child up by its name.
QDomElement PrintDataSerializer::marshal(const PrintData& data, QDomDocument& document,
                                         const QFile& projectFile) const {
    QDomElement element = document.createElement("print");
    appendText(document, element, "opticalPitch", data.opticalPitch());
    appendText(document, element, "mechanicalPitch", data.mechanicalPitch());
    appendText(document, element, "horizontalResolution", data.horizontalResolution());
    appendText(document, element, "verticalResolution", data.verticalResolution());
    appendText(document, element, "width", data.width());
    appendText(document, element, "height", data.height());
    // Enum-like values are written with appendKey and read back with readKey. readKey returns a
    // pointer that the reader tests before use.
    appendKey(document, element, "lensOrientation", data.lensOrientation());
    appendKey(document, element, "marginsPosition", data.marginsPosition());
    appendText(document, element, "marginWidth", data.marginWidth());
    appendText(document, element, "marginHeight", data.marginHeight());
    appendInteger(document, element, "rows", data.rows());
    appendInteger(document, element, "cols", data.cols());
    // The image element is nested as the print element's last child. Its serializer also gets the
    // project file, as every section with paths does.
    element.appendChild(ImageDataSerializer().marshal(*data.image(), document, projectFile));
    return element;
}

std::unique_ptr<PrintData> PrintDataSerializer::unmarshal(const QDomElement& element,
                                                          const QFile& projectFile) const {
    // The new record starts with all defaults. Each key found in the element then overrides its
    // own field, one setter at a time.
    auto data = std::make_unique<PrintData>();
    if (const auto value = readText(element, "opticalPitch"))
        data->setOpticalPitch(*value);
    if (const auto value = readText(element, "mechanicalPitch"))
        data->setMechanicalPitch(*value);
    if (const auto value = readText(element, "horizontalResolution"))
        data->setHorizontalResolution(*value);
    if (const auto value = readText(element, "verticalResolution"))
        data->setVerticalResolution(*value);
    if (const auto value = readText(element, "width"))
        data->setWidth(*value);
    if (const auto value = readText(element, "height"))
        data->setHeight(*value);
    // A null pointer, for a key that is missing or unreadable, leaves the default orientation
    // VERTICAL in place.
    if (const LensOrientationData* value = readKey<LensOrientationData>(element, "lensOrientation"))
        data->setLensOrientation(*value);
    if (const MarginsPositionData* value = readKey<MarginsPositionData>(element, "marginsPosition"))
        data->setMarginsPosition(*value);
    if (const auto value = readText(element, "marginWidth"))
        data->setMarginWidth(*value);
    if (const auto value = readText(element, "marginHeight"))
        data->setMarginHeight(*value);
    // Rows and cols are not range-checked here. Any integer the reader accepts, including 0,
    // reaches the setter.
    if (const auto value = readInteger(element, "rows"))
        data->setRows(*value);
    if (const auto value = readInteger(element, "cols"))
        data->setCols(*value);
    // If several "image" children exist, firstChildElement takes only the first one.
    const QDomElement image = element.firstChildElement("image");
    // The image is attached to a record that is not yet part of a project. Its forwarded
    // saveRequest therefore reaches no project while loading.
    if (!image.isNull())
        data->setImage(ImageDataSerializer().unmarshal(image, projectFile));
    return data;
}

} // namespace tavrimond
