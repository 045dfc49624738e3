// Palette of the optical pitch-test chart: colour strips or black-and-white strips.
#pragma once

namespace tavrimond {

enum class ColorImageType : int { COLOR = 0, BLACK_AND_WHITE = 1 };

} // namespace tavrimond
