// The work of one band of a banded print: worker threads take decoding chunks and strips to make
// and encode from one queue, a strip as soon as the views have decoded the rows it reads, and the
// calling thread hands the strips on in order. The band keeps the memory rule stated where the
// plan is made (PrintBandPlan.cpp): its readers' room is counted here, under the band's lock.
#pragma once

#include "interlacer/BandedPrintWriter.h"
#include "interlacer/LargeBuffer.h"
#include "interlacer/PngStripEncoder.h"
#include "interlacer/PrintBandPlan.h"
#include "interlacer/RowStretcher.h"
#include "interlacer/StripRelay.h"
#include "interlacer/ViewBand.h"
#include "interlacer/ViewRowReader.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <utility>
#include <vector>

namespace tavrimond {

class BandRun {
public:
    using View = PrintBandPlan::View;
    using Band = PrintBandPlan::Band;
    using Pixel = PrintRowComposer::Pixel;

    // What one thread works with, kept from band to band: fresh buffers for every band would cost
    // their page faults again.
    struct Worker {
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

    // The print the bands belong to, and what one band hands on to the next.
    struct Print {
        Print(const PrintRowComposer& composer, const std::vector<View>& views,
              const PrintBandPlan::Settings& settings, const PrintBandPlan& plan,
              BandedPrintWriter::Statistics& statistics)
            : composer(composer), views(views), settings(settings), plan(plan), statistics(statistics),
              readers(views.size()), held(views.size(), 0), wholeDecodesAsked(views.size(), 0),
              workers(plan.threads) {}

        const PrintRowComposer& composer;
        const std::vector<View>& views;
        const PrintBandPlan::Settings& settings;
        const PrintBandPlan& plan;
        BandedPrintWriter::Statistics& statistics;
        // Readers left open for the next band, which reads on where they stopped.
        std::vector<std::unique_ptr<ViewRowReader>> readers;
        // What each view's reader holds of the readers' room (0 while it is not open), and all
        // of them together.
        std::vector<std::uint64_t> held;
        std::uint64_t decoderBytesInUse = 0;
        // Views whose readers asked to decode their files whole when the plan had no room
        // counted for it: the band stops, and the print is to be planned again with them.
        std::vector<char> wholeDecodesAsked;
        std::vector<Worker> workers;
        // The last row of the band before, which the filters of the first strip read.
        std::vector<std::uint8_t> lastRow;
        std::vector<std::uint8_t> nextLastRow;
    };

    BandRun(Print& print, const Band& band, const Band* next) : p(print), band(band), next(next) {}

    // The band's strips, made and handed to the sink through the stream; `rowsWritten` counts on
    // for the progress. An interruption of either channel ends it with Image::interruptedMessage().
    std::expected<void, QString> run(const PngStripWriter::Sink& sink, PngStream& stream,
                                     const BandedPrintWriter::Channels& channels, unsigned int& rowsWritten);

private:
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

    // Print rows that written rows [first, last] read.
    std::pair<unsigned int, unsigned int> printRowsOf(unsigned int first, unsigned int last) const {
        return PrintBandPlan::printRows(first, last, p.settings.height, p.composer.height());
    }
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

    // The readers' room, as the plan's rule says; under the lock.
    // Whether the reader of a file not yet open fits beside the open ones now.
    bool fitsBeside(std::size_t view) const;
    // A file about to be opened takes its reader's working bytes; a reader closed gives back
    // what it held.
    void takeRoom(std::size_t view);
    void closeReader(std::size_t view);
    // Whether a reader done with this band stays open for the next.
    bool staysOpen(std::size_t view) const;
    // Asked by a reader before it decodes its file whole after all (not under the lock): the plan
    // counted its room already, or the band stops for the print to be planned again.
    std::expected<void, QString> admitWholeDecode(std::size_t view);
    void watchWholeDecode(std::size_t view);

    Print& p;
    const Band& band;
    const Band* next;

    std::vector<ViewBand> bands;
    std::vector<Stream> streams;
    unsigned int stripCount = 0;
    unsigned int stripHeight = 1;

    // Its lock guards the band's state below as well, and the print's readers and their bytes.
    StripRelay relay;
    unsigned int nextStrip = 0;
    std::vector<char> finishedStrips;
    unsigned int firstUnfinished = 0;
};

} // namespace tavrimond
