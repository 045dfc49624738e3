// Setters of StereoBaseData: each stores a differing value, then emits its signal and saveRequest.
#include "data/StereoBaseData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

StereoBaseData::StereoBaseData(QObject* parent) : QObject(parent) {}

void StereoBaseData::setAngleOfView(const QString& value) {
    RecordSetter::set(this, m_angleOfView, value, &StereoBaseData::angleOfViewChanged);
}

void StereoBaseData::setTargetDistance(const QString& value) {
    RecordSetter::set(this, m_targetDistance, value, &StereoBaseData::targetDistanceChanged);
}

} // namespace tavrimond
