// The image-size limit shared by the two pitch-test validators.
#pragma once

#include "data/PrintLimits.h"

#include <QList>
#include <QString>

namespace tavrimond {

namespace PitchTestValidation {

// Largest width or height of a pitch-test chart, in pixels.
constexpr int MAX_IMAGE_PIXELS = PrintLimits::MAX_IMAGE_PIXELS;

// The chart's size in pixels (inches times pixels per inch, rounded half away from zero)
// against the limit: the width message, then the height message, each when exceeded.
QList<QString> imageLimitErrors(const QString& width, const QString& height,
                                const QString& horizontalResolution, const QString& verticalResolution);

} // namespace PitchTestValidation

} // namespace tavrimond
