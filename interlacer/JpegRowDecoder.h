// Row-by-row decoding of 8-bit YCbCr and greyscale JPEG files with libjpeg's default settings,
// which are GraphicsMagick's: the same pixels without holding the decoded image. Any warning of
// the decoder (a truncated or damaged file) is a failure; the caller asks GraphicsMagick then.
#pragma once

#include "interlacer/ViewRowReader.h"

#include <cstdio>
#include <memory>

namespace tavrimond {

class JpegRowDecoder : public ViewRowReader::Decoder {
public:
    // Null when the file is not a JPEG this decoder reads (other colour spaces, 12-bit samples),
    // or its header cannot be read; `file` is closed by the decoder.
    static std::unique_ptr<JpegRowDecoder> open(std::FILE* file);
    ~JpegRowDecoder() override;

    unsigned int width() const override;
    unsigned int height() const override;
    unsigned int bytesPerPixel() const override { return 3; }
    std::expected<void, QString> read(std::uint8_t* out) override;
    std::uint64_t workingBytes() const override;

    struct State;

private:
    explicit JpegRowDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state;
};

} // namespace tavrimond
