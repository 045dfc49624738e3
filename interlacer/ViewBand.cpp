// Packed rows of a view for one band of the print: runs of rows, or a ring.
#include "interlacer/ViewBand.h"

namespace tavrimond {

ViewBand::ViewBand(unsigned int width, unsigned int bytesPerPixel, std::vector<Run> runs)
    : m_width(width), m_bytesPerPixel(bytesPerPixel), m_runs(std::move(runs)) {
    std::size_t at = 0;
    for (const Run& run : m_runs) {
        // Each run starts where the previous one ended. With 100 pixels of 3 bytes and runs (0,9)
        // and (20,24), the offsets are 0 and 3000.
        offsets.push_back(at);
        at += std::size_t(run.second - run.first + 1) * rowBytes();
    }
}

ViewBand ViewBand::ring(unsigned int width, unsigned int bytesPerPixel, Run run, unsigned int capacity) {
    ViewBand band(width, bytesPerPixel, {run});
    // Between 1 row and the length of the run: run (10,19) with capacity 50 holds 10 rows.
    band.capacity = std::max(1u, std::min(capacity, run.second - run.first + 1));
    // low equal to next: the ring starts out holding no row.
    band.low = run.first;
    band.next = run.first;
    return band;
}

ViewBand::ViewBand(ViewBand&& other) noexcept
    : m_width(other.m_width), m_bytesPerPixel(other.m_bytesPerPixel), m_runs(std::move(other.m_runs)),
      offsets(std::move(other.offsets)), capacity(other.capacity), low(other.low.load()), next(other.next.load()),
      data(std::move(other.data)) {}

ViewBand& ViewBand::operator=(ViewBand&& other) noexcept {
    if (this != &other) {
        m_width = other.m_width;
        m_bytesPerPixel = other.m_bytesPerPixel;
        m_runs = std::move(other.m_runs);
        offsets = std::move(other.offsets);
        capacity = other.capacity;
        low = other.low.load();
        next = other.next.load();
        data = std::move(other.data);
    }
    return *this;
}

std::uint64_t ViewBand::bytesFor(unsigned int width, unsigned int bytesPerPixel, const std::vector<Run>& runs) {
    std::uint64_t rows = 0;
    for (const Run& run : runs)
        rows += std::uint64_t(run.second - run.first + 1);
    // Rows are counted in 64 bits, so a large band does not overflow when multiplied by width and
    // pixel size.
    return rows * width * bytesPerPixel;
}

std::uint64_t ViewBand::bytes() const {
    // A ring costs only its capacity in rows, whatever the length of its run.
    if (capacity > 0)
        return std::uint64_t(capacity) * rowBytes();
    return bytesFor(m_width, m_bytesPerPixel, m_runs);
}

bool ViewBand::allocate() {
    const std::uint64_t size = bytes();
    // An empty buffer is always taken anew, even when the size asked for is 0.
    if (data.size() >= size && data.size() > 0)
        return true;
    // Every byte is written by the decoder before it is read: no need to clear them.
    data = LargeBuffer(size);
    // False when the buffer got is smaller than asked.
    return data.size() >= size;
}

int ViewBand::find(unsigned int row) const {
    // The first run holding the row, or −1 when none does.
    for (std::size_t k = 0; k < m_runs.size(); ++k)
        if (row >= m_runs[k].first && row <= m_runs[k].second)
            return int(k);
    return -1;
}

const std::uint8_t* ViewBand::row(unsigned int row) const {
    if (capacity > 0) {
        // The acquire loads pair with the release stores in stored, so the bytes of a row are seen
        // once the row counts as held.
        if (row < low.load(std::memory_order_acquire) || row >= next.load(std::memory_order_acquire))
            return nullptr;
        // The slot is the row modulo the capacity: with 8 rows, row 13 lies in slot 5.
        return data.data() + std::size_t(row % capacity) * rowBytes();
    }
    const int k = find(row);
    if (k < 0)
        return nullptr;
    return data.data() + offsets[std::size_t(k)] + std::size_t(row - m_runs[std::size_t(k)].first) * rowBytes();
}

std::uint8_t* ViewBand::place(unsigned int row) {
    if (capacity > 0)
        return data.data() + std::size_t(row % capacity) * rowBytes();
    const int k = find(row);
    if (k < 0)
        return nullptr;
    return data.data() + offsets[std::size_t(k)] + std::size_t(row - m_runs[std::size_t(k)].first) * rowBytes();
}

void ViewBand::stored(unsigned int row) {
    if (capacity == 0)
        return;
    // Released after the row is written, so readers that see the new next also see its bytes.
    next.store(row + 1, std::memory_order_release);
    // The window is kept to `capacity` rows. With capacity 4, low 0 and row 5, 6 − 0 > 4, so low
    // becomes 2 and rows 2 to 5 are held.
    if (row + 1 - low.load(std::memory_order_relaxed) > capacity)
        low.store(row + 1 - capacity, std::memory_order_release);
}

} // namespace tavrimond
