// The print's bands run one after the other, handing on their readers, workers and last row.
#include "interlacer/BandedPrintWriter.h"

#include "interlacer/BandRun.h"

namespace tavrimond {

BandedPrintWriter::BandedPrintWriter(const PrintRowComposer& composer, std::vector<View> views,
                                     Settings settings, Plan plan)
    : composer(composer), views(std::move(views)), settings(settings), m_plan(std::move(plan)) {}

std::expected<void, QString> BandedPrintWriter::write(const PngStripWriter::Sink& sink,
                                                      const Channels& channels) {
    PngStream stream(composer.width(), settings.height, settings.resolution);
    if (auto handed = sink(stream.head()); !handed)
        return handed;
    BandRun::Print print(composer, views, settings, m_plan, m_statistics);
    unsigned int rowsWritten = 0;
    for (std::size_t b = 0; b < m_plan.bands.size(); ++b) {
        const Band* next = b + 1 < m_plan.bands.size() ? &m_plan.bands[b + 1] : nullptr;
        BandRun run(print, m_plan.bands[b], next);
        if (auto done = run.run(sink, stream, channels, rowsWritten); !done)
            return done;
        print.lastRow.swap(print.nextLastRow);
    }
    return {};
}

} // namespace tavrimond
