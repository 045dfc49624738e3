// Settings of a video of the turning print.
#pragma once

#include "data/ImageRenderingType.h"
#include "data/VideoFormat.h"
#include "data/VideoResolution.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Every setter goes through RecordSetter, and SimulationData forwards saveRequest to mark the
// project as unsaved.
class SimulationVideoData : public QObject {
    Q_OBJECT

public:
    explicit SimulationVideoData(QObject* parent = nullptr);

    VideoFormat format() const { return m_format; }
    VideoResolution resolution() const { return m_resolution; }
    ImageRenderingType renderingType() const { return m_renderingType; }
    bool isBackAndForthEnabled() const { return m_backAndForthEnabled; }
    bool isNoFlippingEnabled() const { return m_noFlippingEnabled; }
    bool isAutoFramesEnabled() const { return m_autoFramesEnabled; }
    QString frames() const { return m_frames; }

    void setFormat(const VideoFormat& value);
    void setResolution(const VideoResolution& value);
    void setRenderingType(const ImageRenderingType& value);
    void setBackAndForthEnabled(bool value);
    void setNoFlippingEnabled(bool value);
    void setAutoFramesEnabled(bool value);
    void setFrames(const QString& value);

signals:
    // Emitted after the field signal; the field signals carry no value, so receivers read the
    // getters.
    void saveRequest();
    void formatChanged();
    void resolutionChanged();
    void backAndForthEnabledChanged();
    void renderingTypeChanged();
    void noFlippingEnabledChanged();
    void autoFramesEnabledChanged();
    void framesChanged();

private:
    // These defaults also hold for a project file that lacks an element or has an unknown key,
    // since the reader leaves such fields untouched.
    VideoFormat m_format{VideoFormat::WEBM};
    VideoResolution m_resolution{VideoResolution::RES_720P};
    ImageRenderingType m_renderingType{ImageRenderingType::SINGLE_IMAGE};
    // True by default; a stored text other than "true" turns it off.
    bool m_backAndForthEnabled{true};
    bool m_noFlippingEnabled{false};
    bool m_autoFramesEnabled{true};
    // Empty by default and kept as text, so anything typed is stored.
    QString m_frames;
};

} // namespace tavrimond
