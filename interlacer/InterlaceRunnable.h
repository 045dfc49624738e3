// Accumulates one or several views into rows of the canvas in one pass over them: each pixel of
// a weighted column becomes its colour plus weight x the view's colour, view after view in their
// order, resampled to the window by nearest neighbour. Several runnables share one pass and take
// blocks of rows from it until none is left.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Canvas.h"

#include <QRunnable>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace tavrimond {

class InterlaceRunnable : public QRunnable {
public:
    // A window column whose weight for a view is worth reading the view.
    struct Column {
        unsigned int offset; // from the left edge of the written region
        unsigned int source; // view column
        double weight;
        unsigned int view = 0; // among the pass's views
    };

    // One view of a pass.
    struct Source {
        const Image* view = nullptr;
        double rowScale = 0.0; // view rows per window row
    };

    // What the runnables of one pass share; read only but for the row counter and the error.
    struct Pass {
        Canvas* canvas = nullptr;
        // The views in their order, and every weighted column of every view, ordered by offset
        // and, for one offset, by view: the order in which a pixel takes its views in.
        std::vector<Source> views;
        std::vector<Column> columns;
        // The canvas region written: the window clipped to the canvas.
        unsigned int x = 0;
        unsigned int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int windowY = 0;
        // Rows start from black: the first view of a window.
        bool clear = false;
        unsigned int rowsPerBlock = 1;
        // Looked at between blocks of rows, so that a cancelled pass stops early.
        const StatusController* controller = nullptr;
        std::atomic<bool> interrupted{false};

        std::atomic<unsigned int> nextRow{0};
        std::atomic<bool> failed{false};
        std::mutex errorMutex;
        QString error;

        void fail(const QString& message);
    };

    explicit InterlaceRunnable(Pass& pass);
    void run() override;

    // Adds the views of the columns [begin, end), ordered by offset and, for one offset, by view,
    // into the row `out`: each pixel becomes its colour plus weight x the view's colour, view after
    // view, with the rounding of one view at a time. `colourOf(column, red, green, blue)` adds
    // the weighted channels of the column's view pixel to the three channels given.
    template <class Pixel, class ColourOf>
    static void accumulate(const Column* begin, const Column* end, Pixel* out, ColourOf&& colourOf) {
        const double* channel = Image::channelTable();
        for (const Column* c = begin; c != end;) {
            Pixel& p = out[c->offset];
            const unsigned int offset = c->offset;
            std::uint16_t red = p.red;
            std::uint16_t green = p.green;
            std::uint16_t blue = p.blue;
            do {
                double r = channel[red];
                double g = channel[green];
                double b = channel[blue];
                colourOf(*c, r, g, b);
                red = Image::toQuantum(r);
                green = Image::toQuantum(g);
                blue = Image::toQuantum(b);
                ++c;
            } while (c != end && c->offset == offset);
            p.red = red;
            p.green = green;
            p.blue = blue;
        }
    }

private:
    bool accumulate();

    Pass& pass;
};

} // namespace tavrimond
