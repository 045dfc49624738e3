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
#include "interlacer/PrintBandPlan.h"
#include "interlacer/PrintRowComposer.h"

#include <QString>

#include <expected>
#include <vector>

namespace tavrimond {

class BandedPrintWriter {
public:
    using View = PrintBandPlan::View;
    using Settings = PrintBandPlan::Settings;
    using Band = PrintBandPlan::Band;
    using Plan = PrintBandPlan;

    // Where the workers' time went, summed over the threads (seconds of processor time each).
    struct Statistics {
        double decoding = 0;  // reading the view files into their bands
        double composing = 0; // making, stretching and narrowing the print's rows
        double encoding = 0;  // filtering and deflating them
        unsigned int bands = 0;
        unsigned int threads = 0;
    };

    // The plan comes from PrintBandPlan::make with the same composer, views and settings.
    BandedPrintWriter(const PrintRowComposer& composer, std::vector<View> views, Settings settings,
                      Plan plan);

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

private:
    const PrintRowComposer& composer;
    std::vector<View> views;
    Settings settings;
    Plan m_plan;
    Statistics m_statistics;
};

} // namespace tavrimond
