// The pieces of an 8-bit RGB PNG written in strips on several threads: each strip of rows is
// filtered and deflated on its own (one encoder per thread) into an IDAT chunk that ends on a
// byte boundary with the zlib stream left open, and PngStream joins the strips, given in order,
// into the file, closing the stream with the checksum combined from the strips' own.
#pragma once

#include "interlacer/LargeBuffer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

struct z_stream_s;

namespace tavrimond {

class PngStripEncoder {
public:
    // One strip's share of the stream.
    struct Strip {
        QByteArray chunk;          // a whole IDAT chunk, except for the last strip's checksum
        std::uint32_t crc = 0;     // CRC so far of the chunk's type and data
        std::uint32_t adler = 1;   // checksum of the strip's filtered bytes
        std::uint64_t rawLength = 0;
        bool last = false;
    };

    // zlib level 1 (fastest) to 9.
    PngStripEncoder(unsigned int width, int level);
    ~PngStripEncoder();
    PngStripEncoder(const PngStripEncoder&) = delete;
    PngStripEncoder& operator=(const PngStripEncoder&) = delete;

    // Whether the compressor could be set up; encode() fails otherwise.
    bool isValid() const { return stream != nullptr; }

    // Filters `count` rows (3 x width bytes each, one after the other) and deflates them. `prior`
    // is the row above the first, null for the image's first row; `first` opens the zlib stream,
    // `last` closes it.
    std::expected<Strip, QString> encode(const std::uint8_t* rows, unsigned int count, const std::uint8_t* prior,
                                         bool first, bool last);

private:
    unsigned int width;
    int level;
    z_stream_s* stream = nullptr;
    std::vector<std::uint8_t> zeros;
    // Kept from strip to strip: fresh memory for every strip costs its page faults again.
    LargeBuffer filtered;
    LargeBuffer deflated;
};

// The file around the strips: signature and header chunks, the strips in order, the stream's
// checksum and the end chunk.
class PngStream {
public:
    // The pHYs chunk: pixels per metre (unit 1) or an aspect ratio only (unit 0).
    struct Resolution {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint8_t unit = 0;
    };

    // Without a resolution the file has no pHYs chunk.
    PngStream(unsigned int width, unsigned int height, std::optional<Resolution> resolution);

    // Signature, IHDR and pHYs: the file's first bytes.
    QByteArray head() const;
    // The bytes of the next strip in order; after the last, the checksum and IEND follow.
    QByteArray add(PngStripEncoder::Strip&& strip);

    // Pixels per metre from pixels per inch, as PNG stores them (rounded to whole numbers).
    static std::uint32_t perMetre(double perInch);

private:
    unsigned int width;
    unsigned int height;
    std::optional<Resolution> resolution;
    std::uint32_t adler = 1;
    bool started = false;
};

} // namespace tavrimond
