// Frame size of a simulation video; each value carries its width and height in pixels.
#pragma once

#include "data/Enum.h"

#include <cstdint>

namespace tavrimond {

class VideoResolution : public Enum<VideoResolution> {
public:
    VideoResolution(int id, const QString& name, const QString& label, std::uint16_t width,
                    std::uint16_t height)
        : Enum(id, name, label), m_width(width), m_height(height) {}

    std::uint16_t getWidth() const { return m_width; }
    std::uint16_t getHeight() const { return m_height; }

    static const VideoResolution RES_2160P;
    static const VideoResolution RES_1440P;
    static const VideoResolution RES_1080P;
    static const VideoResolution RES_720P;
    static const VideoResolution RES_360P;

private:
    std::uint16_t m_width;
    std::uint16_t m_height;
};

// Id 4 is unused: 360p keeps id 5 so that stored ids stay stable.
inline const VideoResolution VideoResolution::RES_2160P{0, "2160p", "3840 x 2160 - 4K UHD", 3840, 2160};
inline const VideoResolution VideoResolution::RES_1440P{1, "1440p", "2560 x 1440 - WQHD", 2560, 1440};
inline const VideoResolution VideoResolution::RES_1080P{2, "1080p", "1920 x 1080 - FHD", 1920, 1080};
inline const VideoResolution VideoResolution::RES_720P{3, "720p", "1280 x 720 - HD", 1280, 720};
inline const VideoResolution VideoResolution::RES_360P{5, "360p", "640 x 360 - nHD", 640, 360};

} // namespace tavrimond
