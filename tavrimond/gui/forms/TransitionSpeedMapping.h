// The print panel's ten-step transition-speed slider and the transition-curve weight it
// edits: position 0 (slow) is weight 1, position 10 (fast) is weight 0.
#pragma once

#include <QString>

namespace tavrimond::TransitionSpeedMapping {

inline constexpr int SLOWEST = 0;
inline constexpr int FASTEST = 10;

// The nearest slider position for a stored weight ("." as decimal point; a text that is no
// number counts as 0), kept within the slider's range.
int positionForWeight(const QString& weight);

// The weight text stored for a slider position: "1", "0.9", ..., "0.1", "0".
QString weightForPosition(int position);

} // namespace tavrimond::TransitionSpeedMapping
