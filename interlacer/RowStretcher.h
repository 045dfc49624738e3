// Stretches the rows of an image to another height on all cores, each output row the average
// of the source rows it covers weighted by how much of it each covers (a box filter), the
// columns untouched: the print's stretch to the printer's height.
#pragma once

#include "common/StatusController.h"

#include <Magick++.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <expected>
#include <vector>

namespace tavrimond {

class RowStretcher {
public:
    // The source rows under one output row, `first` and the following ones, with the share of
    // the output row each covers: two rows at most when stretching, more when shrinking.
    struct Cover {
        unsigned long first = 0;
        std::vector<double> shares;
        unsigned long last() const { return first + shares.size() - 1; }
    };

    // Output row i of `height` rows stretched from `sourceHeight` rows: output row i covers
    // [i, i + 1), source row r covers [r f, (r + 1) f) with f = height / sourceHeight.
    static void cover(unsigned long i, unsigned long height, unsigned long sourceHeight, Cover& out);

    // One output row from the rows of its cover, each channel the shares' sum rounded to the
    // nearest quantum. Pixels have red, green and blue quanta.
    template <class Source, class Target>
    static void blend(const Source* const* rows, const double* shares, std::size_t count, std::size_t width,
                      Target* out) {
        auto quantum = [](double v) { return static_cast<std::uint16_t>(std::clamp(v + 0.5, 0.0, 65535.0)); };
        if (count == 2) {
            const Source* a = rows[0];
            const Source* b = rows[1];
            const double wa = shares[0];
            const double wb = shares[1];
            for (std::size_t x = 0; x < width; ++x) {
                out[x].red = quantum(wa * a[x].red + wb * b[x].red);
                out[x].green = quantum(wa * a[x].green + wb * b[x].green);
                out[x].blue = quantum(wa * a[x].blue + wb * b[x].blue);
            }
            return;
        }
        for (std::size_t x = 0; x < width; ++x) {
            double red = 0, green = 0, blue = 0;
            for (std::size_t j = 0; j < count; ++j) {
                const Source& v = rows[j][x];
                red += shares[j] * v.red;
                green += shares[j] * v.green;
                blue += shares[j] * v.blue;
            }
            out[x].red = quantum(red);
            out[x].green = quantum(green);
            out[x].blue = quantum(blue);
        }
    }

    // A new image of the source's width and `height` rows, with the source's other attributes;
    // the caller owns it. Looks at the controller between bands of rows and answers an
    // interruption with Image::interruptedMessage(). The source must be opaque.
    static std::expected<MagickLib::Image*, QString> stretch(const MagickLib::Image* source, unsigned int height,
                                                             const StatusController* controller, int threads);
};

} // namespace tavrimond
