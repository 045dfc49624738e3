// RGB to 8-bit I420 (BT.601, limited range) in fixed-point arithmetic, for the VP8 encoder.
#pragma once

#include <QImage>
#include <cstdint>

namespace tavrimond {

namespace I420Conversion {

struct Yuv {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};

// Y, U and V of one RGB pixel.
Yuv fromRgb(int r, int g, int b);

// Converts the whole image (any format, converted to RGB888 first) into three planes with
// the given strides. Chroma is the truncated mean of each 2 x 2 block; the planes must hold
// ceil(width / 2) x ceil(height / 2) chroma samples.
void convert(const QImage& image, std::uint8_t* yPlane, int yStride, std::uint8_t* uPlane, int uStride,
             std::uint8_t* vPlane, int vStride);

} // namespace I420Conversion

} // namespace tavrimond
