// The rows of one view that a band of the print reads, held packed: 8-bit RGB (3 bytes a pixel)
// or 16-bit RGB (6 bytes) as the file holds them. Either every row of one or a few runs, or a
// ring: a window of consecutive rows that slides down the view as the print is written, each new
// row taking the place of the row `capacity` above it, so that a view costs a few megabytes
// however high it is. Views turned a quarter turn for horizontal lenticules are held turned:
// their rows are the file's columns.
#pragma once

#include "interlacer/LargeBuffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavrimond {

class ViewBand {
public:
    // A run of rows, first to last included.
    using Run = std::pair<unsigned int, unsigned int>;

    ViewBand() = default;
    // Every row of the runs; `width` pixels a row as the print reads the view (turned). No memory
    // is taken yet.
    ViewBand(unsigned int width, unsigned int bytesPerPixel, std::vector<Run> runs);
    // A ring of `capacity` rows over the rows of `run`, read in order.
    static ViewBand ring(unsigned int width, unsigned int bytesPerPixel, Run run, unsigned int capacity);

    // Bytes the rows of the runs take.
    static std::uint64_t bytesFor(unsigned int width, unsigned int bytesPerPixel, const std::vector<Run>& runs);
    std::uint64_t bytes() const;

    // Takes the memory, keeping what it holds when that is enough; false when the system has
    // none to give.
    bool allocate();

    unsigned int width() const { return m_width; }
    unsigned int bytesPerPixel() const { return m_bytesPerPixel; }
    std::size_t rowBytes() const { return std::size_t(m_width) * m_bytesPerPixel; }
    const std::vector<Run>& runs() const { return m_runs; }
    bool isRing() const { return capacity > 0; }
    unsigned int ringCapacity() const { return capacity; }

    // The row's pixels, null when the band does not hold it (a ring holds the rows stored last).
    const std::uint8_t* row(unsigned int row) const;
    // Where row `row` goes: any row of the runs, or for a ring the row after the last stored,
    // which replaces the row `capacity` above it once stored.
    std::uint8_t* place(unsigned int row);
    // A ring's rows up to `row` are stored.
    void stored(unsigned int row);

private:
    int find(unsigned int row) const;

    unsigned int m_width = 0;
    unsigned int m_bytesPerPixel = 3;
    std::vector<Run> m_runs;
    std::vector<std::size_t> offsets;
    unsigned int capacity = 0;
    // The rows a ring holds: [low, next).
    std::atomic<unsigned int> low{0};
    std::atomic<unsigned int> next{0};
    LargeBuffer data;

public:
    ViewBand(ViewBand&& other) noexcept;
    ViewBand& operator=(ViewBand&& other) noexcept;
};

} // namespace tavrimond
