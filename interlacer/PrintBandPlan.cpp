// The plan of a banded print, and the memory rule its bands keep.
#include "interlacer/PrintBandPlan.h"

#include "interlacer/MemoryBudget.h"
#include "interlacer/RowStretcher.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

using Run = ViewBand::Run;
using View = PrintBandPlan::View;
using Band = PrintBandPlan::Band;
using Pixel = PrintRowComposer::Pixel;

// Raw bytes a strip aims at: large enough that the strip joins cost nothing in size, small
// enough for many strips per thread.
constexpr std::size_t STRIP_BYTES = std::size_t(4) << 20;
// Fixed cost of a worker: its compressor and small buffers.
constexpr std::uint64_t WORKER_BYTES = std::uint64_t(512) << 10;
// Rings keep every file open at once: no more files than the system lets a process open.
constexpr std::size_t MAX_RINGS = 256;

std::uint64_t bandBytes(const View& view, const std::vector<Run>& runs) {
    return ViewBand::bytesFor(PrintBandPlan::bandWidth(view), view.layout.bytesPerPixel, runs);
}

std::vector<std::vector<Run>> runsOf(const PrintRowComposer& composer, std::size_t views, unsigned int first,
                                     unsigned int last) {
    std::vector<std::vector<Run>> runs(views);
    for (std::size_t v = 0; v < views; ++v)
        runs[v] = composer.rowsRead(first, last, v);
    return runs;
}

// A plan with only its writer's part: threads, strips and their bytes.
PrintBandPlan withWriter(const PrintRowComposer& composer, const PrintBandPlan::Settings& settings) {
    const unsigned int height = settings.height;
    const std::uint64_t budget = settings.budget;
    unsigned int threads = unsigned(std::max(1, settings.threads));
    const std::uint64_t rowBytes = std::uint64_t(composer.width()) * 3;
    const std::uint64_t printRowBytes = std::uint64_t(composer.width()) * sizeof(Pixel);
    const unsigned int cover = PrintBandPlan::widestCover(height, composer.height());

    PrintBandPlan plan;
    // A tight budget takes fewer threads rather than no job.
    const auto workerBytes = [&](std::uint64_t strip) {
        return (strip + 1) * rowBytes + 2 * strip * (rowBytes + 1) + (cover + 2) * printRowBytes +
               WORKER_BYTES;
    };
    while (threads > 1 && threads * (workerBytes(1) + 2 * (rowBytes + 1)) > budget / 4)
        --threads;
    plan.threads = threads;
    plan.ahead = 2 * threads;
    // A worker holds a strip's rows raw, filtered and deflated, and the print rows it stretches.
    auto writerBytes = [&](std::uint64_t strip) {
        return threads * workerBytes(strip) + plan.ahead * strip * (rowBytes + 1);
    };
    std::uint64_t strip = std::max<std::uint64_t>(1, STRIP_BYTES / rowBytes);
    // A few strips per thread where the image allows, so that none waits long at the end.
    strip = std::min<std::uint64_t>(strip, std::max(1u, height / (4 * threads)));
    // The writer keeps to a quarter of the budget where it can, leaving the rest to the views.
    while (strip > 1 && writerBytes(strip) > budget / 4)
        strip = (strip + 1) / 2;
    plan.stripHeight = unsigned(strip);
    plan.writerBytes = writerBytes(strip);
    return plan;
}

} // namespace

QString PrintBandPlan::View::fileName() const {
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

std::uint64_t PrintBandPlan::View::readerBytes() const {
    return wholeDecode ? std::max(layout.workingBytes, layout.fallbackBytes) : layout.workingBytes;
}

unsigned int PrintBandPlan::bandWidth(const View& view) {
    return view.turned ? view.layout.height : view.layout.width;
}

std::pair<unsigned int, unsigned int> PrintBandPlan::printRows(unsigned int first, unsigned int last,
                                                               unsigned int height,
                                                               unsigned int printHeight) {
    if (height == printHeight)
        return {first, last};
    RowStretcher::Cover cover;
    RowStretcher::cover(first, height, printHeight, cover);
    const auto low = static_cast<unsigned int>(cover.first);
    RowStretcher::cover(last, height, printHeight, cover);
    const auto high = static_cast<unsigned int>(cover.shares.empty() ? cover.first : cover.last());
    return {std::min(low, printHeight - 1), std::min(high, printHeight - 1)};
}

unsigned int PrintBandPlan::widestCover(unsigned int height, unsigned int printHeight) {
    if (height >= printHeight)
        return 2;
    return unsigned(std::ceil(double(printHeight) / double(height))) + 2;
}

std::expected<PrintBandPlan, QString> PrintBandPlan::make(const PrintRowComposer& composer,
                                                          const std::vector<View>& views,
                                                          const Settings& settings) {
    const unsigned int height = settings.height;
    const unsigned int width = composer.width();
    const unsigned int printHeight = composer.height();
    if (width == 0 || height == 0 || printHeight == 0)
        return std::unexpected(QObject::tr("the image has no pixels"));
    const std::uint64_t budget = settings.budget;

    PrintBandPlan plan = withWriter(composer, settings);
    const unsigned int threads = plan.threads;

    // The memory rule of a band. Its budget goes three ways at once: the writer's strips
    // (writerBytes, the same in every band), the view rows the band holds (band.bytes), and the
    // room of the readers that decode the view files (band.decoderBytes, the rest). An open
    // reader takes its working bytes from that room until it is done with the band; it stays
    // open into the next band, which reads on where it stops, only while every reader of the
    // print fits the room of both bands at once.
    // - Held whole, a band's files can be read one after another: its room holds the largest
    //   reader, and a file opens once its reader fits beside the open ones (or none is open).
    // - Through rings, every file moves on together: its room holds all the readers at once.
    // - A streamed file whose row decoder gives up partway is decoded whole after all. The plan
    //   keeps nothing for that up front: a reader that must decode its file whole stops the print,
    //   which is planned again with that file's reader room at its whole decode
    //   (View::wholeDecode) and written again from its start. So whether a damaged file is
    //   decoded whole depends only on the views, the print and the budget, never on what the
    //   other readers hold at that moment, and a whole decode takes no room the plan did not
    //   give its reader.
    std::uint64_t largestDecoder = 0;
    std::uint64_t allDecoders = 0;
    const View* largest = nullptr;
    for (const View& view : views) {
        if (largest == nullptr || view.readerBytes() > largestDecoder) {
            largestDecoder = view.readerBytes();
            largest = &view;
        }
        allDecoders += view.readerBytes();
    }
    const auto notEnough = [&](std::uint64_t needed) {
        return std::unexpected(
            QObject::tr("Not enough memory to interlace this print: it needs at least %1 and "
                        "the memory budget of the job is %2.")
                .arg(MemoryBudget::describe(needed), MemoryBudget::describe(budget)));
    };
    // One file that cannot be read beside the writer is that file's fault: it is named.
    if (plan.writerBytes + largestDecoder > budget)
        return std::unexpected(
            QObject::tr("Not enough memory to interlace this print: reading %1 needs at least %2 "
                        "and the memory budget of the job is %3.")
                .arg(largest->fileName(), MemoryBudget::describe(plan.writerBytes + largestDecoder),
                     MemoryBudget::describe(budget)));
    const std::uint64_t room = budget - plan.writerBytes - largestDecoder;
    const std::uint64_t ringRoom =
        budget - plan.writerBytes - std::min(budget - plan.writerBytes, allDecoders);

    // Every row of the views that rows [first, end) read, with their cost.
    auto wholeBand = [&](unsigned int first, unsigned int end) {
        Band band;
        band.first = first;
        band.end = end;
        const auto rows = printRows(first, end - 1, height, printHeight);
        band.runs = runsOf(composer, views.size(), rows.first, rows.second);
        for (std::size_t v = 0; v < views.size(); ++v)
            band.bytes += bandBytes(views[v], band.runs[v]);
        return band;
    };
    // Rows [first, end) read through rings: for each view, enough rows for `strips` strips in
    // a row to be at hand at once, and a decoding task beyond them.
    auto ringBand = [&](unsigned int first, unsigned int end, unsigned int strips) {
        Band band = wholeBand(first, end);
        band.ring = true;
        band.bytes = 0;
        const unsigned int count = (end - first + plan.stripHeight - 1) / plan.stripHeight;
        for (std::size_t v = 0; v < views.size(); ++v) {
            band.capacity.push_back(0);
            if (band.runs[v].empty())
                continue;
            // The lowest and highest view rows of every strip, the row above it included.
            std::vector<Run> reads(count);
            for (unsigned int k = 0; k < count; ++k) {
                const unsigned int top = first + k * plan.stripHeight;
                const unsigned int bottom = std::min(end, top + plan.stripHeight) - 1;
                const auto rows = printRows(top > first ? top - 1 : top, bottom, height, printHeight);
                const auto runs = composer.rowsRead(rows.first, rows.second, v);
                reads[k] = runs.empty() ? Run{~0u, 0} : Run{runs.front().first, runs.back().second};
            }
            unsigned int rows = 0;
            for (unsigned int k = 0; k < count; ++k) {
                unsigned int low = ~0u, high = 0;
                for (unsigned int j = k; j < std::min(count, k + strips); ++j) {
                    low = std::min(low, reads[j].first);
                    high = std::max(high, reads[j].second);
                }
                if (low <= high)
                    rows = std::max(rows, high - low + 1);
            }
            const Run& run = band.runs[v].front();
            band.capacity.back() = std::min(rows + CHUNK_ROWS, run.second - run.first + 1);
            band.bytes +=
                std::uint64_t(band.capacity.back()) * bandWidth(views[v]) * views[v].layout.bytesPerPixel;
        }
        return band;
    };

    // Stretches of rows that read one row of windows: of files read in their own order, a ring
    // holds the rows at hand; the rest (turned views, and rows whose cover crosses two rows of
    // windows) hold every row they read, in bands as long as the budget allows.
    const bool turned = std::any_of(views.begin(), views.end(), [](const View& v) { return v.turned; });
    auto crossed = [&](unsigned int row) {
        const auto rows = printRows(row, row, height, printHeight);
        return composer.windowRowsCrossed(rows.first, rows.second);
    };
    for (unsigned int first = 0; first < height;) {
        const auto windows = crossed(first);
        unsigned int end = first + 1;
        while (end < height && crossed(end) == windows)
            ++end;
        if (!turned && windows.first == windows.second && views.size() <= MAX_RINGS &&
            plan.writerBytes + allDecoders < budget) {
            Band band;
            // As many strips at once as the threads work on and one more being prepared; else
            // fewer.
            for (unsigned int strips : {threads + 1, 2u, 1u}) {
                band = ringBand(first, end, strips);
                if (band.bytes <= ringRoom)
                    break;
            }
            if (band.bytes <= ringRoom) {
                band.decoderBytes = budget - plan.writerBytes - band.bytes;
                plan.largestBand = std::max(plan.largestBand, band.bytes);
                plan.bands.push_back(std::move(band));
                first = end;
                continue;
            }
        }
        for (unsigned int from = first; from < end;) {
            Band band = wholeBand(from, end);
            if (band.bytes > room) {
                // The longest band that fits: its cost grows with its end.
                unsigned int low = from + 1;
                unsigned int high = end;
                while (low < high) {
                    const unsigned int middle = low + (high - low + 1) / 2;
                    if (wholeBand(from, middle).bytes <= room)
                        low = middle;
                    else
                        high = middle - 1;
                }
                band = wholeBand(from, low);
                if (band.bytes > room)
                    return notEnough(plan.writerBytes + largestDecoder + band.bytes);
            }
            band.decoderBytes = budget - plan.writerBytes - band.bytes;
            plan.largestBand = std::max(plan.largestBand, band.bytes);
            from = band.end;
            plan.bands.push_back(std::move(band));
        }
        first = end;
    }
    plan.decoderBytes = budget - plan.writerBytes - plan.largestBand;
    return plan;
}

std::uint64_t PrintBandPlan::largestReaderRoom(const PrintRowComposer& composer,
                                               const std::vector<View>& views, const Settings& settings) {
    const unsigned int height = settings.height;
    const unsigned int printHeight = composer.height();
    if (composer.width() == 0 || height == 0 || printHeight == 0)
        return 0;
    // Bands of one written row each: no plan holds fewer view rows at once.
    std::uint64_t rows = 0;
    for (unsigned int row = 0; row < height; ++row) {
        const auto read = printRows(row, row, height, printHeight);
        std::uint64_t bytes = 0;
        for (std::size_t v = 0; v < views.size(); ++v)
            bytes += bandBytes(views[v], composer.rowsRead(read.first, read.second, v));
        rows = std::max(rows, bytes);
    }
    const std::uint64_t rest = withWriter(composer, settings).writerBytes + rows;
    return settings.budget > rest ? settings.budget - rest : 0;
}

} // namespace tavrimond
