// Frame hand-over and conversion of the offscreen display driver.
#include "renderer/FileImageDriver.h"

#include "renderer/SrgbTable.h"

#include <cmath>

namespace tavrimond {

// HALF_TO_BYTE below calls toByte during static initialisation, so this table must be defined
// above it in the same file; that order makes it ready first.
const std::array<std::uint8_t, 4096> FileImageDriver::SRGB_LUT = SrgbTable::build();

std::uint8_t FileImageDriver::toByte(ccl::half channel) {
    const float value = ccl::half_to_float(channel);
    int index;
    if (value < 0.0f)
        index = 0;
    else if (value > 1.0f)
        index = 4095;
    else
        index = int(value * 4095.0f);
    return SRGB_LUT[std::size_t(index)];
}

namespace {

// toByte of every half value, so that a frame converts with one lookup per channel: the
// conversion runs between two frames of an export, when no other work is ready.
const std::array<std::uint8_t, 65536> HALF_TO_BYTE = [] {
    std::array<std::uint8_t, 65536> table{};
    for (std::size_t h = 0; h < table.size(); ++h)
        table[h] = FileImageDriver::toByte(ccl::half(h));
    return table;
}();

}  // namespace

void FileImageDriver::next_tile_begin() {}

bool FileImageDriver::update_begin(const Params& params, int, int) {
    // The back buffer is reallocated only when the frame size changes; otherwise it is reused and
    // overwritten.
    if (!(params.full_size == m_back.size)) {
        m_back.pixels.assign(std::size_t(params.full_size.x * params.full_size.y), ccl::half4{});
        m_back.size = params.full_size;
    }
    return true;
}

// Null until update_begin has sized the buffer with a non-empty frame.
ccl::half4* FileImageDriver::map_texture_buffer() { return m_back.pixels.empty() ? nullptr : m_back.pixels.data(); }

void FileImageDriver::unmap_texture_buffer() {}

void FileImageDriver::update_end() {
    std::lock_guard lock(m_mutex);
    // The swap hands the finished frame to draw without copying, and the old front becomes the
    // next back buffer.
    std::swap(m_front, m_back);
    m_newFrame = true;
}

void FileImageDriver::zero() {
    std::lock_guard lock(m_mutex);
    std::fill(m_front.pixels.begin(), m_front.pixels.end(), ccl::half4{});
    std::fill(m_back.pixels.begin(), m_back.pixels.end(), ccl::half4{});
    // Dropping the image makes getImage return a null image until the next frame is drawn.
    m_image = QImage();
    m_newFrame = false;
}

void FileImageDriver::draw(const Params&) {
    std::lock_guard lock(m_mutex);
    // Only a freshly swapped frame is converted, so repeated draws of the same frame cost nothing.
    if (!m_newFrame || m_front.size.x == 0)
        return;
    if (m_image.size() != QSize(m_front.size.x, m_front.size.y))
        m_image = QImage(m_front.size.x, m_front.size.y, QImage::Format_RGB888);
    convert_buffer_to_qimage(m_front, m_image);
    m_newFrame = false;
}

// The lock keeps a concurrent draw from rewriting the image while it is being returned.
QImage FileImageDriver::getImage() const {
    std::lock_guard lock(m_mutex);
    return m_image;
}

void FileImageDriver::convert_buffer_to_qimage(const Slot& slot, QImage& image) {
    const int width = slot.size.x;
    const int height = slot.size.y;
    // This also covers a slot whose buffer holds fewer pixels than its size claims.
    if (width < 1 || height < 1 || slot.pixels.size() < std::size_t(width) * std::size_t(height))
        return;
    for (int row = 0; row < height; ++row) {
        // Slot rows are stored bottom first, so slot row 0 fills the image's last scan line.
        uchar* out = image.scanLine(height - 1 - row);
        const ccl::half4* in = &slot.pixels[std::size_t(row) * std::size_t(width)];
        for (int x = 0; x < width; ++x) {
            // Only the first three channels are read, and each 3-byte output pixel is written in
            // RGB888 order.
            out[3 * x] = HALF_TO_BYTE[in[x].x];
            out[3 * x + 1] = HALF_TO_BYTE[in[x].y];
            out[3 * x + 2] = HALF_TO_BYTE[in[x].z];
        }
    }
}

} // namespace tavrimond
