// Display driver of the live view: keeps two frame slots swapped under a lock, converts the newest
// frame into an RGB32 image on the GUI thread (rows in parallel) and hands it to the display.
#pragma once

#include "renderer/pathtracer/DisplayDriver.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tavrimond {

class QtDisplay;

class QtDriver : public ccl::DisplayDriver {
public:
    struct Slot {
        std::vector<ccl::half4> pixels;  // rows of size.x pixels, bottom row first
        ccl::int2 size;
    };

    static const std::array<std::uint8_t, 4096> srgb_lut;

    explicit QtDriver(QtDisplay* display);

    void next_tile_begin() override;
    bool update_begin(const Params& params, int textureWidth, int textureHeight) override;
    void update_end() override;
    ccl::half4* map_texture_buffer() override;
    void unmap_texture_buffer() override;
    void zero() override;
    void draw(const Params& params) override;

private:
    void requestRepaint();

    QtDisplay* m_display;
    Slot m_slots[2];
    std::mutex m_mutex;
    int m_back = 0;
    int m_front = 1;
    bool m_newFrame = false;
    std::vector<int> m_rows;
    QImage m_image;
};

} // namespace tavrimond
