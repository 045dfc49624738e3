// Writes the interlaced print as PNG within a memory budget, band after band of its rows. For a
// band, every view file is decoded row by row into the rows the band reads (ViewBand), and worker
// threads make the band's rows (PrintRowComposer), stretch them to the printer's height, filter
// and deflate them in strips (PngStripEncoder) while the decoding goes on: a strip is taken as
// soon as the views have decoded the rows it reads. The calling thread hands the strips on in
// order, reports progress and watches for cancellation. When the views fit the budget whole,
// the print is one band and every file is decoded once.
#pragma once

#include "common/StatusController.h"
#include "interlacer/PngStripWriter.h"
#include "interlacer/PrintRowComposer.h"
#include "interlacer/ViewRowReader.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace tavrimond {

class BandedPrintWriter {
public:
    // A view file; turned files are read a quarter turn counterclockwise (horizontal lenticules).
    struct View {
        QString path;
        QString name; // how failures name it
        ViewRowReader::Layout layout;
        bool turned = false;
    };

    struct Settings {
        unsigned int height = 0; // rows written: the print's rows stretched to it when they differ
        std::optional<PngStream::Resolution> resolution;
        std::uint64_t budget = 0;
        int threads = 1;
        int level = 1; // zlib level
    };

    // Rows [first, end) of the written image, and the runs of rows of every view they read:
    // held whole, or passing through a ring of `capacity` rows per view.
    struct Band {
        unsigned int first = 0;
        unsigned int end = 0;
        std::vector<std::vector<ViewBand::Run>> runs;
        bool ring = false;
        std::vector<unsigned int> capacity;
        std::uint64_t bytes = 0;        // the views' rows held
        std::uint64_t decoderBytes = 0; // room for the decoders beside them
    };

    // How the budget is spent: bands of view rows, the writer's strips, the decoders beside them.
    struct Plan {
        std::vector<Band> bands;
        unsigned int stripHeight = 1;
        unsigned int threads = 1;         // workers: fewer than the cores when the budget is tight
        unsigned int ahead = 1;           // strips done and waiting to be written, at most
        std::uint64_t writerBytes = 0;    // strips in the making and waiting, on every thread
        std::uint64_t decoderBytes = 0;   // room for the decoders at work
        // Kept in the decoders' room of every band for one file decoded whole after its row
        // decoder gave up partway, beyond the row decoder's own bytes.
        std::uint64_t fallbackRoom = 0;
        std::uint64_t largestBand = 0;
    };

    // Where the workers' time went, summed over the threads (seconds of processor time each).
    struct Statistics {
        double decoding = 0;  // reading the view files into their bands
        double composing = 0; // making, stretching and narrowing the print's rows
        double encoding = 0;  // filtering and deflating them
        unsigned int bands = 0;
        unsigned int threads = 0;
    };

    // The plan of a print within the budget, or why there is none ("not enough memory").
    static std::expected<Plan, QString> plan(const PrintRowComposer& composer, const std::vector<View>& views,
                                             const Settings& settings);

    BandedPrintWriter(const PrintRowComposer& composer, std::vector<View> views, Settings settings, Plan plan);

    // The job's two status channels; a user interface may interrupt either.
    struct Channels {
        StatusController* primary = nullptr;
        StatusController* secondary = nullptr;
    };

    // Writes the file's bytes to the sink in order. Progress ("Saving image") goes out on the
    // secondary channel from the calling thread, which is also where an interruption of either
    // channel is seen; it ends the writing with Image::interruptedMessage().
    std::expected<void, QString> write(const PngStripWriter::Sink& sink, const Channels& channels);

    const Statistics& statistics() const { return m_statistics; }

    // The output row `row` of the written image covers these print rows.
    std::pair<unsigned int, unsigned int> printRowsOf(unsigned int first, unsigned int last) const;

private:
    class BandRun;
    struct Worker;

    const PrintRowComposer& composer;
    std::vector<View> views;
    Settings settings;
    Plan m_plan;
    Statistics m_statistics;
};

} // namespace tavrimond
