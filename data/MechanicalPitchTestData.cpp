// Setters of MechanicalPitchTestData: each stores a differing value, then emits its signal and saveRequest.
#include "data/MechanicalPitchTestData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

// No parent is needed, and the serializer creates records without one and hands them out through
// unique_ptr.
MechanicalPitchTestData::MechanicalPitchTestData(QObject* parent) : QObject(parent) {}

// Values are stored exactly as typed, without any check; MechanicalPitchTestDataValidator reports
// empty, non-numeric or out-of-range texts later.
void MechanicalPitchTestData::setStartPitch(const QString& value) {
    RecordSetter::set(this, m_startPitch, value, &MechanicalPitchTestData::startPitchChanged);
}

void MechanicalPitchTestData::setEndPitch(const QString& value) {
    RecordSetter::set(this, m_endPitch, value, &MechanicalPitchTestData::endPitchChanged);
}

// Width and height are the chart size, which the validator accepts from 1 to 100.
void MechanicalPitchTestData::setWidth(const QString& value) {
    RecordSetter::set(this, m_width, value, &MechanicalPitchTestData::widthChanged);
}

void MechanicalPitchTestData::setHeight(const QString& value) {
    RecordSetter::set(this, m_height, value, &MechanicalPitchTestData::heightChanged);
}

// Resolution is in pixels per inch, because PitchTestValidation multiplies it by the size in
// inches to get pixels.
void MechanicalPitchTestData::setHorizontalResolution(const QString& value) {
    RecordSetter::set(this, m_horizontalResolution, value,
                      &MechanicalPitchTestData::horizontalResolutionChanged);
}

void MechanicalPitchTestData::setVerticalResolution(const QString& value) {
    RecordSetter::set(this, m_verticalResolution, value, &MechanicalPitchTestData::verticalResolutionChanged);
}

} // namespace tavrimond
