// Band-parallel box stretch of rows through GraphicsMagick cache views.
#include "interlacer/RowStretcher.h"

#include "interlacer/Image.h"
#include "interlacer/ParallelWork.h"
#include "interlacer/WriterFaultHook.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavrimond {

namespace {

// Uses the text GraphicsMagick attached to the exception, or the given fallback text when it has
// none.
QString reason(const MagickLib::ExceptionInfo& e, const char* fallback) {
    return e.reason != nullptr ? QString::fromUtf8(e.reason) : QString::fromUtf8(fallback);
}

// One thread's views of the source and target caches, closed however its work ends, a throw
// included.
struct ThreadViews {
    MagickLib::ViewInfo* in;
    MagickLib::ViewInfo* out;
    MagickLib::ExceptionInfo e;

    // Either view can come back null. The destructor closes only the views that opened, and work
    // checks both before use. The source is only read, through AcquireCacheViewPixels.
    ThreadViews(const MagickLib::Image* source, MagickLib::Image* target)
        : in(MagickLib::OpenCacheView(const_cast<MagickLib::Image*>(source))),
          out(MagickLib::OpenCacheView(target)) {
        MagickLib::GetExceptionInfo(&e);
    }
    ~ThreadViews() {
        MagickLib::DestroyExceptionInfo(&e);
        if (out != nullptr)
            MagickLib::CloseCacheView(out);
        if (in != nullptr)
            MagickLib::CloseCacheView(in);
    }
    // Copies are deleted so that each view is closed exactly once.
    ThreadViews(const ThreadViews&) = delete;
    ThreadViews& operator=(const ThreadViews&) = delete;
};

} // namespace

// Source rows r0 to r1 are the only ones that can touch output row i, both clamped to the last
// source row. Example: height 3 from 2 rows gives f = 1.5. For i = 1, r0 = 0 and r1 = 1, and rows
// [0, 1.5) and [1.5, 3) each cover 0.5 of [1, 2). The shares add up to the covered part of the
// output row, which is 1 when the row is covered in full.
void RowStretcher::cover(unsigned long i, unsigned long height, unsigned long sourceHeight, Cover& out) {
    const double f = double(height) / double(sourceHeight);
    const auto r0 = std::min<unsigned long>(sourceHeight - 1, static_cast<unsigned long>(std::floor(i / f)));
    const auto r1 = std::min<unsigned long>(sourceHeight - 1, static_cast<unsigned long>(std::ceil((i + 1) / f)));
    out.shares.clear();
    out.first = r0;
    for (unsigned long r = r0; r <= r1; ++r) {
        const double overlap = std::min<double>(i + 1, (r + 1) * f) - std::max<double>(i, r * f);
        // The ceiling can pick a row that only touches i + 1. Example: height 4 from 2 rows gives
        // f = 2. For i = 1, row 1 spans [2, 4), so its overlap is 0 and it is skipped.
        if (overlap <= 0) {
            // Only the end rows can fall outside: the cover stays one run of rows.
            if (out.shares.empty())
                out.first = r + 1;
            continue;
        }
        out.shares.push_back(overlap);
    }
}

std::expected<MagickLib::Image*, QString> RowStretcher::stretch(const MagickLib::Image* source, unsigned int height,
                                                                 const StatusController* controller, int threads) {
    // Null or empty input is refused before anything is allocated.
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
    // DirectClass makes the target hold colour values per pixel, which the threads write directly.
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

    // Threads take bands of 16 output rows from the shared counter next, and each band is written
    // through one set and sync of the output view.
    const unsigned long band = 16;
    std::atomic<unsigned long> next{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> interrupted{false};
    std::mutex mutex;
    QString failure;
    // Only the first reason is kept, under the mutex; setting stop makes every thread leave at its
    // next check.
    auto fail = [&](const QString& why) {
        std::lock_guard lock(mutex);
        if (failure.isEmpty())
            failure = why;
        stop = true;
    };

    auto work = [&] {
        ThreadViews views(source, target);
        MagickLib::ViewInfo* const in = views.in;
        MagickLib::ViewInfo* const out = views.out;
        MagickLib::ExceptionInfo& e = views.e;
        std::vector<const MagickLib::PixelPacket*> rows;
        Cover under;
        // If a view did not open, fail sets stop, so this thread skips the loop and ends.
        if (in == nullptr || out == nullptr)
            fail(QObject::tr("cannot open a view of the pixel cache"));
        while (!stop) {
            WriterFaultHook::pass(WriterFaultHook::Point::Stretch);
            if (controller != nullptr && controller->isInterrupted()) {
                interrupted = true;
                stop = true;
                break;
            }
            // fetch_add hands out disjoint bands. For height 40 the bands start at 0, 16 and 32,
            // the last with 8 rows, and any later fetch lands past the height and ends the thread.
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
                cover(i, height, sourceHeight, under);
                MagickLib::PixelPacket* p = o + (i - first) * width;
                // An output row that no source row covers is written as zeros.
                if (under.shares.empty()) {
                    std::memset(static_cast<void*>(p), 0, sizeof(MagickLib::PixelPacket) * width);
                    continue;
                }
                const MagickLib::PixelPacket* s =
                    MagickLib::AcquireCacheViewPixels(in, 0, long(under.first), width, under.shares.size(), &e);
                if (s == nullptr) {
                    fail(reason(e, "cannot read pixels"));
                    break;
                }
                rows.clear();
                for (std::size_t j = 0; j < under.shares.size(); ++j)
                    rows.push_back(s + j * width);
                blend(rows.data(), under.shares.data(), rows.size(), width, p);
                // blend writes only red, green and blue, so opacity is set here.
                for (unsigned long x = 0; x < width; ++x)
                    p[x].opacity = OpaqueOpacity;
            }
            // After a failure or interruption anywhere, this band is not synced; the target is
            // destroyed below in either case.
            if (stop)
                break;
            if (MagickLib::SyncCacheViewPixels(out, &e) != MagickPass) {
                fail(reason(e, "cannot store pixels"));
                break;
            }
        }
    };

    // A throw in the work (an allocation that fails) fails the stretch with its reason.
    if (auto ran = ParallelWork::run(unsigned(std::max(1, threads)), work, &stop); !ran)
        fail(ran.error());
    // The target is destroyed on any failure or interruption, and an interruption is reported in
    // place of any failure reason.
    if (interrupted || !failure.isEmpty()) {
        MagickLib::DestroyImage(target);
        if (interrupted)
            return std::unexpected(Image::interruptedMessage());
        return std::unexpected(failure);
    }
    return target;
}

} // namespace tavrimond
