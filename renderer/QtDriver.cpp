// Frame hand-over and parallel conversion of the live display driver.
#include "renderer/QtDriver.h"

#include "renderer/QtDisplay.h"
#include "renderer/SrgbTable.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace tavrimond {

// Built once at static initialisation; toByte reads every converted channel from it.
const std::array<std::uint8_t, 4096> QtDriver::srgb_lut = SrgbTable::build();

namespace {

std::uint8_t toByte(ccl::half channel) {
    const float value = ccl::half_to_float(channel);
    // Clamps to [0,1] and truncates to one of 4096 entries, e.g. 0.5 gives 2047 and anything above
    // 1 gives 4095.
    const int index = value < 0.0f ? 0 : value > 1.0f ? 4095 : int(value * 4095.0f);
    return QtDriver::srgb_lut[std::size_t(index)];
}

}  // namespace

QtDriver::QtDriver(QtDisplay* display) : m_display(display) {}

void QtDriver::next_tile_begin() {}

bool QtDriver::update_begin(const Params& params, int, int) {
    Slot& back = m_slots[m_back];
    if (!(params.full_size == back.size)) {
        back.pixels.assign(std::size_t(params.full_size.x * params.full_size.y), ccl::half4{});
        back.size = params.full_size;
    }
    return true;
}

ccl::half4* QtDriver::map_texture_buffer() {
    Slot& back = m_slots[m_back];
    if (back.pixels.empty()) {
        qCritical() << "ERROR: Buffer is empty!";
        return nullptr;
    }
    return back.pixels.data();
}

void QtDriver::unmap_texture_buffer() {}

void QtDriver::update_end() {
    {
        std::lock_guard lock(m_mutex);
        m_newFrame = true;
        std::swap(m_back, m_front);
    }
    requestRepaint();
}

// Both slots and the converted image are cleared here, so nothing from the old render can be shown
// again; m_newFrame makes the next draw convert the zeros.
void QtDriver::zero() {
    {
        std::lock_guard lock(m_mutex);
        for (Slot& slot : m_slots)
            std::fill(slot.pixels.begin(), slot.pixels.end(), ccl::half4{});
        m_newFrame = true;
        if (!m_image.isNull())
            m_image.fill(Qt::black);
    }
    requestRepaint();
}

void QtDriver::requestRepaint() {
    if (m_display)
        QMetaObject::invokeMethod(m_display, "update", Qt::QueuedConnection);
}

void QtDriver::draw(const Params&) {
    if (!m_display)
        return;
    std::lock_guard lock(m_mutex);
    const Slot& front = m_slots[m_front];
    const int width = front.size.x;
    const int height = front.size.y;
    if (width == 0 || height == 0 || front.pixels.empty())
        return;
    // Without a new frame the last image stays; the first draw always converts, because the image
    // is still null.
    if (!m_newFrame && !m_image.isNull())
        return;
    if (m_image.size() != QSize(width, height) || m_image.format() != QImage::Format_RGB32)
        m_image = QImage(width, height, QImage::Format_RGB32);
    // One entry per row, 0 to height−1, for blockingMap to hand out to the worker threads.
    m_rows.resize(std::size_t(height));
    std::iota(m_rows.begin(), m_rows.end(), 0);
    // The display shares the previous image: detach here, once, rather than in every row task
    // (QImage::scanLine detaches, which is not safe from several threads at once).
    uchar* const bits = m_image.bits();
    const qsizetype bytesPerLine = m_image.bytesPerLine();
    QtConcurrent::blockingMap(m_rows, [&front, bits, bytesPerLine, width, height](int row) {
        uchar* out = bits + qsizetype(height - 1 - row) * bytesPerLine;
        const ccl::half4* in = &front.pixels[std::size_t(row) * std::size_t(width)];
        for (int x = 0; x < width; ++x) {
            // Bytes B, G, R and then 255 make up RGB32's 0xffRRGGBB word as it is laid out in
            // little-endian memory.
            out[4 * x] = toByte(in[x].z);
            out[4 * x + 1] = toByte(in[x].y);
            out[4 * x + 2] = toByte(in[x].x);
            out[4 * x + 3] = 255;
        }
    });
    m_newFrame = false;
    // The display gets an image sharing this data; the next conversion detaches from it through
    // bits().
    m_display->setImage(m_image);
}

} // namespace tavrimond
