// The writer's fault seam takes the faults its points can make, and refuses an interruption at a
// point that has no channel to interrupt, instead of arming one that does nothing.
#include "interlacer/WriterFaultHook.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace tavrimond;

namespace {

using Point = WriterFaultHook::Point;
using Fault = WriterFaultHook::Fault;

struct Disarmed {
    ~Disarmed() { WriterFaultHook::disarm(); }
};

TEST(WriterFaultHookTest, AnInterruptionIsArmedOnlyWhereTheChannelsPass) {
    const Disarmed disarmed;
    const struct {
        Point point;
        Fault fault;
        const char* text;
        bool armed;
    } cases[] = {
        {Point::HandOn, Fault::OutOfMemory, "hand-on:out-of-memory:1", true},
        {Point::HandOn, Fault::Error, "hand-on:error:1", true},
        {Point::HandOn, Fault::InterruptPrimary, "hand-on:interrupt-primary:1", true},
        {Point::HandOn, Fault::InterruptSecondary, "hand-on:interrupt-secondary:1", true},
        {Point::Scheduling, Fault::OutOfMemory, "scheduling:out-of-memory:1", true},
        {Point::Scheduling, Fault::Error, "scheduling:error:1", true},
        {Point::Scheduling, Fault::InterruptPrimary, "scheduling:interrupt-primary:1", false},
        {Point::Scheduling, Fault::InterruptSecondary, "scheduling:interrupt-secondary:1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WriterFaultHook::arm({c.point, c.fault, 1}), c.armed);
        EXPECT_EQ(WriterFaultHook::arm(QString::fromLatin1(c.text)), c.armed);
    }
    // The row stretch's point has no channels either (and no text form: only tests in the
    // process arm it).
    EXPECT_TRUE(WriterFaultHook::arm({Point::Stretch, Fault::OutOfMemory, 1}));
    EXPECT_FALSE(WriterFaultHook::arm({Point::Stretch, Fault::InterruptPrimary, 1}));
    EXPECT_FALSE(WriterFaultHook::arm({Point::Stretch, Fault::InterruptSecondary, 1}));
}

TEST(WriterFaultHookTest, ARefusedArmingLeavesNoFaultBehind) {
    const Disarmed disarmed;
    StatusController primary;
    StatusController secondary;
    // A fault armed before is dropped too: the refusal leaves the seam as in normal use.
    ASSERT_TRUE(WriterFaultHook::arm({Point::Scheduling, Fault::Error, 1}));
    ASSERT_FALSE(WriterFaultHook::arm({Point::Scheduling, Fault::InterruptPrimary, 1}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NO_THROW(WriterFaultHook::pass(Point::Scheduling));
        EXPECT_NO_THROW(WriterFaultHook::pass(Point::HandOn, &primary, &secondary));
    }
    EXPECT_FALSE(primary.isInterrupted());
    EXPECT_FALSE(secondary.isInterrupted());

    // Armed where the channels pass, the interruption reaches its channel.
    ASSERT_TRUE(WriterFaultHook::arm({Point::HandOn, Fault::InterruptSecondary, 2}));
    WriterFaultHook::pass(Point::HandOn, &primary, &secondary);
    EXPECT_FALSE(secondary.isInterrupted());
    WriterFaultHook::pass(Point::HandOn, &primary, &secondary);
    EXPECT_TRUE(secondary.isInterrupted());
    EXPECT_FALSE(primary.isInterrupted());
    EXPECT_THROW(WriterFaultHook::pass(Point::HandOn, &primary, &secondary), std::runtime_error);
}

} // namespace
