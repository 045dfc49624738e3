// Simulation video form state and its rotation sweeps.
#include "tavrimond/gui/forms/SimulationVideoViewModel.h"

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/VideoUtils.h"
#include "common/math/LensUtils.h"
#include "data/LensOrientationData.h"
#include "data/NumberUtils.h"
#include "data/ProjectData.h"
#include "data/SimulationVideoData.h"
#include "tavrimond/gui/forms/SimulationVideoViewModelValidator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavrimond {

namespace {

// Falls back to the default when there is no settings instance, when the stored value is not a
// number, or when it is outside 1 to 4.
unsigned framesPerDegreeSetting() {
    const SessionSettings* settings = SessionSettings::instance();
    if (!settings)
        return SimulationVideoViewModel::DEFAULT_FRAMES_PER_DEGREE;
    bool ok = false;
    const unsigned value = settings->value(SessionProperties::Options::FRAMES_PER_DEGREE).toUInt(&ok);
    // A zero step would never end the sweep; the options dialog offers 1 to 4.
    return ok && value >= 1 && value <= 4 ? value : SimulationVideoViewModel::DEFAULT_FRAMES_PER_DEGREE;
}

// Clamps a count to the uint16 range before it reaches LensUtils: 70000 becomes 65535, and a
// negative count becomes 0.
std::uint16_t toUint16(qsizetype value) {
    return static_cast<std::uint16_t>(std::clamp<qsizetype>(value, 0, std::numeric_limits<std::uint16_t>::max()));
}

// An anaglyph frame shows two views half the eye angle either side of its own angle, so a
// range narrower than the eye angle has no frame at all. Refusing it beats rendering views
// outside the range the user chose.
VideoParams anaglyphSweep(double totalAngle, double step, double eyesAngle) {
    // The tolerance lets a range equal to the eye angle pass despite rounding. A non-finite angle,
    // or a range narrower than the eye angle by more than the tolerance, gives a sweep of zero
    // frames. std::min only trims an eye angle that passed within the tolerance.
    constexpr double tolerance = 1e-12;
    if (!std::isfinite(totalAngle) || !std::isfinite(eyesAngle) || totalAngle - eyesAngle < -tolerance)
        return VideoParams(0.0, step, 0);
    return VideoUtils::anaglyphVideoParams(totalAngle, step, std::min(eyesAngle, totalAngle));
}

} // namespace

// The form edits the project's own video record, so its choices are kept in the project. Without a
// project, simulation or record, a private record lets the form work without storing anything.
// Each change signal of the record is re-emitted as this model's signal.
SimulationVideoViewModel::SimulationVideoViewModel(const std::shared_ptr<ProjectData>& project, QObject* parent)
    : QObject(parent) {
    const auto simulation = project ? project->simulation() : nullptr;
    m_video = simulation ? simulation->simulationVideo() : nullptr;
    if (!m_video)
        m_video = std::make_shared<SimulationVideoData>();

    connect(m_video.get(), &SimulationVideoData::formatChanged, this, &SimulationVideoViewModel::formatChanged);
    connect(m_video.get(), &SimulationVideoData::resolutionChanged, this,
            &SimulationVideoViewModel::resolutionChanged);
    connect(m_video.get(), &SimulationVideoData::backAndForthEnabledChanged, this,
            &SimulationVideoViewModel::backAndForthEnabledChanged);
    connect(m_video.get(), &SimulationVideoData::renderingTypeChanged, this,
            &SimulationVideoViewModel::renderingTypeChanged);
    connect(m_video.get(), &SimulationVideoData::noFlippingEnabledChanged, this,
            &SimulationVideoViewModel::noFlippingEnabledChanged);
    connect(m_video.get(), &SimulationVideoData::autoFramesEnabledChanged, this,
            &SimulationVideoViewModel::autoFramesEnabledChanged);
    connect(m_video.get(), &SimulationVideoData::framesChanged, this, &SimulationVideoViewModel::framesChanged);

    // The step is one degree in radians divided by the frames-per-degree setting. With 2 frames
    // per degree the step is pi/360, about 0.0087 radians.
    const double degree = std::numbers::pi / 180.0;
    const double step = degree / double(framesPerDegreeSetting());

    // The angle of view is stored in degrees as text and converted to radians here; text that does
    // not parse counts as 0, and so does an unreadable distance.
    const double angleOfView =
        simulation ? NumberUtils::toNumber(simulation->angleOfView()).value_or(0.0) * degree : 0.0;
    const double distance =
        simulation ? NumberUtils::toNumber(simulation->interlacingDistance()).value_or(0.0) : 0.0;
    qsizetype images = 0;
    int sideImages = 0;
    if (project && project->print() && project->print()->image()) {
        const auto image = project->print()->image();
        sideImages = image->sideImagesToBlend();
        if (image->files())
            images = image->files()->size();
    }

    // Horizontal lenses are filmed in single images whatever type is stored (the form hides the
    // choice), so their sweep is never narrowed for two eyes.
    m_singleImagesOnly = project && project->print() &&
                         !(project->print()->lensOrientation() == LensOrientationData::VERTICAL);

    m_fullAngle = std::abs(angleOfView);
    m_nonFlippingAngle = LensUtils::nonFlippingAngle(m_fullAngle, toUint16(images), toUint16(sideImages));
    m_eyesAngle = VideoUtils::eyesAngle(VideoUtils::STANDARD_EYES_DISTANCE, distance);

    // All four sweeps are computed once, here. Later changes to the project's angle, distance or
    // images are not seen by an existing model. The options only choose among these sweeps.
    m_singleParams = VideoUtils::videoParams(m_fullAngle, step);
    m_singleNoFlipParams = VideoUtils::videoParams(m_nonFlippingAngle, step);
    m_anaglyphParams = anaglyphSweep(m_fullAngle, step, m_eyesAngle);
    m_anaglyphNoFlipParams = anaglyphSweep(m_nonFlippingAngle, step, m_eyesAngle);

    // Nothing can be connected yet, so the autoFramesChanged this may emit reaches no receiver;
    // the call only fills m_autoParams.
    updateAutoFrames();
}

// These accessors pass straight through to the record, whose change signals are forwarded by the
// constructor.
VideoFormat SimulationVideoViewModel::format() const { return m_video->format(); }
void SimulationVideoViewModel::setFormat(const VideoFormat& format) { m_video->setFormat(format); }
VideoResolution SimulationVideoViewModel::resolution() const { return m_video->resolution(); }
void SimulationVideoViewModel::setResolution(const VideoResolution& resolution) { m_video->setResolution(resolution); }
bool SimulationVideoViewModel::isBackAndForthEnabled() const { return m_video->isBackAndForthEnabled(); }
void SimulationVideoViewModel::setBackAndForthEnabled(bool enabled) { m_video->setBackAndForthEnabled(enabled); }
QString SimulationVideoViewModel::frames() const { return m_video->frames(); }
void SimulationVideoViewModel::setFrames(const QString& frames) { m_video->setFrames(frames); }
bool SimulationVideoViewModel::isAutoFramesEnabled() const { return m_video->isAutoFramesEnabled(); }
void SimulationVideoViewModel::setAutoFramesEnabled(bool enabled) { m_video->setAutoFramesEnabled(enabled); }
ImageRenderingType SimulationVideoViewModel::renderingType() const { return m_video->renderingType(); }
bool SimulationVideoViewModel::isNoFlippingEnabled() const { return m_video->isNoFlippingEnabled(); }

// Setting the current type again returns early; a real change re-selects the automatic sweep,
// because the type chooses between the single-image and anaglyph sweeps.
void SimulationVideoViewModel::setRenderingType(const ImageRenderingType& type) {
    if (type == m_video->renderingType())
        return;
    m_video->setRenderingType(type);
    updateAutoFrames();
}

// As with the rendering type, an unchanged value returns early and a real change re-selects the
// automatic sweep.
void SimulationVideoViewModel::setNoFlippingEnabled(bool enabled) {
    if (enabled == m_video->isNoFlippingEnabled())
        return;
    m_video->setNoFlippingEnabled(enabled);
    updateAutoFrames();
}

// Picks one of the four precomputed sweeps by two choices: single images (forced for horizontal
// lenses) or anaglyph, and full angle or non-flipping angle.
const VideoParams& SimulationVideoViewModel::selectedParams() const {
    const bool single = m_singleImagesOnly || m_video->renderingType() == ImageRenderingType::SINGLE_IMAGE;
    if (m_video->isNoFlippingEnabled())
        return single ? m_singleNoFlipParams : m_anaglyphNoFlipParams;
    return single ? m_singleParams : m_anaglyphParams;
}

// The selected sweep always replaces m_autoParams, but autoFramesChanged is only emitted when the
// frame count differs. A new start angle with the same count stays silent.
void SimulationVideoViewModel::updateAutoFrames() {
    const VideoParams& selected = selectedParams();
    const bool countChanged = selected.frames() != m_autoParams.frames();
    m_autoParams = selected;
    if (countChanged)
        emit autoFramesChanged();
}

double SimulationVideoViewModel::sweepAngle() const {
    return m_video->isNoFlippingEnabled() ? m_nonFlippingAngle : m_fullAngle;
}

// In manual mode the automatic sweep's start angle is kept and the range is taken as twice its
// size, that is, symmetric about zero. A start of -0.2 radians with "5" frames gives a step of
// 0.1. One frame, or text that does not parse (0 frames), gives a step equal to the whole range.
VideoParams SimulationVideoViewModel::videoParams() const {
    if (m_video->isAutoFramesEnabled())
        return m_autoParams;
    const double start = m_autoParams.startAngle();
    const int frames = NumberUtils::toInteger(m_video->frames()).value_or(0);
    const double range = std::abs(2.0 * start);
    return VideoParams(start, frames >= 2 ? range / double(frames - 1) : range, frames);
}

// Returns the validator's messages for this model; an empty list means the settings passed every
// check.
QList<QString> SimulationVideoViewModel::validate() const {
    SimulationVideoViewModelValidator validator(this);
    validator.validate();
    return validator.getErrors().errors;
}

} // namespace tavrimond
