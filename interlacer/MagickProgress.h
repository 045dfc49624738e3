// Progress and cancellation of GraphicsMagick work: one process-wide monitor handler, installed
// once, routes each call to the callback of the calling thread, which reports to a controller.
#pragma once

#include "common/StatusController.h"

#include <QString>
#include <memory>

namespace tavrimond {

class MagickProgress {
public:
    // Installs the process-wide monitor handler; later calls do nothing. The handler stays
    // installed for the life of the process and answers "continue" for threads without a scope.
    static void installHandler();

    // While it lives, GraphicsMagick work on this thread reports {message, percent} to the
    // controller and is aborted once the controller is interrupted. A null controller makes the
    // scope inert. Scopes do not nest: a new one replaces the thread's previous callback.
    MagickProgress(std::shared_ptr<StatusController> controller, QString message);
    ~MagickProgress();
    MagickProgress(const MagickProgress&) = delete;
    MagickProgress& operator=(const MagickProgress&) = delete;

    // True once the callback saw the controller interrupted and asked GraphicsMagick to stop.
    bool wasInterrupted() const { return interrupted; }

    // Called by the handler with percent in 0..100; false asks GraphicsMagick to stop.
    bool report(int percent);

private:
    std::shared_ptr<StatusController> controller;
    QString message;
    int lastPercent = -1;
    bool interrupted = false;
};

} // namespace tavrimond
