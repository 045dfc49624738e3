// Row-by-row decoding of non-interlaced PNG files with libpng, to 8-bit or 16-bit RGB as
// GraphicsMagick stores them: palettes and greys expanded, alpha left out (the job reads colours
// only), 16-bit samples kept whole. A warning of libpng before the pixels makes the file
// GraphicsMagick's to read; one among the pixels fails the read, and the caller asks
// GraphicsMagick then.
#pragma once

#include "interlacer/ViewRowReader.h"

#include <cstdio>
#include <memory>

namespace tavrimond {

class PngRowDecoder : public ViewRowReader::Decoder {
public:
    // Null when the file is not a PNG this decoder reads (interlaced), or its header cannot be
    // read cleanly; `file` is closed by the decoder.
    static std::unique_ptr<PngRowDecoder> open(std::FILE* file);
    ~PngRowDecoder() override;

    unsigned int width() const override;
    unsigned int height() const override;
    unsigned int bytesPerPixel() const override;
    std::expected<void, QString> read(std::uint8_t* out) override;
    std::uint64_t workingBytes() const override;

    struct State;

private:
    explicit PngRowDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state;
};

} // namespace tavrimond
