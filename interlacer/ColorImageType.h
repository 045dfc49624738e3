// Palette of the optical pitch-test chart: colour strips or black-and-white strips.
#pragma once

enum class ColorImageType : int { COLOR = 0, BLACK_AND_WHITE = 1 };
