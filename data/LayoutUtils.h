// Page geometry of a project's print record.
#pragma once

#include "common/geometry/PageLayout.h"

namespace tavrimond {

class PrintData;

namespace LayoutUtils {

// The layout of the print as entered (lens orientation plays no part); texts that are empty
// or not numbers count as 0, and a print without a positive size gives the all-zero layout.
PageLayout convert(const PrintData& print);

} // namespace LayoutUtils

} // namespace tavrimond
