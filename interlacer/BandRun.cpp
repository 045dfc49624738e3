// One band's work: decoding chunks and encoding strips taken by worker threads from one queue,
// strips handed on in order by the caller, and the readers' room counted as the plan's rule says.
#include "interlacer/BandRun.h"

#include "interlacer/Image.h"
#include "interlacer/MemoryBudget.h"
#include "interlacer/WriterFaultHook.h"

#include <QObject>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <time.h>

namespace tavrimond {

namespace {

using Run = ViewBand::Run;

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

void BandRun::fail(const QString& reason) {
    relay.fail(reason);
}

bool BandRun::stripReady(unsigned int strip) const {
    const unsigned int first = band.first + strip * stripHeight;
    const unsigned int last = std::min(band.end, first + stripHeight) - 1;
    const auto rows = printRowsOf(first > band.first ? first - 1 : first, last);
    for (std::size_t v = 0; v < streams.size(); ++v) {
        const Stream& s = streams[v];
        if (s.complete)
            continue;
        if (p.views[v].turned)
            return false;
        const auto runs = p.composer.rowsRead(rows.first, rows.second, v);
        if (!runs.empty() && s.done <= runs.back().second)
            return false;
    }
    return true;
}

unsigned int BandRun::ringLimit(std::size_t view) const {
    if (!bands[view].isRing())
        return ~0u;
    const Stream& s = streams[view];
    const std::uint64_t limit = std::uint64_t(std::max(s.needed, s.from)) + bands[view].ringCapacity();
    return unsigned(std::min<std::uint64_t>(limit, ~0u));
}

void BandRun::updateNeeded() {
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
            const auto rows = printRowsOf(first > band.first ? first - 1 : first, last);
            const auto runs = p.composer.rowsRead(rows.first, rows.second, v);
            if (!runs.empty()) {
                needed = runs.front().first;
                break;
            }
        }
        streams[v].needed = std::max(streams[v].needed, needed);
    }
}

int BandRun::pickStream() const {
    // The file furthest behind goes first, so that all move on together and strips can follow;
    // a file not yet open waits while the readers at work fill their room.
    int best = -1;
    double bestProgress = 2;
    for (std::size_t v = 0; v < streams.size(); ++v) {
        const Stream& s = streams[v];
        if (s.busy || s.complete)
            continue;
        if (p.held[v] == 0 && !fitsBeside(v))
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

bool BandRun::fitsBeside(std::size_t view) const {
    return p.decoderBytesInUse == 0 || p.decoderBytesInUse + p.views[view].readerBytes() <= band.decoderBytes;
}

void BandRun::takeRoom(std::size_t view) {
    p.held[view] = p.views[view].readerBytes();
    p.decoderBytesInUse += p.held[view];
}

void BandRun::closeReader(std::size_t view) {
    p.decoderBytesInUse -= std::min(p.decoderBytesInUse, p.held[view]);
    p.held[view] = 0;
    p.readers[view].reset();
}

bool BandRun::staysOpen(std::size_t view) const {
    if (p.views[view].turned || next == nullptr || next->runs[view].empty() ||
        next->runs[view].front().first < streams[view].done)
        return false;
    // Every reader of the print, open or not, beside the others in either band.
    std::uint64_t all = 0;
    for (std::size_t v = 0; v < p.views.size(); ++v)
        all += p.held[v] > 0 ? p.held[v] : p.views[v].readerBytes();
    return all <= std::min(band.decoderBytes, next->decoderBytes);
}

std::expected<void, QString> BandRun::admitWholeDecode(std::size_t view) {
    if (p.views[view].wholeDecode)
        return {};
    {
        std::lock_guard lock(relay.mutex);
        p.wholeDecodesAsked[view] = 1;
    }
    // Never shown: the writer plans again and starts over.
    const QString reason = QStringLiteral("%1 is to be decoded whole").arg(p.views[view].fileName());
    fail(reason);
    return std::unexpected(reason);
}

void BandRun::watchWholeDecode(std::size_t view) {
    p.readers[view]->setFallbackGate([this, view](std::uint64_t) { return admitWholeDecode(view); });
}

void BandRun::decode(std::size_t v, Worker& worker) {
    const View& view = p.views[v];
    Stream& s = streams[v];
    if (!p.readers[v]) {
        auto opened = ViewRowReader::open(view.path);
        if (!opened) {
            fail(QObject::tr("Cannot read %1: %2.").arg(view.name, opened.error()));
            return;
        }
        p.readers[v] = std::move(*opened);
        watchWholeDecode(v);
        const ViewRowReader::Layout& layout = p.readers[v]->layout();
        if (layout.width != view.layout.width || layout.height != view.layout.height ||
            layout.bytesPerPixel != view.layout.bytesPerPixel) {
            fail(QObject::tr("Cannot read %1: the file changed while it was interlaced.").arg(view.name));
            return;
        }
    }
    ViewRowReader& reader = *p.readers[v];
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
        while (rows < PrintBandPlan::CHUNK_ROWS && reader.nextRow() < limit) {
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
        const unsigned int count = std::min(PrintBandPlan::CHUNK_ROWS, s.to + 1 - first);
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
        // its memory goes back to the other readers.
        if (!staysOpen(v))
            closeReader(v);
    }
    relay.changed.notify_all();
}

const BandRun::Pixel* BandRun::printRow(unsigned int row, Worker& worker) {
    for (auto& [index, pixels] : worker.made)
        if (index == row)
            return pixels.data();
    // An empty slot, else the lowest row, which no later written row needs: rows are made in
    // order. (Empty slots hold the highest index, so they are taken last by a plain minimum.)
    auto slot =
        std::find_if(worker.made.begin(), worker.made.end(), [](const auto& m) { return m.first == ~0u; });
    if (slot == worker.made.end())
        slot = std::min_element(worker.made.begin(), worker.made.end(),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    slot->first = row;
    if (!p.composer.compose(row, bands, slot->second.data())) {
        slot->first = ~0u;
        return nullptr;
    }
    return slot->second.data();
}

void BandRun::makeRow(unsigned int row, Worker& worker, std::uint8_t* out, std::uint8_t* previous,
                      long& previousSingle) {
    const unsigned int width = p.composer.width();
    auto toBytes = [width](const Pixel* in, std::uint8_t* o) {
        const auto* q = reinterpret_cast<const std::uint16_t*>(in);
        // The 16-bit quanta cut to 8 bits as GraphicsMagick cuts them.
        for (std::size_t k = 0; k < std::size_t(width) * 3; ++k)
            o[k] = ScaleQuantumToChar(q[k]);
    };
    const unsigned int printHeight = p.composer.height();
    if (p.settings.height == printHeight) {
        if (const Pixel* p = printRow(row, worker))
            toBytes(p, out);
        else
            throw std::runtime_error("a view row was not at hand");
        return;
    }
    RowStretcher::Cover& cover = worker.cover;
    RowStretcher::cover(row, p.settings.height, printHeight, cover);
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

bool BandRun::encode(unsigned int strip, Worker& worker) {
    const unsigned int first = band.first + strip * stripHeight;
    const unsigned int end = std::min(band.end, first + stripHeight);
    const std::size_t rowBytes = std::size_t(p.composer.width()) * 3;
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
    const std::uint8_t* prior = above ? worker.raw.data() : (first > 0 ? p.lastRow.data() : nullptr);
    auto encoded = worker.encoder->encode(rows, end - first, prior, first == 0, end == p.settings.height);
    if (!encoded) {
        fail(encoded.error());
        return false;
    }
    if (end == band.end)
        p.nextLastRow.assign(worker.raw.data() + rawBytes - rowBytes, worker.raw.data() + rawBytes);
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

void BandRun::work(Worker& worker) {
    // The thread's times join the writer's whichever way it ends.
    struct Tally {
        BandRun& run;
        Worker& worker;
        ~Tally() {
            std::lock_guard lock(run.relay.mutex);
            run.p.statistics.decoding += worker.decoding;
            run.p.statistics.composing += worker.composing;
            run.p.statistics.encoding += worker.encoding;
            worker.decoding = worker.composing = worker.encoding = 0;
        }
    } tally{*this, worker};
    const unsigned int width = p.composer.width();
    try {
        if (!worker.encoder) {
            worker.encoder = std::make_unique<PngStripEncoder>(width, p.settings.level);
            worker.made.resize(PrintBandPlan::widestCover(p.settings.height, p.composer.height()) + 1);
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
                if (nextStrip < stripCount && nextStrip < relay.written + p.plan.ahead &&
                    stripReady(nextStrip)) {
                    strip = nextStrip++;
                    break;
                }
                if (nextStrip >= stripCount)
                    return;
                view = pickStream();
                if (view >= 0) {
                    streams[std::size_t(view)].busy = true;
                    if (p.held[std::size_t(view)] == 0)
                        takeRoom(std::size_t(view));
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
            // A view's decoding names the view.
            fail(view >= 0 ? QObject::tr("Not enough memory to decode %1.")
                                 .arg(p.views[std::size_t(view)].fileName())
                           : MemoryBudget::outOfMemoryMessage());
            return;
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
            return;
        }
    }
}

std::expected<void, QString> BandRun::run(const PngStripWriter::Sink& sink, PngStream& stream,
                                          const BandedPrintWriter::Channels& channels,
                                          unsigned int& rowsWritten) {
    stripHeight = p.plan.stripHeight;
    stripCount = (band.end - band.first + stripHeight - 1) / stripHeight;
    bands.resize(p.views.size());
    streams.resize(p.views.size());
    for (std::size_t v = 0; v < p.views.size(); ++v) {
        const View& view = p.views[v];
        const std::vector<Run>& runs = band.runs[v];
        bands[v] = band.ring && !runs.empty()
                       ? ViewBand::ring(PrintBandPlan::bandWidth(view), view.layout.bytesPerPixel,
                                        runs.front(), band.capacity[v])
                       : ViewBand(PrintBandPlan::bandWidth(view), view.layout.bytesPerPixel, runs);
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
        if (p.readers[v] && (view.turned || p.readers[v]->nextRow() > s.from))
            closeReader(v);
        s.done = 0;
        // A reader kept from the band before asks this band for room from now on.
        if (p.readers[v]) {
            s.done = p.readers[v]->nextRow();
            watchWholeDecode(v);
        }
    }
    finishedStrips.assign(stripCount, 0);
    updateNeeded();

    const unsigned int threadCount = p.plan.threads;
    // However the hand-on below ends, an exception included, the workers are stopped and joined
    // before the band's state goes; whatever a worker throws, its scheduling included, fails
    // the band with its reason.
    StripRelay::Workers threads(relay);
    const std::size_t started = threads.start(std::min<unsigned int>(threadCount, unsigned(p.workers.size())),
                                              [this](unsigned int t) { work(p.workers[t]); });
    if (started == 0)
        return std::unexpected(QObject::tr("Not enough memory to start the threads that write the image."));
    p.statistics.threads = std::max(p.statistics.threads, unsigned(started));
    ++p.statistics.bands;

    const unsigned int height = p.settings.height;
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

} // namespace tavrimond
