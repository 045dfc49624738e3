// Our own path tracer, offering a Cycles-like surface under the names ccl::...; the rest of the
// renderer reaches it through this header and the scene headers it includes.
// A render session: owns the scene and renders it progressively on its own thread, pass after
// pass of samples over every pixel (tiles spread over the cores), handing frames to its display
// driver.
#pragma once

#include "renderer/pathtracer/BufferParams.h"
#include "renderer/pathtracer/DisplayDriver.h"
#include "renderer/pathtracer/Progress.h"
#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/SceneParams.h"
#include "renderer/pathtracer/SessionParams.h"

#include <cstdint>
#include <memory>

namespace ccl {

class Session {
public:
    Session(const SessionParams& params, const SceneParams& sceneParams);
    // Stops rendering, then deletes the driver and the scene.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session owns the driver; an empty pointer deletes the current one once no frame is
    // being handed to it.
    void set_display_driver(std::unique_ptr<DisplayDriver> driver);

    // Takes the sample count, thread count and frame size, and the camera and scene as they are
    // now (under the scene's lock). A started session abandons its image and starts over.
    void reset(const SessionParams& params, const BufferParams& buffer);
    // Starts rendering the work of the last reset (and of every later one).
    void start();
    // A paused session holds between samples; a reset while paused waits for the resume.
    void set_pause(bool pause);
    // Lets the driver show the latest frame, on the calling thread.
    void draw();
    // Blocks until the session has no rendering left: all samples done, or cancelled.
    void wait();
    // Stops rendering (also a paused or waiting render) and returns once it has stopped; the
    // session renders again after the next start. Callable from any thread. quick is accepted
    // for callers that state it; stopping is always prompt.
    void cancel(bool quick = false);

    // Renders begun since the session was made: a reset of a started session, or a start with
    // the work of a reset waiting, counts one. Counted when asked for, not when the render
    // thread gets to it, so right after a reset a caller can tell whether it started a render.
    std::uint64_t renders_started() const;
    // True while the render thread works on a render and is not held by a pause.
    bool is_rendering() const;

    Scene* scene;
    Progress progress;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ccl
