// Shared progress channel of one job: statuses travel to observers by signal, the user's
// cancellation travels back through an atomic flag that the job polls.
#pragma once

#include "common/Status.h"

#include <QObject>
#include <atomic>

namespace tavrimond {

class StatusController : public QObject {
    Q_OBJECT
public:
    StatusController();
    StatusController(const StatusController&) = delete;
    StatusController& operator=(const StatusController&) = delete;

    void setStatus(const Status& status);
    void interrupt();
    bool isInterrupted() const { return interruptFlag.load(); }
    void reset() { interruptFlag.exchange(false); }

signals:
    void status(Status status);
    void interrupted();

private:
    std::atomic<bool> interruptFlag{false};
};

} // namespace tavrimond
