// The print's bands run one after the other, handing on their readers, workers and last row; a
// view found damaged partway has the print planned again and started over.
#include "interlacer/BandedPrintWriter.h"

#include "interlacer/BandRun.h"
#include "interlacer/Image.h"
#include "interlacer/MemoryBudget.h"

#include <QObject>

#include <algorithm>

namespace tavrimond {

BandedPrintWriter::BandedPrintWriter(const PrintRowComposer& composer, std::vector<View> views,
                                     Settings settings, Plan plan)
    : composer(composer), views(std::move(views)), settings(settings), m_plan(std::move(plan)) {}

// Whether a plan exists is decided on one thread; the settings' thread count is tried only after
// that succeeds and asks for more than one, falling back to the one-thread plan if it does not
// fit.
std::expected<BandedPrintWriter::Plan, QString>
BandedPrintWriter::planWithWholeDecodes(const PrintRowComposer& composer, const std::vector<View>& views,
                                        const Settings& settings) {
    Settings single = settings;
    single.threads = 1;
    auto smallest = PrintBandPlan::make(composer, views, single);
    if (!smallest) {
        // The figure is rounded down to whole megabytes, as it is a most.
        const std::uint64_t room = PrintBandPlan::largestReaderRoom(composer, views, single);
        // Below 1 GiB the room is cut down to whole MiB by shifting; e.g. 3,500,000 bytes shows as
        // 3,145,728. From 1 GiB up it is shown exact.
        const std::uint64_t shown = room >= (std::uint64_t(1) << 30) ? room : room >> 20 << 20;
        for (const View& view : views)
            if (view.wholeDecode && view.readerBytes() > room)
                return std::unexpected(
                    QObject::tr("Cannot read %1 in one piece: it is damaged partway, and decoding it "
                                "whole needs %2, and at most %3 of the job's memory could be made free "
                                "for it.")
                        .arg(view.fileName(), MemoryBudget::describe(view.layout.fallbackBytes),
                             MemoryBudget::describe(shown)));
        // No whole-decode view exceeds the room, so the one-thread plan's own error is passed on.
        return smallest;
    }
    if (settings.threads > 1)
        if (auto plan = PrintBandPlan::make(composer, views, settings))
            return plan;
    return smallest;
}

std::expected<void, QString> BandedPrintWriter::write(const PngStripWriter::Sink& sink, const Rewind& rewind,
                                                      const Channels& channels) {
    // Every pass after the first rewinds the sink before a new PNG head goes out; a failing rewind
    // ends the writing with its error.
    for (bool first = true;; first = false) {
        if (!first)
            if (auto rewound = rewind(); !rewound)
                return rewound;
        PngStream stream(composer.width(), settings.height, settings.resolution);
        if (auto handed = sink(stream.head()); !handed)
            return handed;
        // The print carries state across bands: after each band the row it finished on is swapped
        // into lastRow for the next band.
        BandRun::Print print(composer, views, settings, m_plan, m_statistics);
        unsigned int rowsWritten = 0;
        std::expected<void, QString> done;
        // Bands stop at the first failure, since the loop tests done.
        for (std::size_t b = 0; b < m_plan.bands.size() && done; ++b) {
            // The following band, or null after the last one.
            const Band* next = b + 1 < m_plan.bands.size() ? &m_plan.bands[b + 1] : nullptr;
            BandRun run(print, m_plan.bands[b], next);
            done = run.run(sink, stream, channels, rowsWritten);
            print.lastRow.swap(print.nextLastRow);
        }
        const auto& asked = print.wholeDecodesAsked;
        // Success, interruption or a failure where no view asked to be decoded whole ends the
        // writing; only a view found damaged leads to planning again.
        if (done || done.error() == Image::interruptedMessage() ||
            std::none_of(asked.begin(), asked.end(), [](char a) { return a != 0; }))
            return done;
        // Every restart adds a view to those decoded whole: there are at most as many as views.
        for (std::size_t v = 0; v < views.size(); ++v)
            if (asked[v])
                views[v].wholeDecode = true;
        // A failed replan ends the writing with its reason naming the file; otherwise the loop
        // writes the print again under the new plan.
        auto plan = planWithWholeDecodes(composer, views, settings);
        if (!plan)
            return std::unexpected(plan.error());
        m_plan = std::move(*plan);
    }
}

} // namespace tavrimond
