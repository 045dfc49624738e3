// Receiver of a session's frames. On the render thread a frame arrives as: update_begin, then
// (when it returned true) map_texture_buffer, the pixels written, unmap_texture_buffer, and
// update_end. next_tile_begin comes once before the first update of every restarted render,
// zero when a reset blanks the display. draw runs on the thread that calls Session::draw.
#pragma once

#include "renderer/pathtracer/Half.h"
#include "renderer/pathtracer/VectorTypes.h"

namespace ccl {

class DisplayDriver {
public:
    struct Params {
        int2 size;         // pixels written
        int2 full_size;    // size of the whole frame (equal to size here)
        int2 full_offset;  // offset of the written part in the frame (0, 0 here)
    };

    virtual ~DisplayDriver() = default;

    virtual void next_tile_begin() = 0;
    virtual bool update_begin(const Params& params, int texture_width, int texture_height) = 0;
    virtual void update_end() = 0;
    // Room for full_size RGBA half pixels in linear light, bottom row first; null skips the frame.
    virtual half4* map_texture_buffer() = 0;
    virtual void unmap_texture_buffer() = 0;
    virtual void zero() = 0;
    virtual void draw(const Params& params) = 0;
};

}  // namespace ccl
