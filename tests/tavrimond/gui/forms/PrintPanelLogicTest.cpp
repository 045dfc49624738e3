// The plain rules behind the print panel: decimal-point exchange, the transition-speed slider
// mapping and the margin proportion lock.
#include "tavrimond/gui/forms/LocaleUtils.h"
#include "tavrimond/gui/forms/MarginProportionLock.h"
#include "tavrimond/gui/forms/TransitionSpeedMapping.h"

#include "FormsTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;

TEST(LocaleUtilsTest, ExchangesOnlyTheDecimalPoint) {
    {
        // The inner block confines the German locale to the first four checks, so the English
        // lines after the brace run under their own ScopedLocale.
        formtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(LocaleUtils::toLocaleNumber("40.040"), "40,040");
        EXPECT_EQ(LocaleUtils::toStandardNumber("40,040"), "40.040");
        // Only the decimal separator is exchanged. The German thousands point in "1.000,5" stays
        // where it is, so the result is "1.000.5" and not 1000.5.
        EXPECT_EQ(LocaleUtils::toStandardNumber("1.000,5"), "1.000.5");
        // The sign and the exponent letter pass through untouched; only the comma becomes a point.
        EXPECT_EQ(LocaleUtils::toStandardNumber("-1,5e3"), "-1.5e3");
    }
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LocaleUtils::toLocaleNumber("40.040"), "40.040");
    // Under English the decimal separator is already a point, so neither direction changes
    // anything. The comma here is a thousands separator and is left in place.
    EXPECT_EQ(LocaleUtils::toStandardNumber("1,000.5"), "1,000.5");
}

TEST(TransitionSpeedMappingTest, EverySliderPositionStoresItsWeightAndComesBack) {
    // Position 0 holds the heaviest weight "1", and each step lowers it by 0.1 down to "0" at
    // position 10. The strings must match exactly, so the mapping writes "1" and "0" rather than
    // "1.0" or "0.0".
    const QStringList weights{"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1", "0"};
    for (int position = 0; position <= 10; ++position) {
        EXPECT_EQ(TransitionSpeedMapping::weightForPosition(position), weights[position]) << position;
        EXPECT_EQ(TransitionSpeedMapping::positionForWeight(weights[position]), position) << position;
    }
}

TEST(TransitionSpeedMappingTest, StoredWeightsShowOnTheNearestStep) {
    const struct {
        QString weight;
        int position;
    } cases[] = {
        {"0.25", 7}, {"0.375", 6}, {"1.0", 0}, {"", 10}, {"abc", 10}, {"1.5", 0}, {"-2", 10}, {"0.05", 9},
    };
    // Stored weights between steps land on the nearest position, and both ties go to the lower
    // position (heavier weight): "0.25" sits between 0.3 (7) and 0.2 (8) and gives 7, and "0.05"
    // gives 9. "0.375" is nearest 0.4, so 6. Out-of-range values clamp: 1.5 gives 0 and -2 gives
    // 10. Empty or unparsable text reads as weight 0, position 10.
    for (const auto& c : cases)
        EXPECT_EQ(TransitionSpeedMapping::positionForWeight(c.weight), c.position) << c.weight.toStdString();
}

namespace {

// Builds a fresh PrintData from plain strings. The margins default to INSIDE, the only position
// where the proportion lock acts, as the OUTSIDE test below shows.
std::shared_ptr<PrintData> print(const QString& width, const QString& height, const QString& marginWidth,
                                 const QString& marginHeight,
                                 const MarginsPositionData& position = MarginsPositionData::INSIDE) {
    auto data = std::make_shared<PrintData>();
    data->setWidth(width);
    data->setHeight(height);
    data->setMarginWidth(marginWidth);
    data->setMarginHeight(marginHeight);
    data->setMarginsPosition(position);
    return data;
}

} // namespace

TEST(MarginProportionLockTest, HeightsFollowTheMarginWidth) {
    const struct {
        QString width, height, marginWidth, marginHeightBefore, marginHeightAfter;
    } cases[] = {
        {"10", "8", "1", "", "0.8"},
        {"12", "8", "1", "", "0.666667"},
        {"10", "8", "5", "", "4"},
        {"10", "8", "6", "", "4"},      // no content at all: half the height
        {"10", "8", "0", "3", "0"},     // no margin: none on the other side either
        {"10", "8", "", "3", "3"},      // no margin width set: nothing to follow
        {"", "8", "1", "3", "3"},       // no width: the lock cannot run
        {"10", "0", "1", "3", "3"},
        {"10", "abc", "1", "3", "3"},
    };
    // The margin height follows width in proportion to the print: marginWidth × height / width, so
    // 1 × 8 / 10 = 0.8 and 1 × 8 / 12 gives "0.666667" at six significant digits. With margin 6
    // the result 4.8 is capped at 4, half of the height 8, which leaves no content. A missing
    // margin width, width or valid height leaves the old "3" in place.
    for (const auto& c : cases) {
        auto data = print(c.width, c.height, c.marginWidth, c.marginHeightBefore);
        MarginProportionLock::updateHeights(*data);
        EXPECT_EQ(data->marginHeight(), c.marginHeightAfter)
            << c.width.toStdString() << " x " << c.height.toStdString() << " margin " << c.marginWidth.toStdString();
    }
}

TEST(MarginProportionLockTest, WidthsFollowTheMarginHeight) {
    // Reverse direction: marginWidth = marginHeight × width / height, so 0.8 × 10 / 8 = 1.
    auto data = print("10", "8", "", "0.8");
    MarginProportionLock::updateWidths(*data);
    EXPECT_EQ(data->marginWidth(), "1");
    // A margin height of 5 would give 6.25, which is capped at 5, half of the width 10.
    data = print("10", "8", "", "5");
    MarginProportionLock::updateWidths(*data);
    EXPECT_EQ(data->marginWidth(), "5");
}

TEST(MarginProportionLockTest, MarginsOutsideThePrintAreNeverTouched) {
    auto data = print("10", "8", "1", "3", MarginsPositionData::OUTSIDE);
    // With margins OUTSIDE neither update writes anything, so both original strings survive.
    MarginProportionLock::updateHeights(*data);
    MarginProportionLock::updateWidths(*data);
    EXPECT_EQ(data->marginWidth(), "1");
    EXPECT_EQ(data->marginHeight(), "3");
}

TEST(MarginProportionLockTest, RefusesMarginsThatLeaveNoContent) {
    const struct {
        QString margin, size;
        bool accepted;
    } cases[] = {
        {"1", "10", true}, {"4.99", "10", true}, {"5", "10", false}, {"6", "10", false},
        {"", "10", true},  {"6", "", true},      {"0", "10", true},  {"0", "0", true},
        {"1", "0", false},
    };
    // A margin is refused once it reaches half the size: 4.99 of 10 passes, while 5 and 6 fail. An
    // empty margin or an empty size is accepted. A zero margin passes even in a zero size, but any
    // positive margin in a zero size fails.
    for (const auto& c : cases)
        EXPECT_EQ(MarginProportionLock::accepts(c.margin, c.size), c.accepted)
            << c.margin.toStdString() << " in " << c.size.toStdString();
}
