// Strip-parallel PNG encoding: strips taken in order by the threads, their bytes handed on in
// order by the calling thread, never more than a few strips ahead of the last one handed on.
#include "interlacer/PngStripWriter.h"

#include "interlacer/Image.h"
#include "interlacer/StripRelay.h"

#include <QThread>

#include <algorithm>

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

    StripRelay relay;
    unsigned int next = 0; // the next strip to encode, under the relay's lock

    auto work = [&](unsigned int) {
        PngStripEncoder encoder(m_width, m_level);
        std::vector<std::uint8_t> raw;
        for (;;) {
            unsigned int k = 0;
            {
                std::unique_lock lock(relay.mutex);
                relay.changed.wait(lock, [&] { return relay.stop || next >= stripCount || next < relay.written + ahead; });
                if (relay.stop || next >= stripCount)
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
                relay.fail(filled.error());
                return;
            }
            const std::uint8_t* strip = raw.data() + std::size_t(first - from) * rowBytes;
            auto encoded = encoder.encode(strip, count, first > 0 ? raw.data() : nullptr, k == 0, k + 1 == stripCount);
            if (!encoded) {
                relay.fail(encoded.error());
                return;
            }
            relay.done(k, std::move(*encoded));
        }
    };
    // Whatever a thread throws (a buffer that cannot grow, a source that throws) ends the
    // encoding with its reason.
    StripRelay::Workers threads(relay);
    if (threads.start(threadCount, work) == 0)
        relay.fail(QObject::tr("cannot start the encoding threads"));

    PngStream stream(m_width, m_height, m_resolution);
    if (auto handed = sink(stream.head()); !handed)
        relay.fail(handed.error());
    auto result = relay.handOn(stripCount, stream, sink, m_controller.get(),
                               [stripCount](unsigned int written) { return int(std::uint64_t(written) * 100 / stripCount); });
    threads.join();
    if (m_controller && m_controller->isInterrupted())
        return std::unexpected(Image::interruptedMessage());
    return result;
}

} // namespace tavrimond
