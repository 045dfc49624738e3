// Display driver of offscreen rendering: keeps the newest frame and converts it, on the caller's
// thread, into an 8-bit sRGB RGB888 image.
#pragma once

#include "renderer/pathtracer/DisplayDriver.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tavrimond {

class FileImageDriver : public ccl::DisplayDriver {
public:
    struct Slot {
        std::vector<ccl::half4> pixels;  // rows of size.x pixels, bottom row first
        ccl::int2 size;
    };

    // Linear light (0..1 in 4096 steps) to 8-bit sRGB.
    static const std::array<std::uint8_t, 4096> SRGB_LUT;

    void next_tile_begin() override;
    bool update_begin(const Params& params, int textureWidth, int textureHeight) override;
    void update_end() override;
    ccl::half4* map_texture_buffer() override;
    void unmap_texture_buffer() override;
    void zero() override;
    void draw(const Params& params) override;

    QImage getImage() const;

    // Byte of one half channel through SRGB_LUT: below 0 is 0, above 1 the last entry.
    static std::uint8_t toByte(ccl::half channel);
    // Slot rows into image rows, turned upright; nothing when either side is below 1.
    static void convert_buffer_to_qimage(const Slot& slot, QImage& image);

private:
    Slot m_front;
    Slot m_back;
    mutable std::mutex m_mutex;
    bool m_newFrame = false;
    QImage m_image;
};

} // namespace tavrimond
