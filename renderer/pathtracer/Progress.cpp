// Progress counting and its callback.
#include "renderer/pathtracer/Progress.h"

#include <algorithm>

namespace ccl {

// Taking m_callbackMutex makes the swap wait for any notify that is running the old callback.
void Progress::set_update_callback(std::function<void()> callback) {
    std::lock_guard lock(m_callbackMutex);
    m_callback = std::move(callback);
}

// Before any reset, or with a zero total, this reports 0. Counts past the total clamp, for example
// 150 done of 100 gives 1.0.
double Progress::get_progress() const {
    const std::uint64_t total = m_total.load();
    if (total == 0)
        return 0.0;
    return std::min(1.0, double(m_done.load()) / double(total));
}

void Progress::reset(std::uint64_t totalPixelSamples) {
    m_done = 0;
    m_total = totalPixelSamples;
}

void Progress::add_samples(std::uint64_t pixelSamples) { m_done += pixelSamples; }

// The callback runs under the lock, so it must not call set_update_callback or notify, or the
// non-recursive mutex deadlocks.
void Progress::notify() {
    std::lock_guard lock(m_callbackMutex);
    if (m_callback)
        m_callback();
}

}  // namespace ccl
