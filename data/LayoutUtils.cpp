// Turns the print record's typed size and margins into a page layout.
#include "data/LayoutUtils.h"

#include "common/geometry/PageUtils.h"
#include "data/NumberUtils.h"
#include "data/PrintData.h"

namespace tavrimond {

namespace LayoutUtils {

PageLayout convert(const PrintData& print) {
    const double width = tavrimond::NumberUtils::toDouble(print.width());
    const double height = tavrimond::NumberUtils::toDouble(print.height());
    const double marginWidth = tavrimond::NumberUtils::toDouble(print.marginWidth());
    const double marginHeight = tavrimond::NumberUtils::toDouble(print.marginHeight());
    // Only a position equal to INSIDE gives MarginsPosition::INSIDE; every other value gives
    // OUTSIDE.
    const MarginsPosition position = print.marginsPosition() != MarginsPositionData::INSIDE
                                         ? MarginsPosition::OUTSIDE
                                         : MarginsPosition::INSIDE;
    return PageUtils::convert(width, height, marginWidth, marginHeight, position);
}

} // namespace LayoutUtils

} // namespace tavrimond
