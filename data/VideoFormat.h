// What a simulation video is written as; each value carries its file extension.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

class VideoFormat : public Enum<VideoFormat> {
public:
    // The id, name and label go to Enum; only the extension is kept here.
    VideoFormat(int id, const QString& name, const QString& label, const QString& fileExtension)
        : Enum(id, name, label), m_fileExtension(fileExtension) {}

    // The extension with its leading dot.
    QString fileExtension() const { return m_fileExtension; }

    static const VideoFormat MP4;
    static const VideoFormat WEBM;
    static const VideoFormat JPEG_SEQUENCE;
    static const VideoFormat PNG_SEQUENCE;
    static const VideoFormat TIFF_SEQUENCE;

private:
    QString m_fileExtension;
};

// The name strings given to Enum ("MP4_H264", "WEBM_VP8", "JPEG", …) differ from the C++ constant
// names, so anything matching on the name must use these strings.
inline const VideoFormat VideoFormat::MP4{0, "MP4_H264", QObject::tr("MP4 + H.264"), ".mp4"};
inline const VideoFormat VideoFormat::WEBM{1, "WEBM_VP8", QObject::tr("WebM + VP8"), ".webm"};
// For the three sequence formats, the extension is that of each single frame image, not of a
// container file.
inline const VideoFormat VideoFormat::JPEG_SEQUENCE{2, "JPEG", QObject::tr("JPEG Sequence"), ".jpg"};
inline const VideoFormat VideoFormat::PNG_SEQUENCE{3, "PNG", QObject::tr("PNG Sequence"), ".png"};
inline const VideoFormat VideoFormat::TIFF_SEQUENCE{4, "TIFF", QObject::tr("TIFF Sequence"), ".tif"};

} // namespace tavrimond
