// Turns the print record's typed size and margins into a page layout.
#include "data/LayoutUtils.h"

#include "common/geometry/PageUtils.h"
#include "data/PrintData.h"

namespace LayoutUtils {

PageLayout convert(const PrintData& print) {
    const double width = print.width().toDouble();
    const double height = print.height().toDouble();
    const double marginWidth = print.marginWidth().toDouble();
    const double marginHeight = print.marginHeight().toDouble();
    const MarginsPosition position = print.marginsPosition() != MarginsPositionData::INSIDE
                                         ? MarginsPosition::OUTSIDE
                                         : MarginsPosition::INSIDE;
    return PageUtils::convert(width, height, marginWidth, marginHeight, position);
}

} // namespace LayoutUtils
