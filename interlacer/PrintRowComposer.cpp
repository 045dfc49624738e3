// Window rows, the view rows each print row reads, and one print row composed.
#include "interlacer/PrintRowComposer.h"

#include "interlacer/Image.h"
#include "interlacer/Interlacer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tavrimond {

namespace {

// The channel of an 8-bit sample: its 16-bit quantum (257 times it, as GraphicsMagick widens
// 8-bit files) over 65535, from the same table as every other quantum.
const double* eightBitChannels() {
    // Built once, on the first call; entry v reads the shared table at v × 257, so sample 1 reads
    // entry 257 and sample 255 reads entry 65535, the top quantum.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (unsigned int v = 0; v < t.size(); ++v)
            t[v] = Image::channelTable()[v * 257];
        return t;
    }();
    return table.data();
}

} // namespace

// Starts with no windows and no marks: rowsRead, windowRowsCrossed and compose see only what
// addWindow and setMarks have added before them.
PrintRowComposer::PrintRowComposer(unsigned int width, unsigned int height, std::vector<ViewSize> views)
    : m_width(width), m_height(height), views(std::move(views)) {}

void PrintRowComposer::addWindow(const Window<unsigned int>& window, const std::vector<double>& weights) {
    // The part of the window inside the print; nothing outside it is painted.
    const unsigned int x = window.getX();
    const unsigned int y = window.getY();
    // The window is clipped at the print's right and bottom edges; for a print 100 wide, a window
    // at x = 90 and 20 wide keeps 10 columns, and one at x = 100 or beyond keeps none.
    const unsigned int width = x < m_width ? std::min(window.getWidth(), m_width - x) : 0;
    const unsigned int height = y < m_height ? std::min(window.getHeight(), m_height - y) : 0;
    // Weights must cover the full, unclipped window width for every view; a short weight list,
    // like a window wholly outside the print, is dropped without any sign.
    if (width == 0 || height == 0 || weights.size() < views.size() * std::size_t(window.getWidth()))
        return;
    // Windows are grouped by their top row and clipped height, so one with the same y but another
    // height gets a WindowRow of its own.
    auto found = std::find_if(windowRows.begin(), windowRows.end(),
                              [&](const WindowRow& row) { return row.y == y && row.height == height; });
    if (found == windowRows.end()) {
        WindowRow row;
        row.y = y;
        row.height = height;
        for (const ViewSize& view : views)
            // Both end points aligned: the window's last row reads the view's last row.
            row.rowScale.push_back(window.getHeight() > 1 ? double(view.height - 1) / double(window.getHeight() - 1)
                                                          : 0.0);
        windowRows.push_back(std::move(row));
        // Kept sorted by y so windowRowsCrossed counts rows of windows from the top; the sort
        // moves the new entry, so it is looked up again.
        std::sort(windowRows.begin(), windowRows.end(), [](const WindowRow& a, const WindowRow& b) { return a.y < b.y; });
        found = std::find_if(windowRows.begin(), windowRows.end(),
                             [&](const WindowRow& row) { return row.y == y && row.height == height; });
    }
    std::vector<InterlaceRunnable::Column> columns;
    for (std::size_t v = 0; v < views.size(); ++v)
        Interlacer::weightedColumns(weights.data() + v * window.getWidth(), width, window.getWidth(), views[v].width,
                                    unsigned(v), columns);
    // Pixels take their views in view order: by offset, the views' order kept for one offset.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const InterlaceRunnable::Column& a, const InterlaceRunnable::Column& b) {
                         return a.offset < b.offset;
                     });
    // Offsets turn from window columns into print columns only after the sort, which orders them
    // the same either way.
    for (InterlaceRunnable::Column& c : columns)
        c.offset += x;
    // Windows of one row do not overlap: their columns follow one another in x.
    std::vector<InterlaceRunnable::Column>& all = found->columns;
    all.insert(all.end(), columns.begin(), columns.end());
    // The stable sort keeps the columns already present ahead of new ones at an equal offset, so
    // the whole row stays ordered by offset for accumulate.
    std::stable_sort(all.begin(), all.end(), [](const InterlaceRunnable::Column& a, const InterlaceRunnable::Column& b) {
        return a.offset < b.offset;
    });
}

void PrintRowComposer::setMarks(std::vector<Pixel> strip, unsigned int x, unsigned int y) {
    // A strip of the wrong width, or no margins at all, leaves the marks as they were, so with
    // none set compose paints no marks.
    if (strip.size() != m_width || (x == 0 && y == 0))
        return;
    marks = std::move(strip);
    marginX = x;
    marginY = y;
}

const PrintRowComposer::WindowRow* PrintRowComposer::windowRowOf(unsigned int row) const {
    // Testing row − y against the height rather than y + height keeps the sum from overflowing;
    // margin rows outside every window give null.
    for (const WindowRow& windows : windowRows)
        if (row >= windows.y && row - windows.y < windows.height)
            return &windows;
    return nullptr;
}

unsigned int PrintRowComposer::viewRow(const WindowRow& windows, std::size_t view, unsigned int row) const {
    // The row lies within the window row here, so the unsigned difference is never negative; the
    // rounded row is clamped to the view's last row.
    const double exact = (row - windows.y) * windows.rowScale[view];
    return std::min(static_cast<unsigned int>(std::round(exact)), views[view].height - 1);
}

std::vector<ViewBand::Run> PrintRowComposer::rowsRead(unsigned int first, unsigned int last, std::size_t view) const {
    std::vector<ViewBand::Run> runs;
    for (const WindowRow& windows : windowRows) {
        const unsigned int end = windows.y + windows.height - 1;
        if (last < windows.y || first > end)
            continue;
        // A view row never decreases as the print row grows.
        runs.emplace_back(viewRow(windows, view, std::max(first, windows.y)), viewRow(windows, view, std::min(last, end)));
    }
    // Sorted, then overlapping or touching runs are joined: (0,5) and (6,9) become (0,9), and
    // (3,4) disappears into (0,5).
    std::sort(runs.begin(), runs.end());
    std::vector<ViewBand::Run> merged;
    for (const ViewBand::Run& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

std::pair<int, int> PrintRowComposer::windowRowsCrossed(unsigned int first, unsigned int last) const {
    std::pair<int, int> crossed{-1, -1};
    for (std::size_t g = 0; g < windowRows.size(); ++g) {
        const WindowRow& windows = windowRows[g];
        if (last < windows.y || first > windows.y + windows.height - 1)
            continue;
        if (crossed.first < 0)
            crossed.first = int(g);
        crossed.second = int(g);
    }
    return crossed;
}

bool PrintRowComposer::compose(unsigned int row, const std::vector<ViewBand>& bands, Pixel* out) const {
    std::memset(static_cast<void*>(out), 0, sizeof(Pixel) * m_width);
    const bool marked = !marks.empty();
    // The top and bottom marginY rows take the strip whole; with 100 rows and marginY 5, rows 0–4
    // and 95–99.
    if (marked && (row < marginY || row > m_height - 1 - marginY)) {
        std::memcpy(static_cast<void*>(out), marks.data(), sizeof(Pixel) * m_width);
        return true;
    }
    if (const WindowRow* windows = windowRowOf(row); windows != nullptr && !windows->columns.empty()) {
        // Each view's row of the moment, and whether its samples have 16 bits.
        constexpr std::size_t SMALL = 64;
        const std::uint8_t* smallRows[SMALL];
        std::uint8_t smallWide[SMALL];
        std::vector<const std::uint8_t*> manyRows;
        std::vector<std::uint8_t> manyWide;
        const std::uint8_t** rows = smallRows;
        std::uint8_t* wide = smallWide;
        if (views.size() > SMALL) {
            manyRows.resize(views.size());
            manyWide.resize(views.size());
            rows = manyRows.data();
            wide = manyWide.data();
        }
        for (std::size_t v = 0; v < views.size(); ++v) {
            rows[v] = bands[v].row(viewRow(*windows, v, row));
            // Six bytes a pixel means three 16-bit samples; anything else is read as three 8-bit
            // samples.
            wide[v] = bands[v].bytesPerPixel() == 6;
        }
        // Only the views the columns use are checked, before anything is added, so a false return
        // leaves out black.
        for (const InterlaceRunnable::Column& c : windows->columns)
            if (rows[c.view] == nullptr)
                return false;
        const double* channel = Image::channelTable();
        const double* channel8 = eightBitChannels();
        const InterlaceRunnable::Column* begin = windows->columns.data();
        InterlaceRunnable::accumulate(
            begin, begin + windows->columns.size(), out,
            [&](const InterlaceRunnable::Column& c, double& red, double& green, double& blue) {
                if (wide[c.view]) {
                    // c.source is the pixel in the view's row, three samples to a pixel.
                    const auto* p = reinterpret_cast<const std::uint16_t*>(rows[c.view]) + std::size_t(c.source) * 3;
                    red += c.weight * channel[p[0]];
                    green += c.weight * channel[p[1]];
                    blue += c.weight * channel[p[2]];
                } else {
                    const std::uint8_t* p = rows[c.view] + std::size_t(c.source) * 3;
                    red += c.weight * channel8[p[0]];
                    green += c.weight * channel8[p[1]];
                    blue += c.weight * channel8[p[2]];
                }
            });
    }
    // The side margins are painted last, over whatever the windows added there, each column taking
    // the strip's pixel at the same x.
    if (marked && marginX > 0) {
        std::memcpy(static_cast<void*>(out), marks.data(), sizeof(Pixel) * marginX);
        std::memcpy(static_cast<void*>(out + m_width - marginX), marks.data() + (m_width - marginX),
                    sizeof(Pixel) * marginX);
    }
    return true;
}

} // namespace tavrimond
