// A seam for tests in the banded print writer and the row stretch of charts. Armed, it makes one
// point throw, or interrupt one of the job's channels, on a chosen pass, so that tests can show
// that the job ends cleanly whatever happens there. Disarmed, as in normal use, a pass costs one
// atomic load. The headless command arms it from TAVRIMOND_WRITER_FAULT, which only its
// end-to-end tests set.
#pragma once

#include "common/StatusController.h"

#include <QString>

namespace tavrimond {

class WriterFaultHook {
public:
    enum class Point {
        HandOn,     // the job's thread, as it hands a strip on to the file
        Scheduling, // a worker thread, as it looks for its next task under the lock
        Stretch,    // a thread of the row stretch (charts, scaled images), as it takes its next rows
    };
    enum class Fault {
        OutOfMemory, // throws std::bad_alloc
        Error,       // throws std::runtime_error
        // Interrupt the job's primary or secondary channel, at the hand-on (the one point that
        // has them); a later pass then throws std::runtime_error, as the writer should have stopped.
        InterruptPrimary,
        InterruptSecondary,
    };
    struct Arming {
        Point point = Point::HandOn;
        Fault fault = Fault::Error;
        unsigned int pass = 1; // the pass of the point that fails, from 1
    };

    // False, and disarmed, for an interruption at a point that passes no channels (all but HandOn):
    // it would interrupt nothing, and the test that armed it would prove nothing.
    [[nodiscard]] static bool arm(const Arming& arming);
    // From "point:fault:pass", as "hand-on:out-of-memory:3" (points "hand-on", "scheduling";
    // faults "out-of-memory", "error", "interrupt-primary", "interrupt-secondary"). An empty text
    // disarms; so does one it cannot read or refuses, which gives false.
    [[nodiscard]] static bool arm(const QString& text);
    static void disarm();

    // At a point of the writer: the armed fault, on the armed pass of that point.
    static void pass(Point point, StatusController* primary = nullptr, StatusController* secondary = nullptr);
};

} // namespace tavrimond
