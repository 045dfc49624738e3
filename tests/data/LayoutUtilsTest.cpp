// Page layout of the print record from its typed size and margins.
#include "QtPrinters.h"

#include "data/LayoutUtils.h"
#include "data/PrintData.h"

#include <gtest/gtest.h>

using namespace tavrimond;

// Each case sets the four typed texts, inside or outside margins and horizontal lenses, then
// checks all six layout sizes to within 1e-9.
TEST(LayoutUtilsTest, ConvertsTypedTexts) {
    struct Case {
        const char* width;
        const char* height;
        const char* marginWidth;
        const char* marginHeight;
        bool outside;
        double total[2];
        double margin[2];
        double content[2];
    };
    // Outside margins add on both sides while the content keeps the typed size: "10" and "5" with
    // margins "1" and "0.5" give totals 10 + 2·1 = 12 and 5 + 2·0.5 = 6. Blanks around " 10 "
    // still read, and an unreadable margin such as "abc" counts as 0. An unreadable size such as
    // "10,5" or "abc" gives 0 for all six sizes.
    const std::vector<Case> cases = {
        {"10", "5", "", "", false, {10, 5}, {0, 0}, {10, 5}},
        {"10", "5", "1", "0.5", true, {12, 6}, {1, 0.5}, {10, 5}},
        {" 10 ", "5", "abc", "", true, {10, 5}, {0, 0}, {10, 5}},
        {"10,5", "5", "1", "1", true, {0, 0}, {0, 0}, {0, 0}},
        {"abc", "5", "", "", false, {0, 0}, {0, 0}, {0, 0}},
        {"10", "5", "1", "1", false, {10, 5}, {2, 1}, {6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PrintData print;
        print.setWidth(c.width);
        print.setHeight(c.height);
        print.setMarginWidth(c.marginWidth);
        print.setMarginHeight(c.marginHeight);
        print.setMarginsPosition(c.outside ? MarginsPositionData::OUTSIDE : MarginsPositionData::INSIDE);
        print.setLensOrientation(LensOrientationData::HORIZONTAL);
        const PageLayout layout = LayoutUtils::convert(print);
        EXPECT_NEAR(layout.getTotalWidth(), c.total[0], 1e-9);
        EXPECT_NEAR(layout.getTotalHeight(), c.total[1], 1e-9);
        EXPECT_NEAR(layout.getMarginWidth(), c.margin[0], 1e-9);
        EXPECT_NEAR(layout.getMarginHeight(), c.margin[1], 1e-9);
        EXPECT_NEAR(layout.getContentWidth(), c.content[0], 1e-9);
        EXPECT_NEAR(layout.getContentHeight(), c.content[1], 1e-9);
    }
}
