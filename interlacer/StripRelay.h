// Strips of a PNG done by worker threads in any order and handed on in order by the calling
// thread, which also reports the progress ("Saving image") and watches for cancellation. The
// workers share the relay's lock and condition for their own scheduling.
#pragma once

#include "common/StatusController.h"
#include "interlacer/PngStripEncoder.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <exception>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrimond {

class StripRelay {
public:
    using Sink = std::function<std::expected<void, QString>(const QByteArray& bytes)>;

    // A worker's strip `index`, done.
    void done(unsigned int index, PngStripEncoder::Strip&& strip);
    // Ends the work with its first reason.
    void fail(const QString& reason);
    // Ends the work with the reason of an exception caught on a worker thread. Never throws: a
    // reason that cannot be made for want of memory is left to handOn to word.
    void fail(const std::exception_ptr& error) noexcept;
    // Tells every worker to return, whatever the hand-on came to.
    void stopWorkers();

    // On the calling thread: the strips from `written` on, handed to the sink through the stream
    // as they are done, until `count` are written, a strip fails, or the controller or
    // `alsoWatched` is interrupted (seen before every strip, and every 100 ms while waiting);
    // `percent(written)` is the progress after `written` strips. Then every worker is told to
    // stop. Image::interruptedMessage() when interrupted, else the first failure.
    std::expected<void, QString> handOn(unsigned int count, PngStream& stream, const Sink& sink,
                                        StatusController* controller,
                                        const std::function<int(unsigned int)>& percent,
                                        const StatusController* alsoWatched = nullptr);

    // The threads that work for one hand-on. Whichever way their owner's scope is left, an
    // exception included, they are told to stop and joined: a thread left joinable would end the
    // program. What a thread's body throws fails the relay with its reason.
    class Workers {
    public:
        explicit Workers(StripRelay& relay) : relay(relay) {}
        ~Workers() { join(); }
        Workers(const Workers&) = delete;
        Workers& operator=(const Workers&) = delete;

        // Starts up to `count` threads running body(index), fewer when the system gives no more;
        // how many started.
        std::size_t start(unsigned int count, const std::function<void(unsigned int index)>& body);
        void join();

    private:
        StripRelay& relay;
        std::vector<std::thread> threads;
    };

    // Guarded by the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    unsigned int written = 0; // strips handed on
    bool stop = false;        // a failure, an interruption, or the end: workers return

private:
    std::map<unsigned int, PngStripEncoder::Strip> waiting;
    QString failure;
    bool outOfMemory = false;
};

} // namespace tavrimond
