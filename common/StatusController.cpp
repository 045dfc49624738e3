/*
 * Forwards each status to the status signal, and records an interruption in the atomic flag before
 * announcing it.
 */
#include "common/StatusController.h"

namespace tavrimond {

StatusController::StatusController() : QObject(nullptr) {
    qRegisterMetaType<Status>("Status");
}

void StatusController::setStatus(const Status& s) {
    emit status(s);
}

void StatusController::interrupt() {
    interruptFlag.exchange(true);
    emit interrupted();
}

} // namespace tavrimond
