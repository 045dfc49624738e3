// The plan of a banded print: how the budget is shared between the writer, the views' rows and
// the readers' room, that it keeps nothing for a file decoded whole after all, and that a reader
// too large for the budget is named.
#include "interlacer/PrintBandPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavrimond;

namespace {

constexpr unsigned int WIDTH = 200;
constexpr unsigned int HEIGHT = 100;
constexpr std::uint64_t WORKING = 270000; // a PNG row decoder of a 400-pixel row
constexpr std::uint64_t WHOLE = 370000;   // the same file decoded whole
constexpr std::uint64_t STEP = 4096;

struct Print {
    PrintRowComposer composer{WIDTH, HEIGHT, {{400, HEIGHT}, {400, HEIGHT}, {400, HEIGHT}}};
    Print() {
        composer.addWindow(Window<unsigned int>(0, 0, WIDTH, HEIGHT),
                           std::vector<double>(3 * WIDTH, 1.0 / 3));
    }

    // Three views; streamed ones may come to be decoded whole.
    static std::vector<PrintBandPlan::View> views(bool streamed) {
        std::vector<PrintBandPlan::View> list(3);
        for (std::size_t v = 0; v < list.size(); ++v) {
            list[v].path = QStringLiteral("/views/view%1.png").arg(v);
            list[v].name = '"' + list[v].path + '"';
            list[v].layout = {400, HEIGHT, 3, WORKING, WHOLE, streamed};
        }
        return list;
    }

    std::expected<PrintBandPlan, QString> plan(const std::vector<PrintBandPlan::View>& views,
                                               std::uint64_t budget) const {
        PrintBandPlan::Settings settings;
        settings.height = HEIGHT;
        settings.budget = budget;
        settings.threads = 2;
        return PrintBandPlan::make(composer, views, settings);
    }

    // The smallest budget, to STEP, that the print fits in.
    std::uint64_t smallestBudget(const std::vector<PrintBandPlan::View>& views) const {
        std::uint64_t budget = STEP;
        while (!plan(views, budget) && budget < (std::uint64_t(64) << 20))
            budget += STEP;
        return budget;
    }
};

TEST(PrintBandPlanTest, ABandHoldsItsReadersBesideTheWriterAndItsRows) {
    const Print print;
    const auto views = Print::views(true);
    const std::uint64_t smallest = print.smallestBudget(views);
    for (const std::uint64_t budget :
         {smallest, smallest + 8 * STEP, smallest * 4, std::uint64_t(64) << 20}) {
        SCOPED_TRACE(budget);
        const auto plan = print.plan(views, budget);
        ASSERT_TRUE(plan) << plan.error().toStdString();
        ASSERT_FALSE(plan->bands.empty());
        EXPECT_EQ(plan->bands.front().first, 0u);
        EXPECT_EQ(plan->bands.back().end, HEIGHT);
        for (std::size_t b = 0; b < plan->bands.size(); ++b) {
            const PrintBandPlan::Band& band = plan->bands[b];
            if (b > 0) {
                EXPECT_EQ(band.first, plan->bands[b - 1].end);
            }
            EXPECT_EQ(plan->writerBytes + band.bytes + band.decoderBytes, budget);
            // Held whole, the files may be read one after another; through rings, all at once.
            EXPECT_GE(band.decoderBytes, band.ring ? 3 * WORKING : WORKING);
        }
    }
}

TEST(PrintBandPlanTest, NothingIsKeptForAFileDecodedWholeAfterAll) {
    // The plan kept the largest whole decode free from the start: a print that fitted without
    // it was refused, for a fall-back that happens only when a file turns out to be damaged.
    const Print print;
    const std::uint64_t lean = print.smallestBudget(Print::views(false));
    EXPECT_EQ(print.smallestBudget(Print::views(true)), lean);
    for (const std::uint64_t budget : {lean, lean * 4}) {
        SCOPED_TRACE(budget);
        const auto streamed = print.plan(Print::views(true), budget);
        const auto whole = print.plan(Print::views(false), budget);
        ASSERT_TRUE(streamed) << streamed.error().toStdString();
        ASSERT_TRUE(whole);
        ASSERT_EQ(streamed->bands.size(), whole->bands.size());
        for (std::size_t b = 0; b < whole->bands.size(); ++b) {
            EXPECT_EQ(streamed->bands[b].ring, whole->bands[b].ring);
            EXPECT_EQ(streamed->bands[b].decoderBytes, whole->bands[b].decoderBytes);
        }
    }
}

TEST(PrintBandPlanTest, AReaderLargerThanTheBudgetIsNamed) {
    // A progressive JPEG whose header claims 50000 x 50000 keeps every coefficient while it is
    // read: the message named memory but not the file.
    const Print print;
    auto views = Print::views(true);
    views[1].path = QStringLiteral("/views/claims.jpg");
    views[1].layout.workingBytes = std::uint64_t(50000) * 50000 * 6;
    const auto plan = print.plan(views, std::uint64_t(400) << 20);
    ASSERT_FALSE(plan);
    EXPECT_TRUE(
        plan.error().startsWith("Not enough memory to interlace this print: reading \"claims.jpg\" needs at "
                                "least 14.0 GB and the memory budget of the job is 400 MB."))
        << plan.error().toStdString();

    // Too many rows for the budget beside the readers is no one file's doing.
    const std::uint64_t smallest = print.smallestBudget(Print::views(true));
    const auto tight = print.plan(Print::views(true), smallest - STEP);
    ASSERT_FALSE(tight);
    EXPECT_TRUE(tight.error().startsWith("Not enough memory to interlace this print: it needs at least"))
        << tight.error().toStdString();
}

} // namespace
