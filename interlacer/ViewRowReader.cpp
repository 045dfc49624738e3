// The decoder a file gets from its first bytes, and the fall-back to GraphicsMagick.
#include "interlacer/ViewRowReader.h"

#include "interlacer/JpegRowDecoder.h"
#include "interlacer/MagickRowDecoder.h"
#include "interlacer/PngRowDecoder.h"
#include "interlacer/ViewFileReader.h"

#include <QFile>
#include <QObject>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tavrimond {

namespace {

// A stream of its own on the opened file, for the C decoders; null when none can be had.
std::FILE* streamOf(QFile& file) {
    const int copy = ::dup(file.handle());
    if (copy < 0)
        return nullptr;
    // The copy shares the file's position, which QFile's buffered reads have moved on.
    if (::lseek(copy, 0, SEEK_SET) != 0) {
        ::close(copy);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(copy, "rb");
    if (stream == nullptr) {
        ::close(copy);
        return nullptr;
    }
    // Large reads: a view file is read once from start to end, and every call to the system
    // counts on a virtual machine.
    std::setvbuf(stream, nullptr, _IOFBF, std::size_t(1) << 20);
    return stream;
}

} // namespace

ViewRowReader::ViewRowReader(QString path, std::unique_ptr<Decoder> decoder)
    : path(std::move(path)), decoder(std::move(decoder)) {}

ViewRowReader::~ViewRowReader() = default;

std::expected<std::unique_ptr<ViewRowReader>, QString> ViewRowReader::open(const QString& path) {
    QFile file(path);
    if (auto opened = ViewFileReader::openRegularFile(file); !opened)
        return std::unexpected(opened.error());
    const qint64 size = file.size();
    if (size <= 0)
        return std::unexpected(QObject::tr("the file is empty"));
    char magic[8] = {};
    const qint64 got = file.read(magic, sizeof magic);
    std::unique_ptr<Decoder> decoder;
    bool streamed = false;
    if (got >= 3 && std::memcmp(magic, "\xff\xd8\xff", 3) == 0) {
        if (std::FILE* stream = streamOf(file))
            decoder = JpegRowDecoder::open(stream);
    } else if (got == 8 && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0) {
        if (std::FILE* stream = streamOf(file))
            decoder = PngRowDecoder::open(stream);
    }
    file.close();
    if (decoder) {
        streamed = true;
    } else {
        const auto header = ViewFileReader::readSize(path);
        if (!header)
            return std::unexpected(header.error());
        if (header->isEmpty())
            return std::unexpected(QObject::tr("the file holds no image"));
        decoder = std::make_unique<MagickRowDecoder>(path, unsigned(header->width()), unsigned(header->height()), 6,
                                                     std::uint64_t(size));
    }
    std::unique_ptr<ViewRowReader> reader(new ViewRowReader(path, std::move(decoder)));
    Layout& layout = reader->m_layout;
    layout.width = reader->decoder->width();
    layout.height = reader->decoder->height();
    layout.bytesPerPixel = reader->decoder->bytesPerPixel();
    layout.workingBytes = reader->decoder->workingBytes();
    layout.streamed = streamed;
    // The fall-back decodes the whole file; its cost is what a reader may come to hold.
    if (streamed)
        layout.fallbackBytes = std::uint64_t(layout.width) * layout.height * sizeof(std::uint64_t) + std::uint64_t(size);
    return reader;
}

std::expected<void, QString> ViewRowReader::read(std::uint8_t* out) {
    if (row >= m_layout.height)
        return std::unexpected(QObject::tr("no rows left"));
    auto done = decoder->read(out);
    if (!done && !fallen)
        done = fallBack(done.error(), out);
    if (done)
        ++row;
    return done;
}

std::expected<void, QString> ViewRowReader::fallBack(const QString& reason, std::uint8_t* out) {
    fallen = true;
    // Decoded whole, a streamed file takes more than its row decoder did: the gate's room first.
    if (m_layout.streamed && fallbackGate) {
        const std::uint64_t extra = m_layout.fallbackBytes > m_layout.workingBytes
                                        ? m_layout.fallbackBytes - m_layout.workingBytes
                                        : 0;
        if (auto admitted = fallbackGate(extra); !admitted)
            return admitted;
    }
    wholeAfterAll = m_layout.streamed;
    const qint64 size = QFile(path).size();
    auto whole = std::make_unique<MagickRowDecoder>(path, m_layout.width, m_layout.height, m_layout.bytesPerPixel,
                                                    std::uint64_t(std::max<qint64>(0, size)));
    // GraphicsMagick's verdict on the file, and its words.
    if (auto sought = whole->seek(row); !sought) {
        if (sought.error().isEmpty())
            return std::unexpected(reason);
        return sought;
    }
    decoder = std::move(whole);
    return decoder->read(out);
}

} // namespace tavrimond
