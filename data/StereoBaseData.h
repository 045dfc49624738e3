// Inputs of the stereo-base calculator, as typed.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Both fields hold text exactly as entered, not parsed numbers, so an empty or unparseable value
// is stored and saved unchanged.
class StereoBaseData : public QObject {
    Q_OBJECT

public:
    explicit StereoBaseData(QObject* parent = nullptr);

    QString angleOfView() const { return m_angleOfView; }
    QString targetDistance() const { return m_targetDistance; }

    void setAngleOfView(const QString& value);
    void setTargetDistance(const QString& value);

signals:
    // Emitted after either setter stores a value that differs from the current one, together with
    // that field's own changed signal.
    void saveRequest();
    void angleOfViewChanged();
    void targetDistanceChanged();

private:
    QString m_angleOfView;
    QString m_targetDistance;
};

} // namespace tavrimond
