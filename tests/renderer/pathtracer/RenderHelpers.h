// Runs a session to completion on a scene built by the test and returns the linear frame.
#pragma once

#include "TestScenes.h"

#include "renderer/pathtracer/Session.h"

#include <functional>

namespace TestScenes {

// Pixels as RGB float triples in one flat vector, row after row, as the render's display driver
// handed them over.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;  // linear, bottom row first

    float3 at(int x, int y) const {
        // Three floats per pixel: x = 2, y = 1 in a 16-wide frame starts at 3 * (1 * 16 + 2) = 54.
        const float* p = &rgb[3 * (std::size_t(y) * std::size_t(width) + std::size_t(x))];
        return {p[0], p[1], p[2]};
    }
    // Averages the half-open box [x0, x1) × [y0, y1); the box must be non-empty.
    float3 mean(int x0, int y0, int x1, int y1) const {
        float3 sum{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += at(x, y);
        return sum * (1.0f / float((x1 - x0) * (y1 - y0)));
    }
};

inline Frame render(const std::function<void(Scene*)>& build, int width, int height, int samples, int threads = 0) {
    SessionParams params;
    params.samples = samples;
    params.threads = threads;
    params.background = true;
    Session session(params, SceneParams{});
    auto shared = std::make_shared<RecordingDriver::Shared>();
    session.set_display_driver(std::make_unique<RecordingDriver>(shared));
    // The test's scene goes in before the viewplane and reset, so reset picks up the finished
    // scene.
    build(session.scene);
    setViewplane(session.scene, width, height);
    BufferParams buffer{width, height, width, height};
    session.reset(params, buffer);
    session.start();
    session.wait();
    Frame frame;
    // The driver's shared record is written from the render thread, so it is read under its mutex.
    std::lock_guard lock(shared->mutex);
    frame.width = shared->size.x;
    frame.height = shared->size.y;
    // Alpha is dropped; each half channel is widened to float.
    for (const half4& p : shared->frame)
        frame.rgb.insert(frame.rgb.end(), {half_to_float(p.x), half_to_float(p.y), half_to_float(p.z)});
    return frame;
}

}  // namespace TestScenes
