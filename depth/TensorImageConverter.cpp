// Conversions between images and the float tensors of the depth model.
#include "depth/TensorImageConverter.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <vector>

namespace tavrimond {

// Writes three planes into `output`, which must hold 3 × targetWidth × targetHeight floats; the
// image is first made 24-bit, scaled when its size differs, then made 32-bit so each pixel can be
// read as one QRgb.
bool TensorImageConverter::qImageToFloat32Tensor(const QImage& image, int targetWidth, int targetHeight,
                                                 float* output) {
    if (image.isNull()) {
        qWarning() << "TensorImageConverter::qImageToFloat32Tensor: Input image is null";
        return false;
    }
    if (output == nullptr) {
        qWarning() << "TensorImageConverter::qImageToFloat32Tensor: Output buffer is null";
        return false;
    }
    if (targetWidth <= 0 || targetHeight <= 0) {
        qWarning() << "TensorImageConverter::qImageToFloat32Tensor: Invalid target dimensions:" << targetWidth << "x"
                   << targetHeight;
        return false;
    }

    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.width() != targetWidth || rgb.height() != targetHeight) {
        // Qt reduces a 24-bit image by more than half in either direction through 32-bit RGB;
        // doing that conversion here gives the same pixels without its slow detour.
        if (targetWidth * 2 < rgb.width() || targetHeight * 2 < rgb.height())
            rgb = rgb.convertToFormat(QImage::Format_RGB32);
        rgb = rgb.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The scanline below is reinterpreted as QRgb, so the image must be 32-bit here; an image
    // already at target size is still RGB888 at this point and needs this conversion.
    if (rgb.format() != QImage::Format_RGB32)
        rgb = rgb.convertToFormat(QImage::Format_RGB32);

    // Planar layout: for a 4 × 3 target, plane is 12, so red fills output[0..11], green
    // output[12..23] and blue output[24..35].
    const std::size_t plane = std::size_t(targetWidth) * std::size_t(targetHeight);
    float* red = output;
    float* green = output + plane;
    float* blue = output + 2 * plane;
    for (int y = 0; y < targetHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const std::size_t row = std::size_t(y) * std::size_t(targetWidth);
        for (int x = 0; x < targetWidth; ++x) {
            // Each byte maps to 0..1, e.g. 128 becomes 128 / 255 ≈ 0.502.
            red[row + x] = float(qRed(line[x])) / 255.0f;
            green[row + x] = float(qGreen(line[x])) / 255.0f;
            blue[row + x] = float(qBlue(line[x])) / 255.0f;
        }
    }
    return true;
}

void TensorImageConverter::normalizeFloatArray(float* data, std::size_t count, float* minValue, float* maxValue) {
    if (data == nullptr || count == 0)
        return;

    // Starting at the opposite extremes lets the first finite value set both bounds; with no
    // finite value they stay crossed, the range is negative and the 0.5 fill below is taken, while
    // the reported min and max keep these extremes.
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < count; ++i) {
        const float v = data[i];
        if (!std::isfinite(v))
            continue;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    if (minValue != nullptr)
        *minValue = lowest;
    if (maxValue != nullptr)
        *maxValue = highest;

    const float range = highest - lowest;
    // Values 2, 4 and 6 give a range of 4 and map to 0, 0.5 and 1; a range at or below 1e-6 counts
    // as flat, which avoids dividing by almost nothing.
    if (range > 1e-6f) {
        for (std::size_t i = 0; i < count; ++i)
            data[i] = std::isfinite(data[i]) ? (data[i] - lowest) / range : 0.0f;
    } else {
        std::fill(data, data + count, 0.5f);
    }
}

QImage TensorImageConverter::float32TensorToQImage(const float* data, int width, int height, int targetWidth,
                                                   int targetHeight, bool normalize) {
    if (data == nullptr) {
        qWarning() << "TensorImageConverter::float32TensorToQImage: Depth data is null";
        return {};
    }
    if (width < 1 || height < 1) {
        qWarning() << "TensorImageConverter::float32TensorToQImage: Invalid dimensions:" << width << "x" << height;
        return {};
    }

    const std::size_t count = std::size_t(width) * std::size_t(height);
    // Normalising works on this copy, so the caller's data stays as it was.
    std::vector<float> values(data, data + count);
    if (normalize)
        normalizeFloatArray(values.data(), values.size(), nullptr, nullptr);

    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        const float* row = values.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const float v = row[x];
            // NaN becomes white here; with normalisation on it was already set to 0 above. Other
            // values are truncated, so 0.5 gives 127.
            if (v >= 1.0f || std::isnan(v))
                line[x] = 255;
            else if (v <= 0.0f)
                line[x] = 0;
            else
                line[x] = uchar(v * 255.0f);
        }
    }

    // A zero or negative target side keeps the tensor's own size.
    if (targetWidth > 0 && targetHeight > 0 && (targetWidth != width || targetHeight != height))
        image = image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace tavrimond
