// Writes the interlaced print as PNG within a memory budget, band after band of its rows. For a
// band, every view file is decoded row by row into the rows the band reads (ViewBand), and worker
// threads make the band's rows (PrintRowComposer), stretch them to the printer's height, filter
// and deflate them in strips (PngStripEncoder) while the decoding goes on: a strip is taken as
// soon as the views have decoded the rows it reads. The calling thread hands the strips on in
// order, reports progress and watches for cancellation. When the views fit the budget whole,
// the print is one band and every file is decoded once. A view found damaged partway, whose
// reader must decode it whole after all, has the print planned again with room for that and
// written again from its first byte.
#pragma once

#include "common/StatusController.h"
#include "interlacer/PngStripWriter.h"
#include "interlacer/PrintBandPlan.h"
#include "interlacer/PrintRowComposer.h"

#include <QString>

#include <expected>
#include <functional>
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

    // Drops every byte the sink has taken, so that the file is written again from its start.
    using Rewind = std::function<std::expected<void, QString>()>;

    // Writes the file's bytes to the sink in order; a print written again after a view was found
    // damaged partway is rewound first, and its progress starts over. Progress ("Saving image")
    // goes out on the secondary channel from the calling thread, which is also where an
    // interruption of either channel is seen; it ends the writing with
    // Image::interruptedMessage().
    std::expected<void, QString> write(const PngStripWriter::Sink& sink, const Rewind& rewind,
                                       const Channels& channels);

    const Statistics& statistics() const { return m_statistics; }

private:
    // The plan of the print once `views` are known to need their whole decodes
    // (View::wholeDecode), or why there is none, naming the damaged file that does not fit. Whether
    // there is one depends on the budget and not on the threads: the plan on one thread decides,
    // the threads of the settings are taken where they fit too.
    static std::expected<Plan, QString> planWithWholeDecodes(const PrintRowComposer& composer,
                                                             const std::vector<View>& views,
                                                             const Settings& settings);

    const PrintRowComposer& composer;
    std::vector<View> views;
    Settings settings;
    Plan m_plan;
    Statistics m_statistics;
};

} // namespace tavrimond
