// The rows of the interlaced print, made one at a time from the rows of the views: black, then in
// every window the weighted view columns added view after view exactly as the interlacer adds
// them to its canvas, then the registration marks over the margins. So the job never holds the
// canvas whole: a row is made, stretched and written while it is in the cache.
#pragma once

#include "common/geometry/Window.h"
#include "interlacer/InterlaceRunnable.h"
#include "interlacer/ViewBand.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tavrimond {

class PrintRowComposer {
public:
    // A pixel of the print: 16-bit quanta, as on the interlacer's canvas.
    struct Pixel {
        std::uint16_t red = 0;
        std::uint16_t green = 0;
        std::uint16_t blue = 0;
    };

    // A view's size as the print reads it (turned for horizontal lenticules).
    struct ViewSize {
        unsigned int width = 0;
        unsigned int height = 0;
    };

    PrintRowComposer(unsigned int width, unsigned int height, std::vector<ViewSize> views);

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    std::size_t viewCount() const { return views.size(); }

    // A window of the print with the weights its interlacer gives the views (view-major: view v's
    // weight of window column j at v x window width + j). Windows do not overlap.
    void addWindow(const Window<unsigned int>& window, const std::vector<double>& weights);

    // The registration strip (one pixel per column), laid over every margin pixel: the rows of
    // the top and bottom margins, and `marginX` columns on either side of the others.
    void setMarks(std::vector<Pixel> strip, unsigned int marginX, unsigned int marginY);

    // The runs of rows of view `view` that print rows `first` to `last` read, in order, without
    // overlaps.
    std::vector<ViewBand::Run> rowsRead(unsigned int first, unsigned int last, std::size_t view) const;

    // The rows of windows that print rows `first` to `last` cross, as the first and last of
    // them counted from the top; -1 and -1 when they cross none (margins only).
    std::pair<int, int> windowRowsCrossed(unsigned int first, unsigned int last) const;

    // Print row `row` into `out` (width() pixels) from the views' bands; false when a band does
    // not hold a row the print row reads.
    bool compose(unsigned int row, const std::vector<ViewBand>& bands, Pixel* out) const;

private:
    // Windows sharing their rows: one list of weighted columns across the print.
    struct WindowRow {
        unsigned int y = 0;
        unsigned int height = 0;
        std::vector<double> rowScale; // view rows per print row, per view
        std::vector<InterlaceRunnable::Column> columns;
    };

    const WindowRow* windowRowOf(unsigned int row) const;
    unsigned int viewRow(const WindowRow& windows, std::size_t view, unsigned int row) const;

    unsigned int m_width;
    unsigned int m_height;
    std::vector<ViewSize> views;
    std::vector<WindowRow> windowRows;
    std::vector<Pixel> marks;
    unsigned int marginX = 0;
    unsigned int marginY = 0;
};

} // namespace tavrimond
