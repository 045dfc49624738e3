// Page geometry from print size and margins.
#include "common/geometry/PageUtils.h"

namespace tavrimond {

namespace PageUtils {

PageLayout convert(double width, double height, double marginWidth, double marginHeight,
                   MarginsPosition position) {
    PageLayout layout;
    // The negated comparisons also send a NaN width or height to the all-zero layout.
    if (!(width > 0.0) || !(height > 0.0))
        return layout;

    if (position == MarginsPosition::OUTSIDE) {
        // Margins are added on each side: a print of 8 by 10 with margins 0.5 gives a page of 9 by
        // 11.
        layout.setTotalWidth(width + 2.0 * marginWidth);
        layout.setTotalHeight(height + 2.0 * marginHeight);
        layout.setMarginWidth(marginWidth);
        layout.setMarginHeight(marginHeight);
        layout.setContentWidth(width);
        layout.setContentHeight(height);
        return layout;
    }

    // Example: print 8 by 10 with margins 1 and 0.5 leaves 6 by 9; 6/9 is less than 0.8, so the
    // width branch gives content 6 by 7.5.
    const double aspect = width / height;
    const double availableWidth = width - 2.0 * marginWidth;
    const double availableHeight = height - 2.0 * marginHeight;
    double contentWidth = 0.0;
    double contentHeight = 0.0;
    // A NaN ratio (both available sizes 0) compares false and takes the width branch.
    if (availableWidth / availableHeight >= aspect) {
        contentHeight = availableHeight;
        contentWidth = aspect * availableHeight;
    } else {
        contentWidth = availableWidth;
        contentHeight = availableWidth / aspect;
    }
    layout.setTotalWidth(width);
    layout.setTotalHeight(height);
    layout.setContentWidth(contentWidth);
    layout.setContentHeight(contentHeight);
    // The margins are recomputed from the content so that the content stays centred: the example
    // above gets margins 1 and 1.25.
    layout.setMarginWidth((width - contentWidth) * 0.5);
    layout.setMarginHeight((height - contentHeight) * 0.5);
    return layout;
}

} // namespace PageUtils

} // namespace tavrimond
