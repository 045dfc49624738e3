// Setters of SimulationData: each stores a differing value, then emits its signal and saveRequest.
#include "data/SimulationData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

SimulationData::SimulationData(QObject* parent) : QObject(parent) {
    setSimulationVideo(std::make_shared<SimulationVideoData>());
    setScreenshot(std::make_shared<ScreenshotData>());
}

void SimulationData::setRefractiveIndex(const QString& value) {
    RecordSetter::set(this, m_refractiveIndex, value, &SimulationData::refractiveIndexChanged);
}

void SimulationData::setInputImageFileName(const QString& value) {
    RecordSetter::set(this, m_inputImageFileName, value, &SimulationData::inputImageFileNameChanged);
}

void SimulationData::setAngleOfView(const QString& value) {
    RecordSetter::set(this, m_angleOfView, value, &SimulationData::angleOfViewChanged);
}

void SimulationData::setInterlacingDistance(const QString& value) {
    RecordSetter::set(this, m_interlacingDistance, value, &SimulationData::interlacingDistanceChanged);
}

void SimulationData::setBorderSize(const QString& value) {
    RecordSetter::set(this, m_borderSize, value, &SimulationData::borderSizeChanged);
}

void SimulationData::setBorderColor(const QString& value) {
    RecordSetter::set(this, m_borderColor, value, &SimulationData::borderColorChanged);
}

void SimulationData::setBackgroundColor(const QString& value) {
    RecordSetter::set(this, m_backgroundColor, value, &SimulationData::backgroundColorChanged);
}

void SimulationData::setRegistrationVisible(bool value) {
    RecordSetter::set(this, m_registrationVisible, value, &SimulationData::registrationVisibilityChanged);
}

void SimulationData::setSimulationVideo(const std::shared_ptr<SimulationVideoData>& simulationVideo) {
    if (m_simulationVideo == simulationVideo)
        return;
    // The replaced child may live on in a panel; its edits must no longer mark the project.
    if (m_simulationVideo)
        disconnect(m_simulationVideo.get(), &SimulationVideoData::saveRequest, this,
                   &SimulationData::saveRequest);
    m_simulationVideo = simulationVideo;
    if (m_simulationVideo)
        connect(m_simulationVideo.get(), &SimulationVideoData::saveRequest, this,
                &SimulationData::saveRequest);
}

void SimulationData::setScreenshot(const std::shared_ptr<ScreenshotData>& screenshot) {
    if (m_screenshot == screenshot)
        return;
    // The replaced child may live on in a panel; its edits must no longer mark the project.
    if (m_screenshot)
        disconnect(m_screenshot.get(), &ScreenshotData::saveRequest, this, &SimulationData::saveRequest);
    m_screenshot = screenshot;
    if (m_screenshot)
        connect(m_screenshot.get(), &ScreenshotData::saveRequest, this, &SimulationData::saveRequest);
}

} // namespace tavrimond
