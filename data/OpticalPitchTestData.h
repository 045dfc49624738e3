// Settings of the optical pitch-test chart; numbers are kept as typed. The chart is black and
// white exactly when type is "BLACK_AND_WHITE".
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// It holds the same six chart texts as the mechanical record, plus a type. Each setter emits its
// own change signal and saveRequest, and a new record starts with type COLOR and the rest empty.
class OpticalPitchTestData : public QObject {
    Q_OBJECT

public:
    explicit OpticalPitchTestData(QObject* parent = nullptr);

    QString type() const { return m_type; }
    QString startPitch() const { return m_startPitch; }
    QString endPitch() const { return m_endPitch; }
    QString width() const { return m_width; }
    QString height() const { return m_height; }
    QString horizontalResolution() const { return m_horizontalResolution; }
    QString verticalResolution() const { return m_verticalResolution; }

    void setType(const QString& value);
    void setStartPitch(const QString& value);
    void setEndPitch(const QString& value);
    void setWidth(const QString& value);
    void setHeight(const QString& value);
    void setHorizontalResolution(const QString& value);
    void setVerticalResolution(const QString& value);

signals:
    // It is emitted with every field's own change signal, so a single connection can follow
    // unsaved edits to the whole record.
    void saveRequest();
    void typeChanged();
    void startPitchChanged();
    void endPitchChanged();
    void widthChanged();
    void heightChanged();
    void horizontalResolutionChanged();
    void verticalResolutionChanged();

private:
    // The default makes a new chart colour; any text other than "BLACK_AND_WHITE" also counts as
    // colour.
    QString m_type{"COLOR"};
    QString m_startPitch;
    QString m_endPitch;
    QString m_width;
    QString m_height;
    QString m_horizontalResolution;
    QString m_verticalResolution;
};

} // namespace tavrimond
