// Rows handed out from a whole image decoded by GraphicsMagick.
#include "interlacer/MagickRowDecoder.h"

#include "interlacer/ViewFileReader.h"

#include <QObject>

#include <cstring>
#include <exception>

namespace tavrimond {

MagickRowDecoder::MagickRowDecoder(QString path, unsigned int width, unsigned int height, unsigned int bytesPerPixel,
                                   std::uint64_t fileBytes)
    : path(std::move(path)), m_width(width), m_height(height), m_bytesPerPixel(bytesPerPixel), fileBytes(fileBytes) {}

std::uint64_t MagickRowDecoder::workingBytes() const {
    // The decoded image at 16 bits a channel and four channels, and the file read whole.
    return std::uint64_t(m_width) * m_height * sizeof(MagickLib::PixelPacket) + fileBytes;
}

// decoded is set only after the size check passes, so a failed decode is tried again at the next
// read or seek.
std::expected<void, QString> MagickRowDecoder::decode() {
    if (decoded)
        return {};
    if (auto read = ViewFileReader::decode(path, image); !read)
        return read;
    // The width and height given by the caller come from the file's header. A decoded image of
    // another size would make rows run short or past the end.
    if (image.columns() != m_width || image.rows() != m_height)
        return std::unexpected(QObject::tr("the file holds %1 x %2 pixels where its header said %3 x %4")
                                   .arg(image.columns())
                                   .arg(image.rows())
                                   .arg(m_width)
                                   .arg(m_height));
    decoded = true;
    return {};
}

std::expected<void, QString> MagickRowDecoder::seek(unsigned int next) {
    if (auto done = decode(); !done)
        return done;
    // The row is not checked here; a row at or past the height makes the next read fail with "no
    // rows left".
    row = next;
    return {};
}

std::expected<void, QString> MagickRowDecoder::read(std::uint8_t* out) {
    if (auto done = decode(); !done)
        return done;
    if (row >= m_height)
        return std::unexpected(QObject::tr("no rows left"));
    // The row advances before the null check, so read(nullptr) skips a row without fetching
    // pixels.
    const unsigned int y = row++;
    if (out == nullptr)
        return {};
    const MagickLib::PixelPacket* p = nullptr;
    try {
        p = image.getConstPixels(0, y, m_width, 1);
    } catch (const std::exception& e) {
        return std::unexpected(QString::fromUtf8(e.what()));
    }
    if (p == nullptr)
        return std::unexpected(QObject::tr("cannot read pixels"));
    // Six bytes a pixel: each quantum is stored as one 16-bit sample, in red, green, blue order.
    if (m_bytesPerPixel == 6) {
        auto* o = reinterpret_cast<std::uint16_t*>(out);
        for (unsigned int x = 0; x < m_width; ++x) {
            o[3 * x] = p[x].red;
            o[3 * x + 1] = p[x].green;
            o[3 * x + 2] = p[x].blue;
        }
        return {};
    }
    for (unsigned int x = 0; x < m_width; ++x) {
        const MagickLib::Quantum q[3] = {p[x].red, p[x].green, p[x].blue};
        for (int c = 0; c < 3; ++c) {
            // An 8-bit value v widened to 16 bits is v × 257, so 200 arrives as 51400 and 51400 /
            // 257 gives back 200. A quantum like 51401 means the file holds finer samples. The
            // read then fails part way through the row, with the earlier bytes of out already
            // written.
            if (q[c] % 257 != 0)
                return std::unexpected(QObject::tr("its pixels have more than 8 bits where its header has 8"));
            out[3 * x + c] = std::uint8_t(q[c] / 257);
        }
    }
    return {};
}

} // namespace tavrimond
