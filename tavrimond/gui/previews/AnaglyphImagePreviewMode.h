// How the anaglyph preview combines its left and right images.
#pragma once

namespace tavrimond {

enum AnaglyphImagePreviewMode {
    MODE_GRAY = 0,      // grey red-cyan anaglyph
    MODE_COLOR = 1,     // plain colour anaglyph: red from the left, green and blue from the right
    MODE_BALANCED = 2,  // colour anaglyph with balanced channel weights
    MODE_OVERLAPPED = 3 // the two images blended half and half
};

} // namespace tavrimond
