// Reads and writes the "simulation" element of the project file.
#include "data/SimulationDataSerializer.h"

#include "data/DataUtils.h"
#include "data/ScreenshotDataSerializer.h"
#include "data/SerializerUtils.h"
#include "data/SimulationVideoDataSerializer.h"

#include <QFileInfo>

namespace tavrimond {

using namespace SerializerUtils;

// Both children are dereferenced, so the record must hold a screenshot record and a video record,
// as its constructor provides.
QDomElement SimulationDataSerializer::marshal(const SimulationData& data, QDomDocument& document,
                                              const QFile& projectFile) const {
    QDomElement element = document.createElement("simulation");
    // The folder that holds the project file, made absolute if the file name is relative;
    // unmarshal must use the same folder.
    const QString folder = QFileInfo(projectFile.fileName()).absolutePath();
    // The image path is converted against that folder with DataUtils on write; unmarshal applies
    // toAbsoluteFilePath with the same folder.
    appendText(document, element, "inputImageFileName",
               DataUtils::toRelativeFilePath(data.inputImageFileName(), folder));
    appendText(document, element, "angleOfView", data.angleOfView());
    appendText(document, element, "interlacingDistance", data.interlacingDistance());
    appendText(document, element, "borderSize", data.borderSize());
    appendText(document, element, "borderColor", data.borderColor());
    appendText(document, element, "backgroundColor", data.backgroundColor());
    // Stored under "registrationVisibility", the name unmarshal reads.
    appendFlag(document, element, "registrationVisibility", data.isRegistrationVisible());
    element.appendChild(ScreenshotDataSerializer().marshal(*data.screenshot(), document));
    // The video element's tag is "video", which unmarshal looks up.
    element.appendChild(SimulationVideoDataSerializer().marshal(*data.simulationVideo(), document));
    return element;
}

std::unique_ptr<SimulationData> SimulationDataSerializer::unmarshal(const QDomElement& element,
                                                                    const QFile& projectFile) const {
    // Starts from the defaults; setters emit signals, but nobody is connected to the new record
    // yet.
    auto data = std::make_unique<SimulationData>();
    const QString folder = QFileInfo(projectFile.fileName()).absolutePath();
    // readText gives an empty result only for a missing element, so an empty element still sets
    // the empty text.
    if (const auto value = readText(element, "inputImageFileName"))
        data->setInputImageFileName(DataUtils::toAbsoluteFilePath(*value, folder));
    if (const auto value = readText(element, "angleOfView"))
        data->setAngleOfView(*value);
    if (const auto value = readText(element, "interlacingDistance"))
        data->setInterlacingDistance(*value);
    if (const auto value = readText(element, "borderSize"))
        data->setBorderSize(*value);
    if (const auto value = readText(element, "borderColor"))
        data->setBorderColor(*value);
    if (const auto value = readText(element, "backgroundColor"))
        data->setBackgroundColor(*value);
    // Any text but "true" turns the default true into false.
    if (const auto value = readFlag(element, "registrationVisibility"))
        data->setRegistrationVisible(*value);
    const QDomElement screenshot = element.firstChildElement("screenshot");
    if (!screenshot.isNull())
        data->setScreenshot(ScreenshotDataSerializer().unmarshal(screenshot));
    const QDomElement video = element.firstChildElement("video");
    if (!video.isNull())
        data->setSimulationVideo(SimulationVideoDataSerializer().unmarshal(video));
    return data;
}

} // namespace tavrimond
