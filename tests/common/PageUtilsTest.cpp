// Page geometry: inside and outside margins, degenerate sizes, quarter turn and text.
#include "common/geometry/PageUtils.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// One row of the table: the page size, the margins and their position passed to convert, then the
// six values the layout must report. The name becomes the test's name, so each row needs its own.
struct PageCase {
    const char* name;
    double width, height, marginWidth, marginHeight;
    MarginsPosition position;
    double totalWidth, totalHeight, expectedMarginWidth, expectedMarginHeight, contentWidth, contentHeight;
};

class PageUtilsConvert : public ::testing::TestWithParam<PageCase> {};

// Each of the six getters is checked against its row within 1e-12, then the layout is checked for
// consistency on both axes.
TEST_P(PageUtilsConvert, GivesExpectedLayout) {
    const PageCase& c = GetParam();
    const PageLayout l = PageUtils::convert(c.width, c.height, c.marginWidth, c.marginHeight, c.position);
    constexpr double eps = 1e-12;
    EXPECT_NEAR(l.getTotalWidth(), c.totalWidth, eps);
    EXPECT_NEAR(l.getTotalHeight(), c.totalHeight, eps);
    EXPECT_NEAR(l.getMarginWidth(), c.expectedMarginWidth, eps);
    EXPECT_NEAR(l.getMarginHeight(), c.expectedMarginHeight, eps);
    EXPECT_NEAR(l.getContentWidth(), c.contentWidth, eps);
    EXPECT_NEAR(l.getContentHeight(), c.contentHeight, eps);
    // Every produced layout satisfies total = content + 2 * margin on both axes.
    EXPECT_NEAR(l.getTotalWidth(), l.getContentWidth() + 2 * l.getMarginWidth(), eps);
    EXPECT_NEAR(l.getTotalHeight(), l.getContentHeight() + 2 * l.getMarginHeight(), eps);
}

// Short aliases keep each table row on a single line.
constexpr auto IN = MarginsPosition::INSIDE;
constexpr auto OUT = MarginsPosition::OUTSIDE;

// Any zero or negative width or height gives an all-zero layout. OUTSIDE adds the margins around
// the page: 10x5 with margins 1 and 0.5 gives a total of 12x6 and content of 10x5. INSIDE keeps
// the total at the page size. Both 1,1 and 2,0.5 on a 10x5 page end with margins 2 and 1 and
// content 6x3. Margins of half the page leave no content. An unknown position value gives the
// INSIDE results.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageUtilsConvert,
    ::testing::Values(
        PageCase{"zeroWidthInside", 0, 5, 1, 1, IN, 0, 0, 0, 0, 0, 0},
        PageCase{"zeroHeightOutside", 10, 0, 1, 1, OUT, 0, 0, 0, 0, 0, 0},
        PageCase{"negativeWidthOutside", -3, 5, 1, 1, OUT, 0, 0, 0, 0, 0, 0},
        PageCase{"negativeHeightInside", 3, -5, 1, 1, IN, 0, 0, 0, 0, 0, 0},
        PageCase{"outside", 10, 5, 1, 0.5, OUT, 12, 6, 1, 0.5, 10, 5},
        PageCase{"insideWiderArea", 10, 5, 1, 1, IN, 10, 5, 2, 1, 6, 3},
        PageCase{"insideNarrowerArea", 10, 5, 2, 0.5, IN, 10, 5, 2, 1, 6, 3},
        PageCase{"insideNoMargins", 8.5, 11, 0, 0, IN, 8.5, 11, 0, 0, 8.5, 11},
        PageCase{"insideHalfMargins", 10, 4, 5, 2, IN, 10, 4, 5, 2, 0, 0},
        PageCase{"unknownPositionIsInside", 10, 5, 1, 1, static_cast<MarginsPosition>(7), 10, 5, 2, 1, 6, 3}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The expected values swap those of the 12x6 OUTSIDE layout above. l still reports its own total
// width after rotate, and turning twice gives back the same text.
TEST(PageLayout, RotateSwapsWidthsAndHeightsAndLeavesOriginal) {
    const PageLayout l = PageUtils::convert(10, 5, 1, 0.5, MarginsPosition::OUTSIDE);
    const PageLayout r = l.rotate();
    EXPECT_DOUBLE_EQ(r.getTotalWidth(), 6);
    EXPECT_DOUBLE_EQ(r.getTotalHeight(), 12);
    EXPECT_DOUBLE_EQ(r.getMarginWidth(), 0.5);
    EXPECT_DOUBLE_EQ(r.getMarginHeight(), 1);
    EXPECT_DOUBLE_EQ(r.getContentWidth(), 5);
    EXPECT_DOUBLE_EQ(r.getContentHeight(), 10);
    EXPECT_EQ(l.getTotalWidth(), 12);
    EXPECT_EQ(r.rotate().toString(), l.toString());
}

// Numbers print without trailing zeros, and a third prints to six significant digits.
TEST(PageLayout, ToStringWritesShortNumbers) {
    EXPECT_EQ(PageLayout().toString(),
              "PageLayout: {totalWidth:0, totalHeight:0, marginWidth:0, marginHeight:0, contentWidth:0, "
              "contentHeight:0}");
    const PageLayout l = PageUtils::convert(8.5, 11, 0, 0, MarginsPosition::OUTSIDE);
    EXPECT_EQ(l.toString(), "PageLayout: {totalWidth:8.5, totalHeight:11, marginWidth:0, marginHeight:0, "
                            "contentWidth:8.5, contentHeight:11}");
    PageLayout p;
    p.setTotalWidth(1.0 / 3.0);
    EXPECT_TRUE(p.toString().startsWith("PageLayout: {totalWidth:0.333333, "));
}

} // namespace
