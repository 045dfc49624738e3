// Settings of a render session, taken at construction and at every reset.
#pragma once

#include "renderer/pathtracer/Device.h"

namespace ccl {

struct SessionParams {
    DeviceInfo device;
    bool background = false;  // true: no interactive display; frames are shown when done
    int samples = 1024;
    int threads = 0;          // 0: every core
    // Accepted and ignored: tiles are squares of a fixed size chosen by the tracer, and the first
    // passes are never rendered at a divided resolution (the renderer sizes its previews).
    bool use_auto_tile = false;
    int tile_size = 0;
    bool use_resolution_divider = false;
};

}  // namespace ccl
