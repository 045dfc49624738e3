// Per-column weight storage.
#include "interlacer/ImageWeightMatrix.h"

#include <algorithm>

namespace tavrimond {

// Holds one zero-initialised weight per column; reset zeroes every one of them again before each
// view.
ImageWeightMatrix::ImageWeightMatrix(unsigned int count) : count(count), weights(new double[count]()) {}

void ImageWeightMatrix::reset() {
    std::fill_n(weights.get(), count, 0.0);
}

} // namespace tavrimond
