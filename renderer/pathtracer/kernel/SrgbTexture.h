// 8-bit image of an image-texture node, kept 8-bit in memory (a print image can have 100+
// megapixels) and decoded to linear light texel by texel at lookup, then filtered bilinearly.
#pragma once

#include "renderer/pathtracer/VectorTypes.h"

#include <QImage>
#include <QString>

#include <memory>

namespace ccl::kernel {

class SrgbTexture {
public:
    // Shares the texture with other sessions that use the same unchanged file; a file that cannot
    // be read gives a null pointer (rendered magenta, as a missing image is).
    static std::shared_ptr<const SrgbTexture> load(const QString& path, bool srgb);

    SrgbTexture(QImage image, bool srgb);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Linear-light colour at (u, v): v grows upward (v = 0 is the image's bottom row), texel
    // centres at half-integer positions; outside 0..1 the edge texels extend (a print does not
    // wrap around at its borders).
    float3 sample(float u, float v) const {
        const float x = u * float(m_width) - 0.5f;
        const float y = (1.0f - v) * float(m_height) - 0.5f;
        const float fx0 = std::floor(x);
        const float fy0 = std::floor(y);
        const float tx = x - fx0;
        const float ty = y - fy0;
        const int x0 = clampIndex(fx0, m_width), x1 = clampIndex(fx0 + 1.0f, m_width);
        const int y0 = clampIndex(fy0, m_height), y1 = clampIndex(fy0 + 1.0f, m_height);
        const unsigned char* r0 = m_bits + std::ptrdiff_t(y0) * m_stride;
        const unsigned char* r1 = m_bits + std::ptrdiff_t(y1) * m_stride;
        const float3 a = texel(r0 + x0 * 4), b = texel(r0 + x1 * 4);
        const float3 c = texel(r1 + x0 * 4), d = texel(r1 + x1 * 4);
        const float w00 = (1.0f - tx) * (1.0f - ty), w10 = tx * (1.0f - ty);
        const float w01 = (1.0f - tx) * ty, w11 = tx * ty;
        return a * w00 + b * w10 + c * w01 + d * w11;
    }

    // sRGB-encoded byte to linear light.
    static float srgbToLinear(int byte);

private:
    static int clampIndex(float i, int n) {
        if (!(i > 0.0f))  // also NaN
            return 0;
        return i >= float(n - 1) ? n - 1 : int(i);
    }
    // QImage RGB32 texel in memory order blue, green, red, alpha.
    float3 texel(const unsigned char* p) const { return {m_lut[p[2]], m_lut[p[1]], m_lut[p[0]]}; }

    QImage m_image;
    const unsigned char* m_bits = nullptr;
    std::ptrdiff_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    float m_lut[256];
};

}  // namespace ccl::kernel
