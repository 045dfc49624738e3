// Strip-parallel PNG encoding: strips taken in order by the threads, their bytes handed on in
// order by the calling thread, never more than a few strips ahead of the last one handed on.
#include "interlacer/PngStripWriter.h"

#include "common/StatusBuilder.h"
#include "interlacer/Image.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace tavrimond {

namespace {

constexpr unsigned int BYTES_PER_PIXEL = 3;
// Raw bytes a strip aims at: large enough that the strip joins cost nothing in size, small
// enough for many strips per thread.
constexpr std::size_t STRIP_BYTES = std::size_t(4) << 20;

} // namespace

PngStripWriter::PngStripWriter(unsigned int width, unsigned int height, RowSource source)
    : m_width(width), m_height(height), m_source(std::move(source)), m_threads(std::max(1, QThread::idealThreadCount())) {}

void PngStripWriter::setThreadCount(int count) {
    m_threads = std::max(1, count);
}

std::expected<std::vector<QByteArray>, QString> PngStripWriter::encode() {
    std::vector<QByteArray> pieces;
    auto done = encode([&pieces](const QByteArray& bytes) -> std::expected<void, QString> {
        pieces.push_back(bytes);
        return {};
    });
    if (!done)
        return std::unexpected(done.error());
    return pieces;
}

std::expected<void, QString> PngStripWriter::encode(const Sink& sink) {
    if (m_width == 0 || m_height == 0)
        return std::unexpected(QObject::tr("the image has no pixels"));
    if (m_width > 0x7fffffffu / BYTES_PER_PIXEL || m_height > 0x7fffffffu)
        return std::unexpected(QObject::tr("the image is too large for PNG"));
    const std::size_t rowBytes = std::size_t(m_width) * BYTES_PER_PIXEL;

    unsigned int stripHeight = m_stripHeight;
    if (stripHeight == 0) {
        stripHeight = unsigned(std::max<std::size_t>(1, STRIP_BYTES / rowBytes));
        // At least a few strips per thread where the image allows, so that none waits long.
        const unsigned int enough = std::max(1u, m_height / (4u * unsigned(m_threads)));
        stripHeight = std::min(stripHeight, enough);
    }
    stripHeight = std::min(stripHeight, m_height);
    const unsigned int stripCount = (m_height + stripHeight - 1) / stripHeight;
    const unsigned int threadCount = std::min<unsigned int>(unsigned(m_threads), stripCount);
    // Strips done but not yet handed on wait in memory: a few per thread at most.
    const unsigned int ahead = 4 * threadCount;

    std::mutex mutex;
    std::condition_variable changed;
    unsigned int next = 0;    // the next strip to encode
    unsigned int written = 0; // strips handed on
    std::map<unsigned int, PngStripEncoder::Strip> done;
    bool stop = false;
    QString failure;

    auto fail = [&](const QString& reason) {
        std::lock_guard lock(mutex);
        if (failure.isEmpty())
            failure = reason;
        stop = true;
        changed.notify_all();
    };

    auto work = [&] {
        PngStripEncoder encoder(m_width, m_level);
        std::vector<std::uint8_t> raw;
        for (;;) {
            unsigned int k = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= stripCount || next < written + ahead; });
                if (stop || next >= stripCount)
                    return;
                k = next++;
            }
            const unsigned int first = k * stripHeight;
            const unsigned int count = std::min(stripHeight, m_height - first);
            // The row above the strip, for the filters that look up.
            const unsigned int from = first > 0 ? first - 1 : 0;
            const unsigned int rows = count + (first - from);
            raw.resize(std::size_t(rows) * rowBytes);
            if (auto filled = m_source(from, rows, raw.data()); !filled) {
                fail(filled.error());
                return;
            }
            const std::uint8_t* strip = raw.data() + std::size_t(first - from) * rowBytes;
            auto encoded = encoder.encode(strip, count, first > 0 ? raw.data() : nullptr, k == 0, k + 1 == stripCount);
            if (!encoded) {
                fail(encoded.error());
                return;
            }
            std::lock_guard lock(mutex);
            done.emplace(k, std::move(*encoded));
            changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    try {
        for (unsigned int t = 0; t < threadCount; ++t)
            threads.emplace_back(work);
    } catch (...) {
        if (threads.empty())
            fail(QObject::tr("cannot start the encoding threads"));
    }

    // The bytes in order, progress and cancellation from the calling thread, which owns the
    // controller's observers.
    PngStream stream(m_width, m_height, m_resolution);
    bool interrupted = false;
    std::expected<void, QString> handed = sink(stream.head());
    if (!handed)
        fail(handed.error());
    int lastPercent = -1;
    std::unique_lock lock(mutex);
    while (written < stripCount && !stop) {
        changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return stop || done.contains(written); });
        while (!stop && done.contains(written)) {
            auto node = done.extract(written);
            lock.unlock();
            handed = sink(stream.add(std::move(node.mapped())));
            lock.lock();
            if (!handed) {
                if (failure.isEmpty())
                    failure = handed.error();
                stop = true;
                break;
            }
            ++written;
            changed.notify_all();
        }
        if (m_controller && m_controller->isInterrupted()) {
            interrupted = true;
            stop = true;
            break;
        }
        const int percent = int(std::uint64_t(written) * 100 / stripCount);
        if (m_controller && percent != lastPercent) {
            lastPercent = percent;
            lock.unlock();
            m_controller->setStatus(StatusBuilder::builder()
                                        ->setMessage(QObject::tr("Saving image"))
                                        ->setValue(static_cast<unsigned char>(percent))
                                        ->setIndeterminate(false)
                                        ->setInterruptible(true)
                                        ->setState(Status::RUNNING)
                                        ->build());
            lock.lock();
        }
    }
    changed.notify_all();
    lock.unlock();
    for (std::thread& t : threads)
        t.join();
    if (interrupted || (m_controller && m_controller->isInterrupted()))
        return std::unexpected(Image::interruptedMessage());
    if (!failure.isEmpty())
        return std::unexpected(failure);
    return {};
}

} // namespace tavrimond
