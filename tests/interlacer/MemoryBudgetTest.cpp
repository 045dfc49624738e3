// The budget a job takes from the machine: half of the memory, no more than three quarters of
// what is free, no more than the address-space limit leaves once the process's own mappings and
// its threads' are set aside.
#include "interlacer/MemoryBudget.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

constexpr std::uint64_t GB = std::uint64_t(1) << 30;
constexpr std::uint64_t MB = std::uint64_t(1) << 20;

struct BudgetCase {
    const char* name;
    MemoryBudget::Machine machine;
    std::uint64_t expected;
};

std::ostream& operator<<(std::ostream& os, const BudgetCase& c) { return os << c.name; }

constexpr std::uint64_t RESERVE_8 = MemoryBudget::FIXED_RESERVE + 8 * MemoryBudget::RESERVE_PER_THREAD;

const BudgetCase budgetCases[] = {
    {"IdleMachineHalfOfIt", {24 * GB, 22 * GB, 0, GB, 8}, 12 * GB},
    {"BusyMachineThreeQuartersOfWhatIsFree", {24 * GB, 8 * GB, 0, GB, 8}, 6 * GB},
    {"AddressSpaceLimit", {24 * GB, 22 * GB, 6 * GB, GB, 8}, 6 * GB - GB - RESERVE_8},
    {"LimitBelowWhatTheProcessHolds", {24 * GB, 22 * GB, GB, GB + 10 * MB, 8}, 0},
    {"SixteenGigabyteDesktop", {16 * GB, 10 * GB, 0, GB, 4}, 7 * GB + GB / 2},
    {"NothingKnown", {0, 0, 0, 0, 1}, 2 * GB},
};

class MemoryBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(MemoryBudgetTest, BudgetFromTheMachine) {
    EXPECT_EQ(MemoryBudget::fromMachine(GetParam().machine), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Machines, MemoryBudgetTest, ::testing::ValuesIn(budgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryBudgetReadTest, ThisMachineIsRead) {
    const MemoryBudget::Machine m = MemoryBudget::machine();
    EXPECT_GT(m.total, 0u);
    EXPECT_GT(m.available, 0u);
    EXPECT_LE(m.available, m.total);
    EXPECT_GT(m.addressInUse, 0u);
    EXPECT_GT(MemoryBudget::current(), 0u);
}

} // namespace
