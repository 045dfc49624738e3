// Strip-parallel PNG encoding: adaptive row filters as libpng chooses them, raw deflate per strip
// joined by sync flushes, the zlib checksum combined, one IDAT chunk per strip.
#include "interlacer/PngStripWriter.h"

#include "common/StatusBuilder.h"
#include "interlacer/Image.h"

#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace tavrimond {

namespace {

constexpr unsigned int BYTES_PER_PIXEL = 3;
// Raw bytes a strip aims at: large enough that the strip joins cost nothing in size, small
// enough for many strips per thread.
constexpr std::size_t STRIP_BYTES = std::size_t(4) << 20;

void putBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

void appendBigEndian(QByteArray& bytes, std::uint32_t value) {
    std::uint8_t b[4];
    putBigEndian(b, value);
    bytes.append(reinterpret_cast<const char*>(b), 4);
}

// A whole chunk: length, type, data, CRC of type and data.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes;
    bytes.reserve(12 + data.size());
    appendBigEndian(bytes, std::uint32_t(data.size()));
    bytes.append(type, 4);
    bytes.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    appendBigEndian(bytes, std::uint32_t(crc));
    return bytes;
}

// The two bytes opening a zlib stream of 32 KB window that names the compression level.
void zlibHeader(std::uint8_t out[2], int level) {
    const unsigned int flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    const unsigned int cmf = 0x78;
    unsigned int flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    out[0] = std::uint8_t(cmf);
    out[1] = std::uint8_t(flg);
}

// The Paeth predictor without branches, so that whole rows of it vectorise.
inline int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Weight of a filtered byte in libpng's choice of filter: its distance from zero as a signed value.
inline unsigned int weight(std::uint8_t v) {
    return v < 128 ? v : 256u - v;
}

// Filters one row into `out` (filter byte first), choosing among the five filters the one whose
// bytes weigh least, ties to the simpler filter, as libpng does. `prior` is the row above, null
// for the first. The weights are summed in one sweep; only the chosen filter is written.
void filterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out,
               const std::vector<std::uint8_t>& zeros) {
    const unsigned int b = BYTES_PER_PIXEL;
    const std::uint8_t* up = prior != nullptr ? prior : zeros.data();
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < std::min<std::size_t>(b, n); ++i) {
        sums[0] += weight(row[i]);
        sums[1] += weight(row[i]);
        sums[2] += weight(std::uint8_t(row[i] - up[i]));
        sums[3] += weight(std::uint8_t(row[i] - (up[i] >> 1)));
        sums[4] += weight(std::uint8_t(row[i] - up[i]));
    }
    // Sums of a row of at most 2^31 bytes of weight at most 128 fit 64 bits; 32-bit partial sums
    // over blocks keep the loop vectorisable.
    for (std::size_t start = b; start < n; start += 1u << 20) {
        const std::size_t stop = std::min(n, start + (std::size_t(1) << 20));
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        for (std::size_t i = start; i < stop; ++i) {
            const int x = row[i];
            const int left = row[i - b];
            const int above = up[i];
            const int corner = up[i - b];
            s0 += weight(std::uint8_t(x));
            s1 += weight(std::uint8_t(x - left));
            s2 += weight(std::uint8_t(x - above));
            s3 += weight(std::uint8_t(x - ((left + above) >> 1)));
            s4 += weight(std::uint8_t(x - paeth(left, above, corner)));
        }
        sums[0] += s0;
        sums[1] += s1;
        sums[2] += s2;
        sums[3] += s3;
        sums[4] += s4;
    }
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (sums[f] < sums[best])
            best = f;
    out[0] = std::uint8_t(best);
    std::uint8_t* o = out + 1;
    auto apply = [&](auto predictor) {
        for (std::size_t i = 0; i < std::min<std::size_t>(b, n); ++i)
            o[i] = std::uint8_t(row[i] - predictor(0, up[i], 0));
        for (std::size_t i = b; i < n; ++i)
            o[i] = std::uint8_t(row[i] - predictor(row[i - b], up[i], up[i - b]));
    };
    switch (best) {
    case 0:
        std::memcpy(o, row, n);
        break;
    case 1:
        apply([](int left, int, int) { return left; });
        break;
    case 2:
        apply([](int, int above, int) { return above; });
        break;
    case 3:
        apply([](int left, int above, int) { return (left + above) >> 1; });
        break;
    default:
        apply([](int left, int above, int corner) { return paeth(left, above, corner); });
        break;
    }
}

// One strip's share of the stream.
struct Strip {
    QByteArray chunk;         // a whole IDAT chunk, except for the last strip (see finish)
    uLong crc = 0;            // CRC so far of the chunk's type and data
    uLong adler = 1;          // checksum of the strip's filtered bytes
    std::size_t rawLength = 0;
    bool done = false;
};

} // namespace

PngStripWriter::PngStripWriter(unsigned int width, unsigned int height, RowSource source)
    : m_width(width), m_height(height), m_source(std::move(source)), m_threads(std::max(1, QThread::idealThreadCount())) {}

void PngStripWriter::setThreadCount(int count) {
    m_threads = std::max(1, count);
}

std::uint32_t PngStripWriter::perMetre(double perInch) {
    const double value = std::round(perInch / 0.0254);
    if (!(value > 0))
        return 0;
    return value >= 4294967295.0 ? 4294967295u : std::uint32_t(value);
}

std::expected<std::vector<QByteArray>, QString> PngStripWriter::encode() {
    if (m_width == 0 || m_height == 0)
        return std::unexpected(QObject::tr("the image has no pixels"));
    if (m_width > 0x7fffffffu / BYTES_PER_PIXEL || m_height > 0x7fffffffu)
        return std::unexpected(QObject::tr("the image is too large for PNG"));
    const std::size_t rowBytes = std::size_t(m_width) * BYTES_PER_PIXEL;
    const unsigned int level = unsigned(std::clamp(m_level, 1, 9));

    unsigned int stripHeight = m_stripHeight;
    if (stripHeight == 0) {
        stripHeight = unsigned(std::max<std::size_t>(1, STRIP_BYTES / rowBytes));
        // At least a few strips per thread where the image allows, so that none waits long.
        const unsigned int enough = std::max(1u, m_height / (4u * unsigned(m_threads)));
        stripHeight = std::min(stripHeight, enough);
    }
    stripHeight = std::min(stripHeight, m_height);
    const unsigned int stripCount = (m_height + stripHeight - 1) / stripHeight;

    std::vector<Strip> strips(stripCount);
    std::atomic<unsigned int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    unsigned int finished = 0;
    QString failure;

    auto fail = [&](const QString& reason) {
        std::lock_guard lock(mutex);
        if (failure.isEmpty())
            failure = reason;
        stop = true;
        changed.notify_all();
    };

    auto work = [&] {
        std::vector<std::uint8_t> raw;
        std::vector<std::uint8_t> filtered;
        const std::vector<std::uint8_t> zeros(rowBytes, 0);
        std::vector<std::uint8_t> deflated;
        z_stream z{};
        if (deflateInit2(&z, int(level), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            fail(QObject::tr("cannot start the compression"));
            return;
        }
        while (!stop.load(std::memory_order_relaxed)) {
            const unsigned int k = next.fetch_add(1);
            if (k >= stripCount)
                break;
            const unsigned int first = k * stripHeight;
            const unsigned int count = std::min(stripHeight, m_height - first);
            // The row above the strip, for the filters that look up.
            const unsigned int from = first > 0 ? first - 1 : 0;
            const unsigned int rows = count + (first - from);
            raw.resize(std::size_t(rows) * rowBytes);
            if (auto filled = m_source(from, rows, raw.data()); !filled) {
                fail(filled.error());
                break;
            }
            filtered.resize(std::size_t(count) * (rowBytes + 1));
            for (unsigned int r = 0; r < count; ++r) {
                const std::size_t at = std::size_t(r + first - from) * rowBytes;
                const std::uint8_t* prior = first + r > 0 ? raw.data() + at - rowBytes : nullptr;
                filterRow(raw.data() + at, prior, rowBytes, filtered.data() + std::size_t(r) * (rowBytes + 1), zeros);
            }

            Strip& strip = strips[k];
            strip.rawLength = filtered.size();
            strip.adler = adler32(0L, nullptr, 0);
            // adler32 takes at most 4 GB a call; strips are far smaller, but stay general.
            for (std::size_t at = 0; at < filtered.size();) {
                const std::size_t n = std::min<std::size_t>(filtered.size() - at, 1u << 30);
                strip.adler = adler32(strip.adler, filtered.data() + at, uInt(n));
                at += n;
            }

            const bool last = k + 1 == stripCount;
            deflateReset(&z);
            deflated.resize(8 + deflateBound(&z, uLong(filtered.size())) + 16);
            std::size_t head = 8; // room for the chunk's length and type
            if (k == 0) {
                zlibHeader(deflated.data() + head, int(level));
                head += 2;
            }
            z.next_in = filtered.data();
            z.avail_in = uInt(filtered.size());
            std::size_t produced = head;
            bool compressed = false;
            for (;;) {
                if (deflated.size() - produced < 64)
                    deflated.resize(deflated.size() * 2);
                z.next_out = deflated.data() + produced;
                z.avail_out = uInt(std::min<std::size_t>(deflated.size() - produced, 1u << 30));
                const uInt room = z.avail_out;
                // Every strip but the last ends on a byte boundary with the stream left open.
                const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
                produced += room - z.avail_out;
                if (status == Z_STREAM_ERROR)
                    break;
                if (last ? status == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) {
                    compressed = true;
                    break;
                }
            }
            if (!compressed) {
                fail(QObject::tr("the compression failed"));
                break;
            }
            const std::size_t dataLength = produced - 8;
            putBigEndian(deflated.data(), std::uint32_t(dataLength));
            std::memcpy(deflated.data() + 4, "IDAT", 4);
            strip.crc = crc32(0L, deflated.data() + 4, uInt(4 + dataLength));
            if (!last) {
                putBigEndian(deflated.data() + produced, std::uint32_t(strip.crc));
                produced += 4;
            }
            strip.chunk = QByteArray(reinterpret_cast<const char*>(deflated.data()), qsizetype(produced));

            std::lock_guard lock(mutex);
            strip.done = true;
            ++finished;
            changed.notify_all();
        }
        deflateEnd(&z);
    };

    const unsigned int threadCount = std::min<unsigned int>(unsigned(m_threads), stripCount);
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    try {
        for (unsigned int t = 0; t < threadCount; ++t)
            threads.emplace_back(work);
    } catch (...) {
        fail(QObject::tr("cannot start the encoding threads"));
    }

    // Progress and cancellation from the calling thread, which owns the controller's observers.
    bool interrupted = false;
    {
        int lastPercent = -1;
        std::unique_lock lock(mutex);
        while (finished < stripCount && !stop) {
            changed.wait_for(lock, std::chrono::milliseconds(100));
            if (m_controller && m_controller->isInterrupted()) {
                interrupted = true;
                stop = true;
                break;
            }
            const int percent = int(std::uint64_t(finished) * 100 / stripCount);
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
    }
    for (std::thread& t : threads)
        t.join();
    if (interrupted || (m_controller && m_controller->isInterrupted()))
        return std::unexpected(Image::interruptedMessage());
    if (!failure.isEmpty())
        return std::unexpected(failure);

    // The stream's checksum, combined from the strips', closes the last strip's chunk.
    uLong adler = strips[0].adler;
    for (unsigned int k = 1; k < stripCount; ++k)
        adler = adler32_combine(adler, strips[k].adler, z_off_t(strips[k].rawLength));
    Strip& last = strips.back();
    std::uint8_t tail[8];
    putBigEndian(tail, std::uint32_t(adler));
    const uLong crc = crc32(last.crc, tail, 4);
    putBigEndian(tail + 4, std::uint32_t(crc));
    putBigEndian(reinterpret_cast<std::uint8_t*>(last.chunk.data()), std::uint32_t(last.chunk.size() - 8 + 4));
    last.chunk.append(reinterpret_cast<const char*>(tail), 8);

    std::vector<QByteArray> pieces;
    pieces.reserve(stripCount + 2);
    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    putBigEndian(reinterpret_cast<std::uint8_t*>(header.data()), m_width);
    putBigEndian(reinterpret_cast<std::uint8_t*>(header.data()) + 4, m_height);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters
    header[12] = 0; // not interlaced
    head += chunk("IHDR", header);
    if (m_resolution) {
        QByteArray physical(9, '\0');
        putBigEndian(reinterpret_cast<std::uint8_t*>(physical.data()), m_resolution->x);
        putBigEndian(reinterpret_cast<std::uint8_t*>(physical.data()) + 4, m_resolution->y);
        physical[8] = char(m_resolution->unit);
        head += chunk("pHYs", physical);
    }
    pieces.push_back(std::move(head));
    for (Strip& strip : strips)
        pieces.push_back(std::move(strip.chunk));
    pieces.push_back(chunk("IEND", QByteArray()));
    return pieces;
}

} // namespace tavrimond
