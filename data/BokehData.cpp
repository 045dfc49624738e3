// Setters of BokehData: each stores a differing value, then emits its signal and saveRequest.
#include "data/BokehData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

BokehData::BokehData(QObject* parent) : QObject(parent) {}

void BokehData::setBlurAmount(const QString& value) {
    RecordSetter::set(this, m_blurAmount, value, &BokehData::blurAmountChanged);
}

void BokehData::setFocusPoint(const Position2DData& value) {
    RecordSetter::set(this, m_focusPoint, value, &BokehData::focusPointChanged);
}

} // namespace tavrimond
