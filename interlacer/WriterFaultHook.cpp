// The armed fault, kept in atomics: passes come from several threads at once.
#include "interlacer/WriterFaultHook.h"

#include <QStringList>

#include <atomic>
#include <new>
#include <stdexcept>

namespace tavrimond {

namespace {

// Read first, with a relaxed load, by every pass, so a disarmed hook costs one load. A thrown
// fault clears it so that the fault comes once; an interruption leaves it set so that later passes
// reach the tripped check.
std::atomic<bool> armed{false};
std::atomic<WriterFaultHook::Point> armedPoint{WriterFaultHook::Point::HandOn};
std::atomic<WriterFaultHook::Fault> armedFault{WriterFaultHook::Fault::Error};
// Counted down by each pass of the armed point. The pass that takes it from 1 to 0 faults, so with
// pass 3 two passes go through first.
std::atomic<unsigned int> passesLeft{0};
// Set once an interruption was made: the point must not be passed again.
std::atomic<bool> tripped{false};

} // namespace

bool WriterFaultHook::arm(const Arming& arming) {
    // Disarmed first, so a refused arming leaves nothing armed. A pass of 0 is stored but never
    // arms.
    disarm();
    const bool interrupts =
        arming.fault == Fault::InterruptPrimary || arming.fault == Fault::InterruptSecondary;
    if (interrupts && arming.point != Point::HandOn)
        return false;
    armedPoint = arming.point;
    armedFault = arming.fault;
    passesLeft = arming.pass;
    armed = arming.pass > 0;
    return true;
}

bool WriterFaultHook::arm(const QString& text) {
    disarm();
    if (text.isEmpty())
        return true;
    // Exactly three parts are needed. Only hand-on and scheduling are read, so text cannot arm the
    // stretch point.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    Arming arming;
    if (parts[0] == QLatin1String("hand-on"))
        arming.point = Point::HandOn;
    else if (parts[0] == QLatin1String("scheduling"))
        arming.point = Point::Scheduling;
    else
        return false;
    if (parts[1] == QLatin1String("out-of-memory"))
        arming.fault = Fault::OutOfMemory;
    else if (parts[1] == QLatin1String("error"))
        arming.fault = Fault::Error;
    else if (parts[1] == QLatin1String("interrupt-primary"))
        arming.fault = Fault::InterruptPrimary;
    else if (parts[1] == QLatin1String("interrupt-secondary"))
        arming.fault = Fault::InterruptSecondary;
    else
        return false;
    bool ok = false;
    arming.pass = parts[2].toUInt(&ok);
    // An Arming with pass 0 just disarms, but text with 0 or a non-number is refused.
    if (!ok || arming.pass == 0)
        return false;
    return arm(arming);
}

void WriterFaultHook::disarm() {
    armed = false;
    // Clearing tripped lets a new arming pass its point again.
    tripped = false;
}

void WriterFaultHook::pass(Point point, StatusController* primary, StatusController* secondary) {
    if (!armed.load(std::memory_order_relaxed) || armedPoint.load() != point)
        return;
    // Checked before the count, so every pass at the point after an interruption throws.
    if (tripped)
        throw std::runtime_error("the writer went on after an interruption");
    // One pass of all the threads that reach the point takes the last count.
    if (passesLeft.fetch_sub(1) != 1)
        return;
    switch (armedFault.load()) {
    case Fault::OutOfMemory:
        armed = false;
        throw std::bad_alloc();
    case Fault::Error:
        armed = false;
        throw std::runtime_error("a fault made on purpose by a test");
    case Fault::InterruptPrimary:
    case Fault::InterruptSecondary:
        tripped = true;
        // With no channel given, nothing is interrupted, yet the point is still tripped.
        if (StatusController* channel = armedFault.load() == Fault::InterruptPrimary ? primary : secondary)
            channel->interrupt();
        break;
    }
}

} // namespace tavrimond
