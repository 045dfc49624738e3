// Share of pixel samples done in a session, with a callback run on the render thread when it
// changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace ccl {

class Progress {
public:
    // Replaces the callback; once this returns the previous callback is no longer running, so
    // an owner can clear it before tearing down what the callback uses.
    void set_update_callback(std::function<void()> callback);

    // 0 to 1: pixel samples done / pixel samples asked for since the last reset.
    double get_progress() const;
    // Rays cast since the session was made (for throughput figures).
    std::uint64_t get_rays() const { return m_rays.load(); }

    // Used by the session.
    void reset(std::uint64_t totalPixelSamples);
    void add_samples(std::uint64_t pixelSamples);
    void add_rays(std::uint64_t rays) { m_rays += rays; }
    void notify();

private:
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_rays{0};
    std::mutex m_callbackMutex;
    std::function<void()> m_callback;
};

}  // namespace ccl
