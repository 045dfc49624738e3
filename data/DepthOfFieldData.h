// Inputs of the lenticular depth-of-field calculator, as typed.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// The three values are kept as typed text, including text that is not a number. They start empty,
// while a fresh BokehData starts with defaults.
class DepthOfFieldData : public QObject {
    Q_OBJECT

public:
    explicit DepthOfFieldData(QObject* parent = nullptr);

    QString opticalPitch() const { return m_opticalPitch; }
    QString horizontalResolution() const { return m_horizontalResolution; }
    QString angleOfView() const { return m_angleOfView; }

    void setOpticalPitch(const QString& value);
    void setHorizontalResolution(const QString& value);
    void setAngleOfView(const QString& value);

signals:
    // Each setter emits this alongside its own signal, so one connection is enough to save on any
    // change.
    void saveRequest();
    void opticalPitchChanged();
    void horizontalResolutionChanged();
    void angleOfViewChanged();

private:
    // An empty string stays a valid state; the serializer writes it out and leaves it in place
    // when the element is absent.
    QString m_opticalPitch;
    QString m_horizontalResolution;
    QString m_angleOfView;
};

} // namespace tavrimond
