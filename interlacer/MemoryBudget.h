// The memory an interlacing job may take, worked out from what the machine has when the job
// starts: the room left under the process's address-space limit (ulimit -v), and a share of the
// physical memory. The job plans its buffers to stay within it instead of taking what it finds.
#pragma once

#include <QString>

#include <cstdint>

namespace tavrimond {

class MemoryBudget {
public:
    // What the machine and the process have at one moment; 0 where unknown (no limit).
    struct Machine {
        std::uint64_t total = 0;        // physical memory (MemTotal)
        std::uint64_t available = 0;    // what the system can still hand out (MemAvailable)
        std::uint64_t addressLimit = 0; // the process's address-space limit, 0 when unlimited
        std::uint64_t addressInUse = 0; // address space the process already holds (VmSize)
        unsigned int threads = 1;       // the cores the job will keep busy
    };

    // Address space kept aside for what the job maps besides its planned buffers: the stacks of
    // the threads it starts, the libraries' own work areas, the heap's slack.
    static constexpr std::uint64_t FIXED_RESERVE = std::uint64_t(128) << 20;
    static constexpr std::uint64_t RESERVE_PER_THREAD = std::uint64_t(16) << 20;

    static Machine machine();

    // The smaller of what the address-space limit leaves and the physical share: half of the
    // machine's memory, and no more than three quarters of what is available at the start. Half
    // leaves the other half to the desktop and the programs kept open beside this one (the
    // window's previews among them); the three quarters of what is free keep a busy machine from
    // pushing other programs' pages out, or from killing one, to make room for the job.
    static std::uint64_t fromMachine(const Machine& machine);

    // The budget of a job starting now.
    static std::uint64_t current() { return fromMachine(machine()); }

    // A size for messages: "1.5 GB", "340 MB".
    static QString describe(std::uint64_t bytes);

    // The reason of a job that ran out of memory where it did not plan to.
    static QString outOfMemoryMessage();
};

} // namespace tavrimond
