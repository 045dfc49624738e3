// Band-parallel box stretch of rows through GraphicsMagick cache views.
#include "interlacer/RowStretcher.h"

#include "interlacer/Image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrimond {

namespace {

QString reason(const MagickLib::ExceptionInfo& e, const char* fallback) {
    return e.reason != nullptr ? QString::fromUtf8(e.reason) : QString::fromUtf8(fallback);
}

} // namespace

std::expected<MagickLib::Image*, QString> RowStretcher::stretch(const MagickLib::Image* source, unsigned int height,
                                                                 const StatusController* controller, int threads) {
    if (source == nullptr || source->columns == 0 || source->rows == 0 || height == 0)
        return std::unexpected(QObject::tr("no pixels to stretch"));
    const unsigned long width = source->columns;
    const unsigned long sourceHeight = source->rows;
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    // Of another size, the clone takes the attributes without the pixels.
    MagickLib::Image* target =
        MagickLib::CloneImage(const_cast<MagickLib::Image*>(source), width, height, MagickTrue, &exception);
    if (target == nullptr) {
        const QString why = reason(exception, "cannot allocate the stretched image");
        MagickLib::DestroyExceptionInfo(&exception);
        return std::unexpected(why);
    }
    target->storage_class = MagickLib::DirectClass;
    // The cache is opened on this thread, before the others write through views of it.
    const bool opened = MagickLib::SetImagePixelsEx(target, 0, 0, width, 1, &exception) != nullptr &&
                        MagickLib::SyncImagePixelsEx(target, &exception) == MagickPass;
    if (!opened) {
        const QString why = reason(exception, "cannot allocate the stretched image");
        MagickLib::DestroyExceptionInfo(&exception);
        MagickLib::DestroyImage(target);
        return std::unexpected(why);
    }
    MagickLib::DestroyExceptionInfo(&exception);

    // Output rows per source row: output row i covers [i, i + 1), source row r covers
    // [r f, (r + 1) f).
    const double f = double(height) / double(sourceHeight);
    const unsigned long band = 16;
    std::atomic<unsigned long> next{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> interrupted{false};
    std::mutex mutex;
    QString failure;
    auto fail = [&](const QString& why) {
        std::lock_guard lock(mutex);
        if (failure.isEmpty())
            failure = why;
        stop = true;
    };

    auto work = [&] {
        MagickLib::ViewInfo* in = MagickLib::OpenCacheView(const_cast<MagickLib::Image*>(source));
        MagickLib::ViewInfo* out = MagickLib::OpenCacheView(target);
        MagickLib::ExceptionInfo e;
        MagickLib::GetExceptionInfo(&e);
        std::vector<const MagickLib::PixelPacket*> rows;
        std::vector<double> shares;
        if (in == nullptr || out == nullptr)
            fail(QObject::tr("cannot open a view of the pixel cache"));
        while (!stop) {
            if (controller != nullptr && controller->isInterrupted()) {
                interrupted = true;
                stop = true;
                break;
            }
            const unsigned long first = next.fetch_add(band);
            if (first >= height)
                break;
            const unsigned long count = std::min<unsigned long>(band, height - first);
            MagickLib::PixelPacket* o = MagickLib::SetCacheViewPixels(out, 0, long(first), width, count, &e);
            if (o == nullptr) {
                fail(reason(e, "cannot store pixels"));
                break;
            }
            for (unsigned long i = first; i < first + count; ++i) {
                const auto r0 = std::min<unsigned long>(sourceHeight - 1, static_cast<unsigned long>(std::floor(i / f)));
                const auto r1 = std::min<unsigned long>(sourceHeight - 1,
                                                        static_cast<unsigned long>(std::ceil((i + 1) / f)));
                const MagickLib::PixelPacket* s = MagickLib::AcquireCacheViewPixels(in, 0, long(r0), width, r1 - r0 + 1, &e);
                if (s == nullptr) {
                    fail(reason(e, "cannot read pixels"));
                    break;
                }
                // The source rows under output row i with their shares: two at most when
                // stretching, more when shrinking.
                rows.clear();
                shares.clear();
                for (unsigned long r = r0; r <= r1; ++r) {
                    const double overlap = std::min<double>(i + 1, (r + 1) * f) - std::max<double>(i, r * f);
                    if (overlap <= 0)
                        continue;
                    rows.push_back(s + (r - r0) * width);
                    shares.push_back(overlap);
                }
                MagickLib::PixelPacket* p = o + (i - first) * width;
                auto quantum = [](double v) {
                    return static_cast<MagickLib::Quantum>(std::clamp(v + 0.5, 0.0, 65535.0));
                };
                const std::size_t k = rows.size();
                if (k == 2) {
                    const MagickLib::PixelPacket* a = rows[0];
                    const MagickLib::PixelPacket* b = rows[1];
                    const double wa = shares[0];
                    const double wb = shares[1];
                    for (unsigned long x = 0; x < width; ++x) {
                        p[x].red = quantum(wa * a[x].red + wb * b[x].red);
                        p[x].green = quantum(wa * a[x].green + wb * b[x].green);
                        p[x].blue = quantum(wa * a[x].blue + wb * b[x].blue);
                        p[x].opacity = OpaqueOpacity;
                    }
                } else {
                    for (unsigned long x = 0; x < width; ++x) {
                        double red = 0, green = 0, blue = 0;
                        for (std::size_t j = 0; j < k; ++j) {
                            const MagickLib::PixelPacket& v = rows[j][x];
                            red += shares[j] * v.red;
                            green += shares[j] * v.green;
                            blue += shares[j] * v.blue;
                        }
                        p[x].red = quantum(red);
                        p[x].green = quantum(green);
                        p[x].blue = quantum(blue);
                        p[x].opacity = OpaqueOpacity;
                    }
                }
            }
            if (stop)
                break;
            if (MagickLib::SyncCacheViewPixels(out, &e) != MagickPass) {
                fail(reason(e, "cannot store pixels"));
                break;
            }
        }
        MagickLib::DestroyExceptionInfo(&e);
        if (out != nullptr)
            MagickLib::CloseCacheView(out);
        if (in != nullptr)
            MagickLib::CloseCacheView(in);
    };

    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (...) {
        // Fewer threads: this one does what they leave.
    }
    work();
    for (std::thread& t : pool)
        t.join();
    if (interrupted || !failure.isEmpty()) {
        MagickLib::DestroyImage(target);
        if (interrupted)
            return std::unexpected(Image::interruptedMessage());
        return std::unexpected(failure);
    }
    return target;
}

} // namespace tavrimond
