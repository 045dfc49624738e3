// Threads started as far as the system allows, joined before returning.
#include "interlacer/ParallelWork.h"

#include <thread>
#include <vector>

namespace tavrimond {

namespace ParallelWork {

unsigned int run(unsigned int threads, const std::function<void()>& work) {
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads > 1 ? threads - 1 : 0);
        for (unsigned int t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (...) {
        // Fewer threads: the calling one does what they leave.
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return unsigned(helpers.size()) + 1;
}

} // namespace ParallelWork

} // namespace tavrimond
