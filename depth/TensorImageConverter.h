// Conversions between images and the float tensors of the depth model: planar RGB input,
// one-channel depth output turned back into a grey image.
#pragma once

#include <QImage>

#include <cstddef>

namespace tavrimond {

class TensorImageConverter {
public:
    TensorImageConverter() = delete;

    // Stretches the image to target size (aspect ignored) and writes three planes R, G, B of
    // targetWidth × targetHeight values in 0..1. False (with a warning) on bad arguments.
    static bool qImageToFloat32Tensor(const QImage& image, int targetWidth, int targetHeight, float* output);

    // Maps the finite values linearly to 0..1 in place; non-finite values become 0. A flat range
    // (or no finite value) becomes 0.5 everywhere. minValue and maxValue may be null.
    static void normalizeFloatArray(float* data, std::size_t count, float* minValue, float* maxValue);

    // Grey image of width × height values (row by row), optionally normalised first, then stretched
    // to the target size when both target sides are positive and differ. The data is not modified.
    static QImage float32TensorToQImage(const float* data, int width, int height, int targetWidth, int targetHeight,
                                        bool normalize);
};

} // namespace tavrimond
