// Strips handed on in order from the calling thread.
#include "interlacer/StripRelay.h"

#include "common/StatusBuilder.h"
#include "interlacer/Image.h"
#include "interlacer/MemoryBudget.h"

#include <chrono>
#include <new>

namespace tavrimond {

// Each thread holds its own copy of body and its index. The lambda is noexcept, so anything body
// throws is caught there and fails the relay instead of ending the program. When reserve or
// emplace_back throws, the loop stops and the threads already started carry on; the result can be
// 0.
std::size_t StripRelay::Workers::start(unsigned int count, const std::function<void(unsigned int)>& body) {
    try {
        threads.reserve(count);
        for (unsigned int t = 0; t < count; ++t)
            threads.emplace_back([this, body, t]() noexcept {
                try {
                    body(t);
                } catch (...) {
                    relay.fail(std::current_exception());
                }
            });
    } catch (...) {
        // Fewer threads than asked for: those started do the work.
    }
    return threads.size();
}

void StripRelay::Workers::join() {
    // The workers are woken and told to stop before joining, so none is left waiting on the
    // condition while join waits for it.
    relay.stopWorkers();
    for (std::thread& t : threads)
        t.join();
    // Cleared so that a later join, such as the destructor's after an explicit call, joins nothing
    // twice.
    threads.clear();
}

void StripRelay::done(unsigned int index, PngStripEncoder::Strip&& strip) {
    std::lock_guard lock(mutex);
    // Keyed by index, so handOn finds strip `written` whichever worker finished first.
    waiting.emplace(index, std::move(strip));
    changed.notify_all();
}

void StripRelay::fail(const QString& reason) {
    std::lock_guard lock(mutex);
    // Only the first reason is kept; later calls still stop the work.
    if (failure.isEmpty())
        failure = reason;
    stop = true;
    changed.notify_all();
}

void StripRelay::fail(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            // bad_alloc is passed on to the outer handler, and so is any throw while the text is
            // being made. Neither can be worded without memory, so only outOfMemory is set.
            throw;
        } catch (const std::exception& e) {
            fail(QObject::tr("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            fail(QObject::tr("Unexpected error."));
        }
    } catch (...) {
        std::lock_guard lock(mutex);
        outOfMemory = true;
        stop = true;
        changed.notify_all();
    }
}

void StripRelay::stopWorkers() {
    std::lock_guard lock(mutex);
    stop = true;
    changed.notify_all();
}

std::expected<void, QString> StripRelay::handOn(unsigned int count, PngStream& stream, const Sink& sink,
                                                StatusController* controller,
                                                const std::function<int(unsigned int)>& percent,
                                                const StatusController* alsoWatched) {
    const auto isInterrupted = [&] {
        return (controller != nullptr && controller->isInterrupted()) ||
               (alsoWatched != nullptr && alsoWatched->isInterrupted());
    };
    bool interrupted = false;
    int lastPercent = -1;
    std::unique_lock lock(mutex);
    while (written < count && !stop) {
        // The timeout bounds how long an interruption can go unseen while no strip arrives.
        changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return stop || waiting.contains(written); });
        // Seen before every strip: once interrupted, nothing more reaches the sink.
        while (!stop && waiting.contains(written) && !(interrupted = isInterrupted())) {
            auto node = waiting.extract(written);
            // Unlocked while the sink writes, so workers can hand in strips and read `written`
            // meanwhile.
            lock.unlock();
            auto handed = sink(stream.add(std::move(node.mapped())));
            lock.lock();
            if (!handed) {
                if (failure.isEmpty())
                    failure = handed.error();
                stop = true;
                break;
            }
            ++written;
            // Workers share this condition and may be waiting for `written` to move on.
            changed.notify_all();
        }
        // This also covers an inner loop that ended without a strip, when the check there was
        // never reached.
        if (interrupted || (interrupted = isInterrupted()))
            break;
        // The controller's observers live on this thread.
        const int now = percent(written);
        // The status is sent only when the percentage changes. The lock is released first, so
        // workers are not held up while the observers run.
        if (controller != nullptr && now != lastPercent) {
            lastPercent = now;
            lock.unlock();
            controller->setStatus(StatusBuilder::builder()
                                      ->setMessage(QObject::tr("Saving image"))
                                      ->setValue(static_cast<unsigned char>(now))
                                      ->setIndeterminate(false)
                                      ->setInterruptible(true)
                                      ->setState(Status::RUNNING)
                                      ->build());
            lock.lock();
        }
    }
    // Set on every way out, so the workers always return. An interruption outranks a failure, and
    // a failure outranks running out of memory.
    stop = true;
    changed.notify_all();
    if (interrupted)
        return std::unexpected(Image::interruptedMessage());
    if (!failure.isEmpty())
        return std::unexpected(failure);
    if (outOfMemory)
        return std::unexpected(MemoryBudget::outOfMemoryMessage());
    return {};
}

} // namespace tavrimond
