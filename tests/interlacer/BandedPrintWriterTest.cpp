// The banded writer's plan: what the budget holds beside the views' rows, and the room kept for a
// streamed view that its row decoder gives up on partway and that is then decoded whole.
#include "interlacer/BandedPrintWriter.h"

#include <gtest/gtest.h>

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
    static std::vector<BandedPrintWriter::View> views(bool streamed) {
        std::vector<BandedPrintWriter::View> list(3);
        for (auto& view : list) {
            view.path = view.name = QStringLiteral("view.png");
            view.layout = {400, HEIGHT, 3, WORKING, WHOLE, streamed};
        }
        return list;
    }

    std::expected<BandedPrintWriter::Plan, QString> plan(bool streamed, std::uint64_t budget) const {
        BandedPrintWriter::Settings settings;
        settings.height = HEIGHT;
        settings.budget = budget;
        settings.threads = 2;
        return BandedPrintWriter::plan(composer, views(streamed), settings);
    }

    // The smallest budget, to STEP, that the print fits in.
    std::uint64_t smallestBudget(bool streamed) const {
        std::uint64_t budget = STEP;
        while (!plan(streamed, budget) && budget < (std::uint64_t(64) << 20))
            budget += STEP;
        return budget;
    }
};

TEST(BandedPrintWriterPlanTest, TheBudgetHoldsAFileDecodedWholeAfterAll) {
    const Print print;
    // The fall-back was left out of the plan: a print of streamed views fitted as if their
    // files could never be decoded whole.
    const std::uint64_t lean = print.smallestBudget(false);
    const std::uint64_t streamed = print.smallestBudget(true);
    EXPECT_GE(streamed + STEP, lean + (WHOLE - WORKING));

    const auto refused = print.plan(true, lean);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith("Not enough memory to interlace this print: it needs at least"))
        << refused.error().toStdString();

    for (const std::uint64_t budget : {streamed, streamed * 4, std::uint64_t(64) << 20}) {
        SCOPED_TRACE(budget);
        const auto plan = print.plan(true, budget);
        ASSERT_TRUE(plan) << plan.error().toStdString();
        EXPECT_EQ(plan->fallbackRoom, WHOLE - WORKING);
        for (const BandedPrintWriter::Band& band : plan->bands) {
            // Decoded alone, any file fits whole; decoded together through rings, one of them.
            EXPECT_GE(band.decoderBytes, WHOLE);
            if (band.ring)
                EXPECT_GE(band.decoderBytes, 3 * WORKING + (WHOLE - WORKING));
            EXPECT_LE(plan->writerBytes + band.bytes + band.decoderBytes, budget);
        }
    }
}

} // namespace
