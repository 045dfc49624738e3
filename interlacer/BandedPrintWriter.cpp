// The plan of bands within the budget, and the work of one band: decoding chunks and encoding
// strips taken by worker threads from one queue, strips handed on in order by the caller.
#include "interlacer/BandedPrintWriter.h"

#include "interlacer/Image.h"
#include "interlacer/LargeBuffer.h"
#include "interlacer/MemoryBudget.h"
#include "interlacer/RowStretcher.h"
#include "interlacer/StripRelay.h"
#include "interlacer/WriterFaultHook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <time.h>

namespace tavrimond {

namespace {

using Run = ViewBand::Run;
using Pixel = PrintRowComposer::Pixel;

// Raw bytes a strip aims at: large enough that the strip joins cost nothing in size, small
// enough for many strips per thread.
constexpr std::size_t STRIP_BYTES = std::size_t(4) << 20;
// File rows a decoding task reads before it gives the thread back to the queue.
constexpr unsigned int CHUNK_ROWS = 64;
// Fixed cost of a worker: its compressor and small buffers.
constexpr std::uint64_t WORKER_BYTES = std::uint64_t(512) << 10;
// Rings keep every file open at once: no more files than the system lets a process open.
constexpr std::size_t MAX_RINGS = 256;

unsigned int bandWidth(const BandedPrintWriter::View& view) {
    return view.turned ? view.layout.height : view.layout.width;
}

std::uint64_t bandBytes(const BandedPrintWriter::View& view, const std::vector<Run>& runs) {
    return ViewBand::bytesFor(bandWidth(view), view.layout.bytesPerPixel, runs);
}

// Print rows read by written rows [first, last].
std::pair<unsigned int, unsigned int> printRows(unsigned int first, unsigned int last, unsigned int height,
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

std::vector<std::vector<Run>> runsOf(const PrintRowComposer& composer, std::size_t views, unsigned int first,
                                     unsigned int last) {
    std::vector<std::vector<Run>> runs(views);
    for (std::size_t v = 0; v < views; ++v)
        runs[v] = composer.rowsRead(first, last, v);
    return runs;
}

// The most print rows one written row covers.
unsigned int widestCover(unsigned int height, unsigned int printHeight) {
    if (height >= printHeight)
        return 2;
    return unsigned(std::ceil(double(printHeight) / double(height))) + 2;
}

// What a streamed file's reader comes to hold if its row decoder gives up partway and the file is
// decoded whole after all; 0 for files decoded whole from the start, whose working bytes say it.
std::uint64_t wholeDecodeBytes(const ViewRowReader::Layout& layout) {
    return layout.streamed ? layout.fallbackBytes : 0;
}

// The bytes such a fall-back takes beyond the row decoder it replaces.
std::uint64_t fallbackExtraBytes(const ViewRowReader::Layout& layout) {
    const std::uint64_t whole = wholeDecodeBytes(layout);
    return whole > layout.workingBytes ? whole - layout.workingBytes : 0;
}

QString notEnoughMemory(std::uint64_t needed, std::uint64_t budget) {
    return QObject::tr(
               "Not enough memory to interlace this print: it needs at least %1 and the memory budget of "
               "the job is %2.")
        .arg(MemoryBudget::describe(needed), MemoryBudget::describe(budget));
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

std::pair<unsigned int, unsigned int> BandedPrintWriter::printRowsOf(unsigned int first, unsigned int last) const {
    return printRows(first, last, settings.height, composer.height());
}

std::expected<BandedPrintWriter::Plan, QString> BandedPrintWriter::plan(const PrintRowComposer& composer,
                                                                        const std::vector<View>& views,
                                                                        const Settings& settings) {
    const unsigned int height = settings.height;
    const unsigned int width = composer.width();
    const unsigned int printHeight = composer.height();
    if (width == 0 || height == 0 || printHeight == 0)
        return std::unexpected(QObject::tr("the image has no pixels"));
    const std::uint64_t budget = settings.budget;
    unsigned int threads = unsigned(std::max(1, settings.threads));
    const std::uint64_t rowBytes = std::uint64_t(width) * 3;
    const std::uint64_t printRowBytes = std::uint64_t(width) * sizeof(Pixel);
    const unsigned int cover = widestCover(height, printHeight);

    Plan plan;
    // A tight budget takes fewer threads rather than no job.
    const auto workerBytes = [&](std::uint64_t strip) {
        return (strip + 1) * rowBytes + 2 * strip * (rowBytes + 1) + (cover + 2) * printRowBytes + WORKER_BYTES;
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

    // A streamed file that its row decoder gives up on partway is decoded whole after all: the
    // decoders' room keeps the largest such decode beside the others at work, one at a time.
    std::uint64_t largestDecoder = 0;
    std::uint64_t allDecoders = 0;
    for (const View& view : views) {
        largestDecoder = std::max({largestDecoder, view.layout.workingBytes, wholeDecodeBytes(view.layout)});
        allDecoders += view.layout.workingBytes;
        plan.fallbackRoom = std::max(plan.fallbackRoom, fallbackExtraBytes(view.layout));
    }
    const auto notEnough = [&](std::uint64_t needed) {
        return std::unexpected(notEnoughMemory(needed, budget));
    };
    if (plan.writerBytes + largestDecoder > budget)
        return notEnough(plan.writerBytes + largestDecoder);
    // Held whole, a band's files are decoded one after the other if need be; through rings,
    // every file moves on at once and all decoders are at work together.
    const std::uint64_t room = budget - plan.writerBytes - largestDecoder;
    const std::uint64_t ringDecoders = allDecoders + plan.fallbackRoom;
    const std::uint64_t ringRoom =
        budget - plan.writerBytes - std::min(budget - plan.writerBytes, ringDecoders);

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
            band.bytes += std::uint64_t(band.capacity.back()) * bandWidth(views[v]) * views[v].layout.bytesPerPixel;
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
            plan.writerBytes + ringDecoders < budget) {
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

BandedPrintWriter::BandedPrintWriter(const PrintRowComposer& composer, std::vector<View> views, Settings settings,
                                     Plan plan)
    : composer(composer), views(std::move(views)), settings(settings), m_plan(std::move(plan)) {}

// What one thread works with, kept from band to band: fresh buffers for every band would cost
// their page faults again.
struct BandedPrintWriter::Worker {
    std::unique_ptr<PngStripEncoder> encoder;
    LargeBuffer raw;
    std::vector<std::uint8_t> block; // file rows of a turned view before they are turned
    // Print rows made for the strip, by row, the oldest replaced first.
    std::vector<std::pair<unsigned int, std::vector<Pixel>>> made;
    std::vector<Pixel> blended;
    RowStretcher::Cover cover;
    // Processor time of the band so far.
    double decoding = 0;
    double composing = 0;
    double encoding = 0;
};

// One band's work and the state the threads share, guarded by one mutex.
class BandedPrintWriter::BandRun {
public:
    // The file of one view in this band.
    struct Stream {
        unsigned int from = 0; // file rows to read, from and to included
        unsigned int to = 0;
        unsigned int done = 0; // file rows read so far (the reader's next row)
        // Through a ring, the lowest row a strip still to be finished reads: rows from it on
        // stay, so the decoder stops `capacity` rows beyond it.
        unsigned int needed = 0;
        bool busy = false;
        bool complete = false;
    };

    BandRun(BandedPrintWriter& writer, const Band& band, const Band* next,
            std::vector<std::unique_ptr<ViewRowReader>>& readers, std::vector<Worker>& workers,
            std::uint64_t& decoderBytesInUse, const std::vector<std::uint8_t>& lastRow,
            std::vector<std::uint8_t>& nextLastRow)
        : w(writer), band(band), next(next), readers(readers), workers(workers), decoderBytesInUse(decoderBytesInUse),
          lastRow(lastRow),
          nextLastRow(nextLastRow) {}

    std::expected<void, QString> run(const PngStripWriter::Sink& sink, PngStream& stream,
                                     const Channels& channels, unsigned int& rowsWritten);

private:
    bool stripReady(unsigned int strip) const;
    int pickStream() const;
    // The rows the strips still to be finished read: rings keep them (under the lock).
    void updateNeeded();
    unsigned int ringLimit(std::size_t view) const;
    // A worker thread's body: its tasks until the band is done or stopped.
    void work(Worker& worker);
    void decode(std::size_t view, Worker& worker);
    bool encode(unsigned int strip, Worker& worker);
    const Pixel* printRow(unsigned int row, Worker& worker);
    void makeRow(unsigned int row, Worker& worker, std::uint8_t* out, std::uint8_t* previous,
                 long& previousSingle);
    void fail(const QString& reason);
    // What a view's reader holds: its working bytes, or the whole file once decoded whole.
    std::uint64_t readerBytes(std::size_t view) const;
    // Asked by a reader before it decodes its file whole after all: the extra bytes join the
    // decoders' where they fit, else the band fails for want of memory.
    std::expected<void, QString> admitFallback(std::uint64_t extraBytes);
    void setFallbackGate(std::size_t view);

    BandedPrintWriter& w;
    const Band& band;
    const Band* next;
    std::vector<std::unique_ptr<ViewRowReader>>& readers;
    std::vector<Worker>& workers;
    std::uint64_t& decoderBytesInUse;
    const std::vector<std::uint8_t>& lastRow;
    std::vector<std::uint8_t>& nextLastRow;

    std::vector<ViewBand> bands;
    std::vector<Stream> streams;
    // Readers are kept for the next band only when all of them fit beside one another.
    bool keepReaders = false;
    unsigned int stripCount = 0;
    unsigned int stripHeight = 1;

    // Its lock guards the band's state below as well.
    StripRelay relay;
    unsigned int nextStrip = 0;
    std::vector<char> finishedStrips;
    unsigned int firstUnfinished = 0;
};

void BandedPrintWriter::BandRun::fail(const QString& reason) {
    relay.fail(reason);
}

bool BandedPrintWriter::BandRun::stripReady(unsigned int strip) const {
    const unsigned int first = band.first + strip * stripHeight;
    const unsigned int last = std::min(band.end, first + stripHeight) - 1;
    const auto rows = w.printRowsOf(first > band.first ? first - 1 : first, last);
    for (std::size_t v = 0; v < streams.size(); ++v) {
        const Stream& s = streams[v];
        if (s.complete)
            continue;
        if (w.views[v].turned)
            return false;
        const auto runs = w.composer.rowsRead(rows.first, rows.second, v);
        if (!runs.empty() && s.done <= runs.back().second)
            return false;
    }
    return true;
}

unsigned int BandedPrintWriter::BandRun::ringLimit(std::size_t view) const {
    if (!bands[view].isRing())
        return ~0u;
    const Stream& s = streams[view];
    const std::uint64_t limit = std::uint64_t(std::max(s.needed, s.from)) + bands[view].ringCapacity();
    return unsigned(std::min<std::uint64_t>(limit, ~0u));
}

void BandedPrintWriter::BandRun::updateNeeded() {
    while (firstUnfinished < stripCount && finishedStrips[firstUnfinished])
        ++firstUnfinished;
    for (std::size_t v = 0; v < streams.size(); ++v) {
        if (!bands[v].isRing())
            continue;
        // The first strip on that reads the view; a strip of margins reads none.
        unsigned int needed = ~0u;
        for (unsigned int k = firstUnfinished; k < stripCount; ++k) {
            const unsigned int first = band.first + k * stripHeight;
            const unsigned int last = std::min(band.end, first + stripHeight) - 1;
            const auto rows = w.printRowsOf(first > band.first ? first - 1 : first, last);
            const auto runs = w.composer.rowsRead(rows.first, rows.second, v);
            if (!runs.empty()) {
                needed = runs.front().first;
                break;
            }
        }
        streams[v].needed = std::max(streams[v].needed, needed);
    }
}

int BandedPrintWriter::BandRun::pickStream() const {
    // The file furthest behind goes first, so that all move on together and strips can follow;
    // a file not yet open waits while the decoders at work fill their room.
    int best = -1;
    double bestProgress = 2;
    for (std::size_t v = 0; v < streams.size(); ++v) {
        const Stream& s = streams[v];
        if (s.busy || s.complete)
            continue;
        // Room is kept beside them for one file decoded whole after all.
        if (!readers[v] && decoderBytesInUse > 0 &&
            decoderBytesInUse + readerBytes(v) + w.m_plan.fallbackRoom > band.decoderBytes)
            continue;
        // A full ring waits for the strips to read its rows.
        if (s.done >= s.from && s.done >= ringLimit(v))
            continue;
        const double progress = double(s.done - std::min(s.done, s.from)) / double(s.to - s.from + 1);
        if (progress < bestProgress) {
            best = int(v);
            bestProgress = progress;
        }
    }
    return best;
}

std::uint64_t BandedPrintWriter::BandRun::readerBytes(std::size_t view) const {
    const ViewRowReader::Layout& layout = w.views[view].layout;
    if (readers[view] && readers[view]->decodedWhole())
        return std::max(layout.workingBytes, layout.fallbackBytes);
    return layout.workingBytes;
}

std::expected<void, QString> BandedPrintWriter::BandRun::admitFallback(std::uint64_t extraBytes) {
    std::unique_lock lock(relay.mutex);
    if (decoderBytesInUse + extraBytes <= band.decoderBytes) {
        decoderBytesInUse += extraBytes;
        return {};
    }
    const std::uint64_t needed = w.settings.budget - band.decoderBytes + decoderBytesInUse + extraBytes;
    lock.unlock();
    // The job's reason, ahead of the read's own failure that follows.
    const QString reason = notEnoughMemory(needed, w.settings.budget);
    fail(reason);
    return std::unexpected(reason);
}

void BandedPrintWriter::BandRun::setFallbackGate(std::size_t view) {
    readers[view]->setFallbackGate([this](std::uint64_t extraBytes) { return admitFallback(extraBytes); });
}

void BandedPrintWriter::BandRun::decode(std::size_t v, Worker& worker) {
    const View& view = w.views[v];
    Stream& s = streams[v];
    if (!readers[v]) {
        auto opened = ViewRowReader::open(view.path);
        if (!opened) {
            fail(QObject::tr("Cannot read %1: %2.").arg(view.name, opened.error()));
            return;
        }
        readers[v] = std::move(*opened);
        setFallbackGate(v);
        const ViewRowReader::Layout& layout = readers[v]->layout();
        if (layout.width != view.layout.width || layout.height != view.layout.height ||
            layout.bytesPerPixel != view.layout.bytesPerPixel) {
            fail(QObject::tr("Cannot read %1: the file changed while it was interlaced.").arg(view.name));
            return;
        }
    }
    ViewRowReader& reader = *readers[v];
    ViewBand& target = bands[v];
    const std::size_t pixel = view.layout.bytesPerPixel;
    unsigned int rows = 0;
    auto readRow = [&](std::uint8_t* out) {
        if (auto read = reader.read(out); !read) {
            fail(QObject::tr("Cannot read %1: %2.").arg(view.name, read.error()));
            return false;
        }
        ++rows;
        return true;
    };
    if (!view.turned) {
        unsigned int limit = 0;
        {
            std::lock_guard lock(relay.mutex);
            limit = std::min(s.to + 1, ringLimit(v));
        }
        while (rows < CHUNK_ROWS && reader.nextRow() < limit) {
            const unsigned int row = reader.nextRow();
            if (!readRow(row >= s.from ? target.place(row) : nullptr))
                return;
        }
    } else {
        // File rows are the turned view's columns: a block of them is read, then each turned row
        // held takes its stretch of the block (file column x is turned row width - 1 - x).
        const unsigned int fileWidth = view.layout.width;
        const std::size_t fileRowBytes = std::size_t(fileWidth) * pixel;
        const unsigned int first = reader.nextRow();
        const unsigned int count = std::min(CHUNK_ROWS, s.to + 1 - first);
        worker.block.resize(std::size_t(count) * fileRowBytes);
        for (unsigned int k = 0; k < count; ++k)
            if (!readRow(worker.block.data() + k * fileRowBytes))
                return;
        for (const Run& run : target.runs()) {
            for (unsigned int t = run.first; t <= run.second; ++t) {
                std::uint8_t* out = target.place(t) + std::size_t(first) * pixel;
                const std::uint8_t* in = worker.block.data() + std::size_t(fileWidth - 1 - t) * pixel;
                for (unsigned int k = 0; k < count; ++k)
                    std::memcpy(out + k * pixel, in + k * fileRowBytes, pixel);
            }
        }
    }
    std::lock_guard lock(relay.mutex);
    s.done = reader.nextRow();
    if (s.done > s.from)
        target.stored(s.done - 1);
    s.busy = false;
    if (s.done > s.to) {
        s.complete = true;
        // The reader goes on into the next band where that band reads on from here; otherwise
        // its memory goes back to the other decoders.
        const bool continues = keepReaders && !view.turned && next != nullptr && !next->runs[v].empty() &&
                               next->runs[v].front().first >= s.done;
        if (!continues) {
            decoderBytesInUse -= std::min(decoderBytesInUse, readerBytes(v));
            readers[v].reset();
        }
    }
    relay.changed.notify_all();
}

const Pixel* BandedPrintWriter::BandRun::printRow(unsigned int row, Worker& worker) {
    for (auto& [index, pixels] : worker.made)
        if (index == row)
            return pixels.data();
    // An empty slot, else the lowest row, which no later written row needs: rows are made in
    // order. (Empty slots hold the highest index, so they are taken last by a plain minimum.)
    auto slot = std::find_if(worker.made.begin(), worker.made.end(), [](const auto& m) { return m.first == ~0u; });
    if (slot == worker.made.end())
        slot = std::min_element(worker.made.begin(), worker.made.end(),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    slot->first = row;
    if (!w.composer.compose(row, bands, slot->second.data())) {
        slot->first = ~0u;
        return nullptr;
    }
    return slot->second.data();
}

void BandedPrintWriter::BandRun::makeRow(unsigned int row, Worker& worker, std::uint8_t* out,
                                         std::uint8_t* previous, long& previousSingle) {
    const unsigned int width = w.composer.width();
    auto toBytes = [width](const Pixel* in, std::uint8_t* o) {
        const auto* q = reinterpret_cast<const std::uint16_t*>(in);
        // The 16-bit quanta cut to 8 bits as GraphicsMagick cuts them.
        for (std::size_t k = 0; k < std::size_t(width) * 3; ++k)
            o[k] = ScaleQuantumToChar(q[k]);
    };
    const unsigned int printHeight = w.composer.height();
    if (w.settings.height == printHeight) {
        if (const Pixel* p = printRow(row, worker))
            toBytes(p, out);
        else
            throw std::runtime_error("a view row was not at hand");
        return;
    }
    RowStretcher::Cover& cover = worker.cover;
    RowStretcher::cover(row, w.settings.height, printHeight, cover);
    const std::size_t count = cover.shares.size();
    if (count == 1 && cover.shares[0] == 1.0) {
        // Wholly inside one print row: that row as it is, and often the same as the row before.
        if (previous != nullptr && previousSingle == long(cover.first)) {
            std::memcpy(out, previous, std::size_t(width) * 3);
            return;
        }
        const Pixel* p = printRow(unsigned(cover.first), worker);
        if (p == nullptr)
            throw std::runtime_error("a view row was not at hand");
        toBytes(p, out);
        previousSingle = long(cover.first);
        return;
    }
    previousSingle = -1;
    const Pixel* rows[64];
    std::vector<const Pixel*> many;
    const Pixel** sources = rows;
    if (count > 64) {
        many.resize(count);
        sources = many.data();
    }
    // Made in order of the rows, as printRow replaces the lowest first.
    for (std::size_t j = 0; j < count; ++j) {
        sources[j] = printRow(unsigned(cover.first + j), worker);
        if (sources[j] == nullptr)
            throw std::runtime_error("a view row was not at hand");
    }
    RowStretcher::blend(sources, cover.shares.data(), count, width, worker.blended.data());
    toBytes(worker.blended.data(), out);
}

bool BandedPrintWriter::BandRun::encode(unsigned int strip, Worker& worker) {
    const unsigned int first = band.first + strip * stripHeight;
    const unsigned int end = std::min(band.end, first + stripHeight);
    const std::size_t rowBytes = std::size_t(w.composer.width()) * 3;
    // The row above the strip for the filters: made again when it lies in this band, kept from
    // the band before otherwise.
    const bool above = first > band.first;
    const unsigned int from = above ? first - 1 : first;
    const std::size_t rawBytes = std::size_t(end - from) * rowBytes;
    if (!worker.raw.reserve(rawBytes)) {
        fail(QObject::tr("Not enough memory for the writer's buffers."));
        return false;
    }
    for (auto& [index, pixels] : worker.made)
        index = ~0u;
    long previousSingle = -1;
    const double start = threadSeconds();
    try {
        for (unsigned int row = from; row < end; ++row) {
            std::uint8_t* out = worker.raw.data() + std::size_t(row - from) * rowBytes;
            makeRow(row, worker, out, row > from ? out - rowBytes : nullptr, previousSingle);
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    const double made = threadSeconds();
    const std::uint8_t* rows = worker.raw.data() + (above ? rowBytes : 0);
    const std::uint8_t* prior = above ? worker.raw.data() : (first > 0 ? lastRow.data() : nullptr);
    auto encoded = worker.encoder->encode(rows, end - first, prior, first == 0, end == w.settings.height);
    if (!encoded) {
        fail(encoded.error());
        return false;
    }
    if (end == band.end)
        nextLastRow.assign(worker.raw.data() + rawBytes - rowBytes, worker.raw.data() + rawBytes);
    worker.composing += made - start;
    worker.encoding += threadSeconds() - made;
    {
        std::lock_guard lock(relay.mutex);
        finishedStrips[strip] = 1;
        if (strip == firstUnfinished)
            updateNeeded();
    }
    relay.done(strip, std::move(*encoded));
    return true;
}

void BandedPrintWriter::BandRun::work(Worker& worker) {
    // The thread's times join the writer's whichever way it ends.
    struct Tally {
        BandRun& run;
        Worker& worker;
        ~Tally() {
            std::lock_guard lock(run.relay.mutex);
            run.w.m_statistics.decoding += worker.decoding;
            run.w.m_statistics.composing += worker.composing;
            run.w.m_statistics.encoding += worker.encoding;
            worker.decoding = worker.composing = worker.encoding = 0;
        }
    } tally{*this, worker};
    const unsigned int width = w.composer.width();
    try {
        if (!worker.encoder) {
            worker.encoder = std::make_unique<PngStripEncoder>(width, w.settings.level);
            worker.made.resize(widestCover(w.settings.height, w.composer.height()) + 1);
            for (auto& [index, pixels] : worker.made)
                pixels.resize(width);
            worker.blended.resize(width);
        }
        for (auto& [index, pixels] : worker.made)
            index = ~0u;
    } catch (const std::bad_alloc&) {
        fail(QObject::tr("Not enough memory for the writer's buffers."));
        return;
    }
    if (!worker.encoder->isValid()) {
        fail(QObject::tr("cannot start the compression"));
        return;
    }
    for (;;) {
        int view = -1;
        unsigned int strip = 0;
        {
            std::unique_lock lock(relay.mutex);
            for (;;) {
                if (relay.stop)
                    return;
                WriterFaultHook::pass(WriterFaultHook::Point::Scheduling);
                if (nextStrip < stripCount && nextStrip < relay.written + w.m_plan.ahead && stripReady(nextStrip)) {
                    strip = nextStrip++;
                    break;
                }
                if (nextStrip >= stripCount)
                    return;
                view = pickStream();
                if (view >= 0) {
                    streams[std::size_t(view)].busy = true;
                    if (!readers[std::size_t(view)])
                        decoderBytesInUse += readerBytes(std::size_t(view));
                    break;
                }
                relay.changed.wait(lock);
            }
        }
        try {
            const double start = threadSeconds();
            if (view >= 0) {
                decode(std::size_t(view), worker);
                worker.decoding += threadSeconds() - start;
            } else if (!encode(strip, worker)) {
                return;
            }
        } catch (const std::bad_alloc&) {
            fail(QObject::tr("Not enough memory to decode the views."));
            return;
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
            return;
        }
    }
}

std::expected<void, QString> BandedPrintWriter::BandRun::run(const PngStripWriter::Sink& sink,
                                                             PngStream& stream, const Channels& channels,
                                                             unsigned int& rowsWritten) {
    stripHeight = w.m_plan.stripHeight;
    stripCount = (band.end - band.first + stripHeight - 1) / stripHeight;
    std::uint64_t allReaders = 0;
    for (std::size_t v = 0; v < w.views.size(); ++v)
        allReaders += readerBytes(v);
    keepReaders = allReaders + w.m_plan.fallbackRoom <=
                  std::min(band.decoderBytes, next != nullptr ? next->decoderBytes : band.decoderBytes);
    bands.resize(w.views.size());
    streams.resize(w.views.size());
    for (std::size_t v = 0; v < w.views.size(); ++v) {
        const View& view = w.views[v];
        const std::vector<Run>& runs = band.runs[v];
        bands[v] = band.ring && !runs.empty()
                       ? ViewBand::ring(bandWidth(view), view.layout.bytesPerPixel, runs.front(), band.capacity[v])
                       : ViewBand(bandWidth(view), view.layout.bytesPerPixel, runs);
        if (!bands[v].allocate())
            return std::unexpected(QObject::tr("Not enough memory to hold the views' rows (%1).")
                                       .arg(MemoryBudget::describe(band.bytes)));
        Stream& s = streams[v];
        if (runs.empty()) {
            s.complete = true;
            continue;
        }
        // Turned views read every file row for any of their columns.
        s.from = view.turned ? 0 : runs.front().first;
        s.to = view.turned ? view.layout.height - 1 : runs.back().second;
        if (readers[v] && (view.turned || readers[v]->nextRow() > s.from)) {
            decoderBytesInUse -= std::min(decoderBytesInUse, readerBytes(v));
            readers[v].reset();
        }
        s.done = 0;
        // A reader kept from the band before asks this band for its room from now on.
        if (readers[v]) {
            s.done = readers[v]->nextRow();
            setFallbackGate(v);
        }
    }
    finishedStrips.assign(stripCount, 0);
    updateNeeded();

    const unsigned int threadCount = w.m_plan.threads;
    // However the hand-on below ends, an exception included, the workers are stopped and joined
    // before the band's state goes; whatever a worker throws, its scheduling included, fails
    // the band with its reason.
    StripRelay::Workers threads(relay);
    const std::size_t started = threads.start(std::min<unsigned int>(threadCount, unsigned(workers.size())),
                                              [this](unsigned int t) { work(workers[t]); });
    if (started == 0)
        return std::unexpected(QObject::tr("Not enough memory to start the threads that write the image."));
    w.m_statistics.threads = std::max(w.m_statistics.threads, unsigned(started));
    ++w.m_statistics.bands;

    const unsigned int height = w.settings.height;
    const unsigned int before = rowsWritten;
    const PngStripWriter::Sink handOnSink = [&](const QByteArray& bytes) {
        WriterFaultHook::pass(WriterFaultHook::Point::HandOn, channels.primary, channels.secondary);
        return sink(bytes);
    };
    const auto percent = [&](unsigned int written) {
        const unsigned int rows = std::min(band.end, band.first + written * stripHeight) - band.first;
        return int((std::uint64_t(before) + rows) * 100 / height);
    };
    auto result = relay.handOn(stripCount, stream, handOnSink, channels.secondary, percent, channels.primary);
    rowsWritten += band.end - band.first;
    return result;
}

std::expected<void, QString> BandedPrintWriter::write(const PngStripWriter::Sink& sink,
                                                      const Channels& channels) {
    PngStream stream(composer.width(), settings.height, settings.resolution);
    if (auto handed = sink(stream.head()); !handed)
        return handed;
    std::vector<std::unique_ptr<ViewRowReader>> readers(views.size());
    std::vector<Worker> workers(m_plan.threads);
    std::uint64_t decoderBytesInUse = 0;
    std::vector<std::uint8_t> lastRow;
    std::vector<std::uint8_t> nextLastRow;
    unsigned int rowsWritten = 0;
    for (std::size_t b = 0; b < m_plan.bands.size(); ++b) {
        const Band* next = b + 1 < m_plan.bands.size() ? &m_plan.bands[b + 1] : nullptr;
        BandRun run(*this, m_plan.bands[b], next, readers, workers, decoderBytesInUse, lastRow, nextLastRow);
        if (auto done = run.run(sink, stream, channels, rowsWritten); !done)
            return done;
        lastRow.swap(nextLastRow);
    }
    return {};
}

} // namespace tavrimond
