// A large block of memory mapped on its own and asked for in huge pages where the system offers
// them: touching gigabytes of fresh memory page by page costs seconds of page faults, above all
// on virtual machines, and huge pages take a 512th of the faults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrimond {

class LargeBuffer {
public:
    LargeBuffer() = default;
    // The block, or an empty buffer when the system has no memory to give (see data()).
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // At least `bytes` from now on, the first `keep` bytes kept; a buffer reused for work of
    // the same size keeps its pages. False when the system has no memory to give.
    bool reserve(std::size_t bytes, std::size_t keep = 0);

private:
    void release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t mapped = 0;
};

} // namespace tavrimond
