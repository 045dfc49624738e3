// Settings of the print simulation, with the screenshot and video settings it owns.
#pragma once

#include "data/ScreenshotData.h"
#include "data/SimulationVideoData.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Numbers and colors are kept as the texts typed, so any text is accepted; SimulationDataValidator
// parses and range-checks them.
class SimulationData : public QObject {
    Q_OBJECT

public:
    // Creates both nested records, so screenshot() and simulationVideo() are non-null until a
    // setter is given null.
    explicit SimulationData(QObject* parent = nullptr);

    QString refractiveIndex() const { return m_refractiveIndex; }
    QString inputImageFileName() const { return m_inputImageFileName; }
    QString angleOfView() const { return m_angleOfView; }
    QString interlacingDistance() const { return m_interlacingDistance; }
    QString borderSize() const { return m_borderSize; }
    QString borderColor() const { return m_borderColor; }
    QString backgroundColor() const { return m_backgroundColor; }
    bool isRegistrationVisible() const { return m_registrationVisible; }

    void setRefractiveIndex(const QString& value);
    void setInputImageFileName(const QString& value);
    void setAngleOfView(const QString& value);
    void setInterlacingDistance(const QString& value);
    void setBorderSize(const QString& value);
    void setBorderColor(const QString& value);
    void setBackgroundColor(const QString& value);
    void setRegistrationVisible(bool value);

    // Shared with whoever asks: changes made through the returned record reach this one, and its
    // saveRequest is forwarded here.
    std::shared_ptr<SimulationVideoData> simulationVideo() const { return m_simulationVideo; }
    std::shared_ptr<ScreenshotData> screenshot() const { return m_screenshot; }

    // Attach a nested record (the project-file reader does so) and forward its saveRequest.
    void setSimulationVideo(const std::shared_ptr<SimulationVideoData>& simulationVideo);
    void setScreenshot(const std::shared_ptr<ScreenshotData>& screenshot);

signals:
    // Emitted by this record's setters and, through connections, by the nested records' setters.
    void saveRequest();
    void refractiveIndexChanged();
    void inputImageFileNameChanged();
    void angleOfViewChanged();
    void interlacingDistanceChanged();
    void borderSizeChanged();
    void borderColorChanged();
    void backgroundColorChanged();
    void registrationVisibilityChanged();

private:
    // The only numeric text with a non-empty default; the validator requires it to lie between 1
    // and 2.
    QString m_refractiveIndex{"1.57"};
    QString m_inputImageFileName;
    QString m_angleOfView;
    QString m_interlacingDistance;
    QString m_borderSize;
    QString m_borderColor{"#FFFFFF"};
    QString m_backgroundColor{"#000000"};
    // Stays true when the project file has no such flag.
    bool m_registrationVisible{true};
    // The setters compare pointers, so setting the same record again changes no connection.
    std::shared_ptr<SimulationVideoData> m_simulationVideo;
    std::shared_ptr<ScreenshotData> m_screenshot;
};

} // namespace tavrimond
