// The rows of a view file that GraphicsMagick decodes whole (TIFF and the rest, and files the
// row decoders cannot read cleanly), with ViewFileReader's checks and messages. The file is
// decoded at the first read; rows come out as 16-bit RGB, or as 8-bit RGB where the decoder it
// stands in for promised that (its quanta are then whole multiples of 257, else the read fails).
#pragma once

#include "interlacer/ViewRowReader.h"

#include <Magick++.h>

namespace tavrimond {

class MagickRowDecoder : public ViewRowReader::Decoder {
public:
    MagickRowDecoder(QString path, unsigned int width, unsigned int height, unsigned int bytesPerPixel,
                     std::uint64_t fileBytes);

    unsigned int width() const override { return m_width; }
    unsigned int height() const override { return m_height; }
    unsigned int bytesPerPixel() const override { return m_bytesPerPixel; }
    std::expected<void, QString> read(std::uint8_t* out) override;
    std::uint64_t workingBytes() const override;

    // Decodes the file now, if not done yet, and goes on from row `row`.
    std::expected<void, QString> seek(unsigned int row);

private:
    std::expected<void, QString> decode();

    QString path;
    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_bytesPerPixel;
    std::uint64_t fileBytes;
    Magick::Image image;
    bool decoded = false;
    unsigned int row = 0;
};

} // namespace tavrimond
