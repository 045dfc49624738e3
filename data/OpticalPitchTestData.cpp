// Setters of OpticalPitchTestData: each stores a differing value, then emits its signal and saveRequest.
#include "data/OpticalPitchTestData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

// A new record starts with type COLOR and every other field empty.
OpticalPitchTestData::OpticalPitchTestData(QObject* parent) : QObject(parent) {}

// Any text is stored here. Only "BLACK_AND_WHITE" means a black and white chart, so an unknown
// type reads as colour.
void OpticalPitchTestData::setType(const QString& value) {
    RecordSetter::set(this, m_type, value, &OpticalPitchTestData::typeChanged);
}

// Each setter keeps the typed text unchecked, and the optical validator judges it later.
void OpticalPitchTestData::setStartPitch(const QString& value) {
    RecordSetter::set(this, m_startPitch, value, &OpticalPitchTestData::startPitchChanged);
}

void OpticalPitchTestData::setEndPitch(const QString& value) {
    RecordSetter::set(this, m_endPitch, value, &OpticalPitchTestData::endPitchChanged);
}

void OpticalPitchTestData::setWidth(const QString& value) {
    RecordSetter::set(this, m_width, value, &OpticalPitchTestData::widthChanged);
}

void OpticalPitchTestData::setHeight(const QString& value) {
    RecordSetter::set(this, m_height, value, &OpticalPitchTestData::heightChanged);
}

// The resolutions feed the pixel limit as pixels per inch, which is multiplied by the size in
// inches.
void OpticalPitchTestData::setHorizontalResolution(const QString& value) {
    RecordSetter::set(this, m_horizontalResolution, value,
                      &OpticalPitchTestData::horizontalResolutionChanged);
}

void OpticalPitchTestData::setVerticalResolution(const QString& value) {
    RecordSetter::set(this, m_verticalResolution, value, &OpticalPitchTestData::verticalResolutionChanged);
}

} // namespace tavrimond
