// Setters of SimulationVideoData: each stores a differing value, then emits its signal and saveRequest.
#include "data/SimulationVideoData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

// Fields start from their in-class defaults; no signal is emitted here.
SimulationVideoData::SimulationVideoData(QObject* parent) : QObject(parent) {}

// Example: setFormat(WEBM) on a new record emits nothing, since WEBM is already the default.
void SimulationVideoData::setFormat(const VideoFormat& value) {
    RecordSetter::set(this, m_format, value, &SimulationVideoData::formatChanged);
}

void SimulationVideoData::setResolution(const VideoResolution& value) {
    RecordSetter::set(this, m_resolution, value, &SimulationVideoData::resolutionChanged);
}

void SimulationVideoData::setRenderingType(const ImageRenderingType& value) {
    RecordSetter::set(this, m_renderingType, value, &SimulationVideoData::renderingTypeChanged);
}

// Booleans follow the same path; setting true on a new record is silent, because true is the
// default.
void SimulationVideoData::setBackAndForthEnabled(bool value) {
    RecordSetter::set(this, m_backAndForthEnabled, value, &SimulationVideoData::backAndForthEnabledChanged);
}

void SimulationVideoData::setNoFlippingEnabled(bool value) {
    RecordSetter::set(this, m_noFlippingEnabled, value, &SimulationVideoData::noFlippingEnabledChanged);
}

// Stored independently of frames; nothing here ties the two together.
void SimulationVideoData::setAutoFramesEnabled(bool value) {
    RecordSetter::set(this, m_autoFramesEnabled, value, &SimulationVideoData::autoFramesEnabledChanged);
}

// frames is free text; this setter parses and checks no number.
void SimulationVideoData::setFrames(const QString& value) {
    RecordSetter::set(this, m_frames, value, &SimulationVideoData::framesChanged);
}

} // namespace tavrimond
