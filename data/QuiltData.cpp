// Setters of QuiltData: each stores a differing value, then emits its signal and saveRequest.
#include "data/QuiltData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

QuiltData::QuiltData(QObject* parent) : QObject(parent) {}

void QuiltData::setLayout(const QuiltLayout& value) {
    RecordSetter::set(this, m_layout, value, &QuiltData::layoutChanged);
}

} // namespace tavrimond
