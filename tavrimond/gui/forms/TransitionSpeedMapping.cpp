// Mapping between the transition-speed slider and the curve weight.
#include "tavrimond/gui/forms/TransitionSpeedMapping.h"

#include <algorithm>
#include <cmath>

namespace tavrimond::TransitionSpeedMapping {

// A weight of 0.25 gives 10 − floor(2.5 + 0.5) = 7. Weights outside 0..1 are clamped to position 0
// or 10, and a NaN or infinite weight gives 10.
int positionForWeight(const QString& weight) {
    const double w = weight.toDouble();
    if (!std::isfinite(w))
        return FASTEST;
    const double position = FASTEST - std::floor(FASTEST * w + 0.5);
    return static_cast<int>(std::clamp(position, double(SLOWEST), double(FASTEST)));
}

// The position is not clamped here: position 3 gives 7/10, stored as "0.7".
QString weightForPosition(int position) {
    return QString::number(double(FASTEST - position) / FASTEST, 'g', 6);
}

} // namespace tavrimond::TransitionSpeedMapping
