// Rectangle of the camera's view plane (screen window), the shorter side spanning -1..1.
#pragma once

namespace ccl {

struct BoundBox2D {
    float left = -1.0f;
    float right = 1.0f;
    float bottom = -1.0f;
    float top = 1.0f;
};

}  // namespace ccl
