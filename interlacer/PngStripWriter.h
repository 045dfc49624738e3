// Encodes an 8-bit RGB PNG on all cores: the rows are cut into strips that are filtered and
// deflated at once on several threads, each strip flushed to a byte boundary so that the strips
// join into one valid zlib stream, whose checksum is combined from the strips' own.
#pragma once

#include "common/StatusController.h"
#include "interlacer/PngStripEncoder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrimond {

class PngStripWriter {
public:
    // Fills `count` rows from row `first` with 8-bit RGB, 3 x width bytes a row, one row after
    // the other. Called from several threads at once, for different rows; a failure's reason
    // ends the encoding.
    using RowSource = std::function<std::expected<void, QString>(unsigned int first, unsigned int count,
                                                                 std::uint8_t* rgb)>;

    // Takes the file's bytes in order, piece after piece; a failure's reason ends the encoding.
    using Sink = std::function<std::expected<void, QString>(const QByteArray& bytes)>;

    using Resolution = PngStream::Resolution;

    PngStripWriter(unsigned int width, unsigned int height, RowSource source);

    // Without a resolution the file has no pHYs chunk.
    void setResolution(const Resolution& resolution) { m_resolution = resolution; }
    void setThreadCount(int count);
    // Rows per strip; by default strips of about 4 MB, enough of them to keep every thread busy.
    void setStripHeight(unsigned int rows) { m_stripHeight = rows; }
    // Progress ("Saving image") goes out from the calling thread; an interruption, seen between
    // strips, ends the encoding with Image::interruptedMessage().
    void setStatusController(std::shared_ptr<StatusController> controller) { m_controller = std::move(controller); }
    // zlib level, 1 (fastest, the default) to 9.
    void setCompressionLevel(int level) { m_level = level; }

    // The file's bytes, in pieces to be written one after the other.
    std::expected<std::vector<QByteArray>, QString> encode();
    // The file's bytes handed to the sink as the strips are done, in order: the encoded file is
    // never held whole.
    std::expected<void, QString> encode(const Sink& sink);

    // Pixels per metre from pixels per inch, as PNG stores them (rounded to whole numbers).
    static std::uint32_t perMetre(double perInch) { return PngStream::perMetre(perInch); }

private:
    unsigned int m_width;
    unsigned int m_height;
    RowSource m_source;
    std::optional<Resolution> m_resolution;
    int m_threads;
    unsigned int m_stripHeight = 0;
    int m_level = 1;
    std::shared_ptr<StatusController> m_controller;
};

} // namespace tavrimond
