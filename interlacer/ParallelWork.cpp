// Threads started as far as the system allows, joined before returning; their throws caught.
#include "interlacer/ParallelWork.h"

#include <QObject>

#include <exception>
#include <new>
#include <thread>
#include <vector>

namespace tavrimond {

namespace ParallelWork {

namespace {

// In the user's words; the caller's job names what it was doing.
QString reasonOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QObject::tr("Not enough memory.");
    } catch (const std::exception& e) {
        return QObject::tr("Unexpected error: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        return QObject::tr("Unexpected error.");
    }
}

} // namespace

std::expected<unsigned int, QString> run(unsigned int threads, const std::function<void()>& work,
                                         std::atomic<bool>* stop) {
    // The first throw is kept; it is read only once every thread has been joined.
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    // Nothing may leave a thread's body: an exception leaving a thread, or one that unwinds this
    // function past a joinable thread, would end the program.
    const auto body = [&]() noexcept {
        try {
            work();
        } catch (...) {
            if (!failed.exchange(true))
                first = std::current_exception();
            if (stop != nullptr)
                *stop = true;
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads > 1 ? threads - 1 : 0);
        for (unsigned int t = 1; t < threads; ++t)
            helpers.emplace_back(body);
    } catch (...) {
        // Fewer threads: the calling one does what they leave.
    }
    body();
    for (std::thread& helper : helpers)
        helper.join();
    if (failed)
        return std::unexpected(reasonOf(first));
    return unsigned(helpers.size()) + 1;
}

} // namespace ParallelWork

} // namespace tavrimond
