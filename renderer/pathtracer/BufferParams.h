// Size of the rendered frame, set at every reset.
#pragma once

namespace ccl {

struct BufferParams {
    int width = 0;
    int height = 0;
    int full_width = 0;   // the frame rendered is full_width x full_height
    int full_height = 0;
};

}  // namespace ccl
