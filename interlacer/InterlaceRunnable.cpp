// Row-by-row accumulation of one view into the canvas.
#include "interlacer/InterlaceRunnable.h"

#include "interlacer/PixelCacheView.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace tavrimond {

// Runs one share of a pass on a pool thread. run guards accumulate, which claims blocks of rows
// from the shared counter. For each row it reads every view's row at the nearest resampled height,
// adds the weighted columns into the canvas row through its own cache view, and syncs that row.
// The first failure of any runnable is kept in the pass and makes the others stop at their next
// block, while an interruption seen between blocks only sets the pass's flag. In fail, the
// exchange lets only the first caller write the error, under the mutex.
void InterlaceRunnable::Pass::fail(const QString& message) {
    std::lock_guard lock(errorMutex);
    if (!failed.exchange(true))
        error = message;
}

// Only a reference to the pass is held, so the pass must outlive the runnable. Auto-delete lets a
// QThreadPool free the runnable once run returns.
InterlaceRunnable::InterlaceRunnable(Pass& pass) : pass(pass) {
    setAutoDelete(true);
}

void InterlaceRunnable::run() {
    // Nothing may escape into the pool's thread.
    try {
        accumulate();
    } catch (const std::exception& e) {
        pass.fail(QString::fromUtf8(e.what()));
    } catch (...) {
        pass.fail(QObject::tr("unexpected error while interlacing"));
    }
}

// Returns false after recording a failure in the pass. Returns true when the rows run out, when
// another runnable has failed, or when an interruption was seen.
bool InterlaceRunnable::accumulate() {
    const double* channel = Image::channelTable();
    const std::size_t viewCount = pass.views.size();

    PixelCacheView target(*pass.canvas);
    // Each view's own cache view and its row of the moment; views that store no pixels are
    // read pixel by pixel instead.
    std::vector<std::unique_ptr<PixelCacheView>> sources(viewCount);
    std::vector<const MagickLib::PixelPacket*> rows(viewCount, nullptr);
    std::vector<unsigned int> sourceRows(viewCount, 0);
    // Only views that store pixels get a cache view; for the others rows[k] stays null and the
    // column callback falls back to getColor.
    for (std::size_t k = 0; k < viewCount; ++k)
        if (pass.views[k].view->storesPixels())
            sources[k] = std::make_unique<PixelCacheView>(*pass.views[k].view);

    const InterlaceRunnable::Column* const begin = pass.columns.data();
    const InterlaceRunnable::Column* const end = begin + pass.columns.size();

    while (!pass.failed.load(std::memory_order_relaxed)) {
        if (pass.controller != nullptr && pass.controller->isInterrupted()) {
            pass.interrupted = true;
            break;
        }
        // fetch_add hands each runnable a distinct block. The counter may overrun height, which
        // the check below reads as the end of the pass.
        const unsigned int first = pass.nextRow.fetch_add(pass.rowsPerBlock);
        if (first >= pass.height)
            break;
        // The last block is cut at height; e.g. height 100 and rowsPerBlock 64 give rows 64 to 99.
        const unsigned int last = std::min(pass.height, first + pass.rowsPerBlock);
        for (unsigned int r = first; r < last; ++r) {
            const unsigned int canvasRow = pass.y + r;
            for (std::size_t k = 0; k < viewCount; ++k) {
                const Source& s = pass.views[k];
                // Nearest-neighbour row with both ends aligned; e.g. rowScale 0.5 and window row 3
                // give 1.5, rounded to view row 2 and clamped to height − 1.
                const double exact = (canvasRow - pass.windowY) * s.rowScale;
                sourceRows[k] = std::min(static_cast<unsigned int>(std::round(exact)), s.view->getHeight() - 1);
                if (sources[k]) {
                    rows[k] = sources[k]->read(0, sourceRows[k], s.view->getWidth(), 1);
                    if (rows[k] == nullptr) {
                        pass.fail(sources[k]->error());
                        return false;
                    }
                }
            }

            MagickLib::PixelPacket* out = target.edit(pass.x, canvasRow, pass.width, 1);
            if (out == nullptr) {
                pass.fail(target.error());
                return false;
            }
            // The first pass over the window starts from black, so its sum is not added onto old
            // canvas content.
            if (pass.clear) {
                for (unsigned int i = 0; i < pass.width; ++i) {
                    out[i].red = 0;
                    out[i].green = 0;
                    out[i].blue = 0;
                }
            }
            // Each pixel takes its views in one go, in their order, with the rounding of one
            // view at a time.
            accumulate(begin, end, out, [&](const Column& c, double& red, double& green, double& blue) {
                if (const MagickLib::PixelPacket* in = rows[c.view]) {
                    const MagickLib::PixelPacket& v = in[c.source];
                    red += c.weight * channel[v.red];
                    green += c.weight * channel[v.green];
                    blue += c.weight * channel[v.blue];
                } else {
                    const Color v = pass.views[c.view].view->getColor(c.source, sourceRows[c.view]);
                    red += c.weight * v.r;
                    green += c.weight * v.g;
                    blue += c.weight * v.b;
                }
            });
            // Each row is written back before the next is edited; a failed sync ends this runnable
            // with the cache's error.
            if (!target.sync()) {
                pass.fail(target.error());
                return false;
            }
        }
    }
    return true;
}

} // namespace tavrimond
