// Setters of DepthOfFieldData: each stores a differing value, then emits its signal and saveRequest.
#include "data/DepthOfFieldData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

DepthOfFieldData::DepthOfFieldData(QObject* parent) : QObject(parent) {}

void DepthOfFieldData::setOpticalPitch(const QString& value) {
    RecordSetter::set(this, m_opticalPitch, value, &DepthOfFieldData::opticalPitchChanged);
}

void DepthOfFieldData::setHorizontalResolution(const QString& value) {
    RecordSetter::set(this, m_horizontalResolution, value, &DepthOfFieldData::horizontalResolutionChanged);
}

void DepthOfFieldData::setAngleOfView(const QString& value) {
    RecordSetter::set(this, m_angleOfView, value, &DepthOfFieldData::angleOfViewChanged);
}

} // namespace tavrimond
