// Strips filtered and deflated into IDAT chunks, and the file assembled around them.
#include "interlacer/PngStripEncoder.h"

#include "interlacer/PngRowFilter.h"

#include <QObject>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrimond {

namespace {

constexpr unsigned int BYTES_PER_PIXEL = PngRowFilter::BYTES_PER_PIXEL;

void putBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

void appendBigEndian(QByteArray& bytes, std::uint32_t value) {
    std::uint8_t b[4];
    putBigEndian(b, value);
    bytes.append(reinterpret_cast<const char*>(b), 4);
}

// A whole chunk: length, type, data, CRC of type and data.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes;
    bytes.reserve(12 + data.size());
    appendBigEndian(bytes, std::uint32_t(data.size()));
    bytes.append(type, 4);
    bytes.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    appendBigEndian(bytes, std::uint32_t(crc));
    return bytes;
}

// The two bytes opening a zlib stream of 32 KB window that names the compression level.
void zlibHeader(std::uint8_t out[2], int level) {
    const unsigned int flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    const unsigned int cmf = 0x78;
    unsigned int flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    out[0] = std::uint8_t(cmf);
    out[1] = std::uint8_t(flg);
}

// adler32 of any length (a call takes at most 4 GB).
uLong adlerOf(uLong adler, const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length;) {
        const std::size_t n = std::min<std::size_t>(length - at, 1u << 30);
        adler = adler32(adler, bytes + at, uInt(n));
        at += n;
    }
    return adler;
}

} // namespace

PngStripEncoder::PngStripEncoder(unsigned int width, int level)
    : width(width), level(std::clamp(level, 1, 9)), zeros(std::size_t(width) * BYTES_PER_PIXEL, 0) {
    auto* z = new z_stream{};
    // Runs only: filtered rows are mostly runs of zeros (rows repeated by the stretch, flat areas)
    // and noise that distant matches do not shorten. Measured against the default strategy at
    // level 1: smaller files (the 24 x 36 inch print of photographs 227 MB instead of 256, the
    // synthetic large print 4.3 MB instead of 7.1) and less time deflating.
    if (deflateInit2(z, this->level, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK)
        stream = z;
    else
        delete z;
}

PngStripEncoder::~PngStripEncoder() {
    if (stream != nullptr) {
        deflateEnd(stream);
        delete stream;
    }
}

std::expected<PngStripEncoder::Strip, QString> PngStripEncoder::encode(const std::uint8_t* rows, unsigned int count,
                                                                       const std::uint8_t* prior, bool first,
                                                                       bool last) {
    if (stream == nullptr)
        return std::unexpected(QObject::tr("cannot start the compression"));
    const std::size_t rowBytes = std::size_t(width) * BYTES_PER_PIXEL;
    const std::size_t filteredBytes = std::size_t(count) * (rowBytes + 1);
    if (!filtered.reserve(filteredBytes))
        return std::unexpected(QObject::tr("not enough memory to filter the rows"));
    Strip strip;
    strip.last = last;
    strip.rawLength = filteredBytes;
    // The checksum row by row: a repeated row is a filter byte and zeros, whose checksum is
    // known, and is joined in without reading its bytes.
    uLong adler = adler32(0L, nullptr, 0);
    uLong repeated[3] = {0, 0, 0};
    for (unsigned int r = 0; r < count; ++r) {
        const std::uint8_t* row = rows + std::size_t(r) * rowBytes;
        const std::uint8_t* above = r > 0 ? row - rowBytes : prior != nullptr ? prior : zeros.data();
        std::uint8_t* out = filtered.data() + std::size_t(r) * (rowBytes + 1);
        if (PngRowFilter::filter(row, above, rowBytes, out)) {
            uLong& known = repeated[out[0]];
            if (known == 0)
                known = adlerOf(adler32(adler32(0L, nullptr, 0), out, 1), zeros.data(), rowBytes);
            adler = adler32_combine(adler, known, z_off_t(rowBytes + 1));
        } else {
            adler = adlerOf(adler, out, rowBytes + 1);
        }
    }
    strip.adler = std::uint32_t(adler);

    z_stream& z = *stream;
    deflateReset(&z);
    std::size_t room = 8 + deflateBound(&z, uLong(filteredBytes)) + 16;
    if (!deflated.reserve(room))
        return std::unexpected(QObject::tr("not enough memory to deflate the rows"));
    room = deflated.size();
    std::size_t head = 8; // room for the chunk's length and type
    if (first) {
        zlibHeader(deflated.data() + head, level);
        head += 2;
    }
    z.next_in = filtered.data();
    z.avail_in = uInt(filteredBytes);
    std::size_t produced = head;
    for (;;) {
        if (room - produced < 64) {
            if (!deflated.reserve(room * 2, produced))
                return std::unexpected(QObject::tr("not enough memory to deflate the rows"));
            room = deflated.size();
        }
        z.next_out = deflated.data() + produced;
        z.avail_out = uInt(std::min<std::size_t>(room - produced, 1u << 30));
        const uInt room = z.avail_out;
        // Every strip but the last ends on a byte boundary with the stream left open.
        const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced += room - z.avail_out;
        if (status == Z_STREAM_ERROR)
            return std::unexpected(QObject::tr("the compression failed"));
        if (last ? status == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
            break;
    }
    const std::size_t dataLength = produced - 8;
    putBigEndian(deflated.data(), std::uint32_t(dataLength));
    std::memcpy(deflated.data() + 4, "IDAT", 4);
    strip.crc = std::uint32_t(crc32(0L, deflated.data() + 4, uInt(4 + dataLength)));
    if (!last) {
        putBigEndian(deflated.data() + produced, strip.crc);
        produced += 4;
    }
    strip.chunk = QByteArray(reinterpret_cast<const char*>(deflated.data()), qsizetype(produced));
    return strip;
}

PngStream::PngStream(unsigned int width, unsigned int height, std::optional<Resolution> resolution)
    : width(width), height(height), resolution(resolution) {}

std::uint32_t PngStream::perMetre(double perInch) {
    const double value = std::round(perInch / 0.0254);
    if (!(value > 0))
        return 0;
    return value >= 4294967295.0 ? 4294967295u : std::uint32_t(value);
}

QByteArray PngStream::head() const {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    putBigEndian(reinterpret_cast<std::uint8_t*>(header.data()), width);
    putBigEndian(reinterpret_cast<std::uint8_t*>(header.data()) + 4, height);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters
    header[12] = 0; // not interlaced
    bytes += chunk("IHDR", header);
    if (resolution) {
        QByteArray physical(9, '\0');
        putBigEndian(reinterpret_cast<std::uint8_t*>(physical.data()), resolution->x);
        putBigEndian(reinterpret_cast<std::uint8_t*>(physical.data()) + 4, resolution->y);
        physical[8] = char(resolution->unit);
        bytes += chunk("pHYs", physical);
    }
    return bytes;
}

QByteArray PngStream::add(PngStripEncoder::Strip&& strip) {
    adler = started ? std::uint32_t(adler32_combine(adler, strip.adler, z_off_t(strip.rawLength))) : strip.adler;
    started = true;
    if (!strip.last)
        return std::move(strip.chunk);
    // The stream's checksum closes the last strip's chunk, whose length grows by it.
    QByteArray bytes = std::move(strip.chunk);
    std::uint8_t tail[8];
    putBigEndian(tail, adler);
    putBigEndian(tail + 4, std::uint32_t(crc32(strip.crc, tail, 4)));
    putBigEndian(reinterpret_cast<std::uint8_t*>(bytes.data()), std::uint32_t(bytes.size() - 8 + 4));
    bytes.append(reinterpret_cast<const char*>(tail), 8);
    bytes += chunk("IEND", QByteArray());
    return bytes;
}

} // namespace tavrimond
