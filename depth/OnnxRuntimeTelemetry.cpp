// Usage data of the onnxruntime library off, unless the person chose otherwise.
#include "depth/OnnxRuntimeTelemetry.h"

#include <cstdlib>
#include <mutex>

namespace tavrimond {

bool disableOnnxRuntimeTelemetry() {
    static std::once_flag once;
    static bool turnedOff = false;
    std::call_once(once, [] {
        // The variable alone stops every file; the events switch on the environment does not.
        turnedOff = std::getenv("ORT_DISABLE_TELEMETRY") == nullptr;
        if (turnedOff)
            ::setenv("ORT_DISABLE_TELEMETRY", "1", 0);
    });
    return turnedOff;
}

} // namespace tavrimond
