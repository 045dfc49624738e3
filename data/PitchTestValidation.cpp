// Pitch-test chart size limit.
#include "data/PitchTestValidation.h"

#include "data/NumberUtils.h"

#include <cmath>

namespace tavrimond {

namespace PitchTestValidation {

QList<QString> imageLimitErrors(const QString& width, const QString& height,
                                const QString& horizontalResolution, const QString& verticalResolution) {
    QList<QString> errors;
    const double pixelWidth = std::round(tavrimond::NumberUtils::toDouble(horizontalResolution) *
                                         tavrimond::NumberUtils::toDouble(width));
    const double pixelHeight = std::round(tavrimond::NumberUtils::toDouble(verticalResolution) *
                                          tavrimond::NumberUtils::toDouble(height));
    // These two texts are shown as they stand, without translation.
    if (pixelWidth > MAX_IMAGE_PIXELS)
        errors.append(QString("Image width cannot exceed %1 pixels.").arg(MAX_IMAGE_PIXELS));
    // Width and height are checked independently, so both messages can appear, width first.
    if (pixelHeight > MAX_IMAGE_PIXELS)
        errors.append(QString("Image height cannot exceed %1 pixels.").arg(MAX_IMAGE_PIXELS));
    // An empty list means the chart fits within the limit.
    return errors;
}

} // namespace PitchTestValidation

} // namespace tavrimond
