// State of one use of the simulation video form: the project's video settings (written through
// at once) and the rotation sweep, which the record does not hold. The automatic sweeps of the
// four choices (flipping or not, single image or anaglyph) are computed once, from the project
// as it stands when the model is built. Only vertical lenses make anaglyphs.
#pragma once

#include "common/VideoParams.h"
#include "data/ImageRenderingType.h"
#include "data/VideoFormat.h"
#include "data/VideoResolution.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class ProjectData;
class SimulationVideoData;

class SimulationVideoViewModel : public QObject {
    Q_OBJECT

public:
    // Frames per degree used when the setting is missing or out of the offered 1 to 4.
    static constexpr unsigned DEFAULT_FRAMES_PER_DEGREE = 2;

    explicit SimulationVideoViewModel(const std::shared_ptr<ProjectData>& project, QObject* parent = nullptr);

    VideoFormat format() const;
    void setFormat(const VideoFormat& format);
    VideoResolution resolution() const;
    void setResolution(const VideoResolution& resolution);
    bool isBackAndForthEnabled() const;
    void setBackAndForthEnabled(bool enabled);
    // The typed frame count, as typed.
    QString frames() const;
    void setFrames(const QString& frames);
    bool isAutoFramesEnabled() const;
    void setAutoFramesEnabled(bool enabled);

    ImageRenderingType renderingType() const;
    // Both re-select the automatic sweep when the stored value really changes.
    void setRenderingType(const ImageRenderingType& type);
    bool isNoFlippingEnabled() const;
    void setNoFlippingEnabled(bool enabled);

    // Frame count of the automatic sweep of the current choice; 0 when the choice has no sweep
    // (an anaglyph whose range is narrower than the angle between the eyes).
    int autoFrames() const { return m_autoParams.frames(); }
    void updateAutoFrames();

    // Angle covered by the current choice before anaglyph narrowing, and the angle between
    // the eyes (radians); they explain a refused anaglyph sweep.
    double sweepAngle() const;
    double eyesAngle() const { return m_eyesAngle; }

    // The sweep to render: the automatic one, or the typed count spread over its range.
    VideoParams videoParams() const;

    // Messages of a fresh validator on this model; empty when the input can be rendered.
    QList<QString> validate() const;

signals:
    void formatChanged();
    void resolutionChanged();
    void backAndForthEnabledChanged();
    void renderingTypeChanged();
    void noFlippingEnabledChanged();
    void autoFramesEnabledChanged();
    void framesChanged();
    void autoFramesChanged();

private:
    const VideoParams& selectedParams() const;

    std::shared_ptr<SimulationVideoData> m_video;
    double m_fullAngle = 0.0;
    double m_nonFlippingAngle = 0.0;
    double m_eyesAngle = 0.0;
    bool m_singleImagesOnly = false;
    VideoParams m_singleParams;
    VideoParams m_singleNoFlipParams;
    VideoParams m_anaglyphParams;
    VideoParams m_anaglyphNoFlipParams;
    VideoParams m_autoParams;
};

} // namespace tavrimond
