// Setters of ScreenshotData: each stores a differing value, then emits its signal and saveRequest.
#include "data/ScreenshotData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

ScreenshotData::ScreenshotData(QObject* parent) : QObject(parent) {}

void ScreenshotData::setSize(const SizeData& value) {
    RecordSetter::set(this, m_size, value, &ScreenshotData::sizeChanged);
}

void ScreenshotData::setRenderingType(const ImageRenderingType& value) {
    RecordSetter::set(this, m_renderingType, value, &ScreenshotData::renderingTypeChanged);
}

} // namespace tavrimond
