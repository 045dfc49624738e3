// How a banded print spends its memory budget: bands of the written rows with the view rows each
// band reads, held whole or passing through rings, the writer's strips, and the room of the
// readers that decode the view files. Made once, before the writing starts; the rule the bands
// keep is stated where the plan is made.
#pragma once

#include "interlacer/PngStripWriter.h"
#include "interlacer/PrintRowComposer.h"
#include "interlacer/ViewRowReader.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace tavrimond {

class PrintBandPlan {
public:
    // A view file; turned files are read a quarter turn counterclockwise (horizontal lenticules).
    struct View {
        QString path;
        QString name; // how failures name it
        ViewRowReader::Layout layout;
        bool turned = false;
        // Found damaged partway: its reader's room is the whole decode its reader falls back on.
        bool wholeDecode = false;

        // How messages about the memory this view takes name it: its file name, quoted.
        QString fileName() const;
        // The room its reader takes while it reads.
        std::uint64_t readerBytes() const;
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
        std::uint64_t decoderBytes = 0; // room for the readers beside them
    };

    // The plan of a print within the budget, or why there is none ("not enough memory").
    static std::expected<PrintBandPlan, QString>
    make(const PrintRowComposer& composer, const std::vector<View>& views, const Settings& settings);

    // The most room one reader can have when the rest of the print takes the least it can: the
    // budget less the writer's strips and the largest band of one written row. A plan is made
    // whenever no reader needs more (0 when the rest alone does not fit).
    static std::uint64_t largestReaderRoom(const PrintRowComposer& composer, const std::vector<View>& views,
                                           const Settings& settings);

    std::vector<Band> bands;
    unsigned int stripHeight = 1;
    unsigned int threads = 1;       // workers: fewer than the cores when the budget is tight
    unsigned int ahead = 1;         // strips done and waiting to be written, at most
    std::uint64_t writerBytes = 0;  // strips in the making and waiting, on every thread
    std::uint64_t decoderBytes = 0; // the readers' room in the band that holds the most rows
    std::uint64_t largestBand = 0;

    // File rows a decoding task reads before it gives the thread back to the queue; a ring holds
    // that many beyond the rows its strips read.
    static constexpr unsigned int CHUNK_ROWS = 64;

    // Pixels a row of the view has as the print reads it.
    static unsigned int bandWidth(const View& view);
    // Print rows that written rows [first, last] read, of a print `printHeight` rows high written
    // `height` rows high.
    static std::pair<unsigned int, unsigned int> printRows(unsigned int first, unsigned int last,
                                                           unsigned int height, unsigned int printHeight);
    // The most print rows one written row covers.
    static unsigned int widestCover(unsigned int height, unsigned int printHeight);
};

} // namespace tavrimond
