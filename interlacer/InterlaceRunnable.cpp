// Row-by-row accumulation of one view into the canvas.
#include "interlacer/InterlaceRunnable.h"

#include "interlacer/PixelCacheView.h"

#include <algorithm>
#include <cmath>
#include <exception>

void InterlaceRunnable::Pass::fail(const QString& message) {
    std::lock_guard lock(errorMutex);
    if (!failed.exchange(true))
        error = message;
}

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

bool InterlaceRunnable::accumulate() {
    const double* channel = Image::channelTable();
    const Image& view = *pass.view;
    const bool rowsInCache = view.storesPixels();
    const unsigned int viewWidth = view.getWidth();
    const unsigned int viewHeight = view.getHeight();
    const unsigned int lastViewRow = viewHeight - 1;

    PixelCacheView target(*pass.canvas);
    std::unique_ptr<PixelCacheView> source;
    if (rowsInCache)
        source = std::make_unique<PixelCacheView>(view);

    while (!pass.failed.load(std::memory_order_relaxed)) {
        if (pass.controller != nullptr && pass.controller->isInterrupted()) {
            pass.interrupted = true;
            break;
        }
        const unsigned int first = pass.nextRow.fetch_add(pass.rowsPerBlock);
        if (first >= pass.height)
            break;
        const unsigned int last = std::min(pass.height, first + pass.rowsPerBlock);
        for (unsigned int r = first; r < last; ++r) {
            const unsigned int canvasRow = pass.y + r;
            const double exact = (canvasRow - pass.windowY) * pass.rowScale;
            const unsigned int sourceRow = std::min(static_cast<unsigned int>(std::round(exact)), lastViewRow);

            MagickLib::PixelPacket* out = target.edit(pass.x, canvasRow, pass.width, 1);
            if (out == nullptr) {
                pass.fail(target.error());
                return false;
            }
            if (pass.clear) {
                for (unsigned int i = 0; i < pass.width; ++i) {
                    out[i].red = 0;
                    out[i].green = 0;
                    out[i].blue = 0;
                }
            }
            if (rowsInCache) {
                const MagickLib::PixelPacket* in = source->read(0, sourceRow, viewWidth, 1);
                if (in == nullptr) {
                    pass.fail(source->error());
                    return false;
                }
                for (const Column& c : pass.columns) {
                    MagickLib::PixelPacket& p = out[c.offset];
                    const MagickLib::PixelPacket& v = in[c.source];
                    p.red = Image::toQuantum(channel[p.red] + c.weight * channel[v.red]);
                    p.green = Image::toQuantum(channel[p.green] + c.weight * channel[v.green]);
                    p.blue = Image::toQuantum(channel[p.blue] + c.weight * channel[v.blue]);
                }
            } else {
                for (const Column& c : pass.columns) {
                    MagickLib::PixelPacket& p = out[c.offset];
                    const Color v = view.getColor(c.source, sourceRow);
                    p.red = Image::toQuantum(channel[p.red] + c.weight * v.r);
                    p.green = Image::toQuantum(channel[p.green] + c.weight * v.g);
                    p.blue = Image::toQuantum(channel[p.blue] + c.weight * v.b);
                }
            }
            if (!target.sync()) {
                pass.fail(target.error());
                return false;
            }
        }
    }
    return true;
}
