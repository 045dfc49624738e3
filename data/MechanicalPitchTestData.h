// Settings of the mechanical pitch-test chart; numbers are kept as typed.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// This is a record of six texts. Each setter emits its own change signal plus saveRequest. Every
// field starts empty, so a new record fails validation as mandatory until all six are filled.
class MechanicalPitchTestData : public QObject {
    Q_OBJECT

public:
    explicit MechanicalPitchTestData(QObject* parent = nullptr);

    QString startPitch() const { return m_startPitch; }
    QString endPitch() const { return m_endPitch; }
    QString width() const { return m_width; }
    QString height() const { return m_height; }
    QString horizontalResolution() const { return m_horizontalResolution; }
    QString verticalResolution() const { return m_verticalResolution; }

    void setStartPitch(const QString& value);
    void setEndPitch(const QString& value);
    void setWidth(const QString& value);
    void setHeight(const QString& value);
    void setHorizontalResolution(const QString& value);
    void setVerticalResolution(const QString& value);

signals:
    // It is emitted with each field's own signal after every stored change, so one connection is
    // enough to follow all edits of the record.
    void saveRequest();
    void startPitchChanged();
    void endPitchChanged();
    void widthChanged();
    void heightChanged();
    void horizontalResolutionChanged();
    void verticalResolutionChanged();

private:
    // The fields are kept as text, so an invalid entry is written back to the project file
    // unchanged.
    QString m_startPitch;
    QString m_endPitch;
    QString m_width;
    QString m_height;
    QString m_horizontalResolution;
    QString m_verticalResolution;
};

} // namespace tavrimond
