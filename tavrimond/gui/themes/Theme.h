// The two looks of the window, as ThemeUtils::setTheme takes them.
#pragma once

namespace tavrimond {

enum class Theme : int { Dark = 0, Light = 1 };

} // namespace tavrimond
