// Anonymous mappings advised for huge pages; small blocks come from the heap.
#include "interlacer/LargeBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tavrimond {

namespace {

// 2 MiB, the size mapping lengths are rounded up to. Blocks below it come from malloc and go back
// through free; blocks from it up are mapped on their own.
constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) {
    // A zero-byte request leaves the buffer empty: data() null, size() 0.
    if (bytes == 0)
        return;
    if (bytes < HUGE_PAGE) {
        m_data = static_cast<std::uint8_t*>(std::malloc(bytes));
        m_size = m_data != nullptr ? bytes : 0;
        return;
    }
    // Rounds up to whole huge pages: 5 MiB asked maps 6 MiB. m_size keeps the 5 MiB asked for,
    // while mapped keeps the 6 MiB that munmap needs.
    const std::size_t length = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // On failure the buffer stays empty, which is how callers see that no memory was given.
    if (block == MAP_FAILED)
        return;
#ifdef MADV_HUGEPAGE
    ::madvise(block, length, MADV_HUGEPAGE);
#endif
    m_data = static_cast<std::uint8_t*>(block);
    m_size = bytes;
    mapped = length;
}

bool LargeBuffer::reserve(std::size_t bytes, std::size_t keep) {
    if (bytes <= m_size)
        return true;
    // The old block stays untouched until the new one exists, so a failed reserve leaves the
    // buffer and its contents as they were.
    LargeBuffer larger(bytes);
    if (larger.size() < bytes)
        return false;
    // The copy never reads past the old block: keep 10 with an old size of 4 copies 4 bytes.
    if (keep > 0)
        std::memcpy(larger.data(), m_data, std::min(keep, m_size));
    *this = std::move(larger);
    return true;
}

LargeBuffer::~LargeBuffer() {
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      mapped(std::exchange(other.mapped, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        mapped = std::exchange(other.mapped, 0);
    }
    return *this;
}

void LargeBuffer::release() {
    if (m_data == nullptr)
        return;
    // A nonzero mapped tells a mapping from a malloc block; m_size cannot tell them apart, since
    // it holds the size asked for.
    if (mapped > 0)
        ::munmap(m_data, mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    mapped = 0;
}

} // namespace tavrimond
