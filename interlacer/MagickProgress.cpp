// The process-wide monitor handler and the per-thread progress scope.
#include "interlacer/MagickProgress.h"

#include "common/StatusBuilder.h"

#include <Magick++.h>

#include <algorithm>
#include <mutex>

namespace tavrimond {

namespace {

// The scope of the calling thread, so jobs on different threads report to their own controllers
// through the one shared handler.
thread_local MagickProgress* currentScope = nullptr;

MagickPassFail monitorHandler(const char*, const MagickLib::magick_int64_t quantum,
                                         const MagickLib::magick_uint64_t span, MagickLib::ExceptionInfo*) {
    MagickProgress* scope = currentScope;
    // A zero span would divide by zero. A thread without a scope is always told to go on.
    if (scope == nullptr || span == 0)
        return MagickPass;
    // Quantum 49 of span 200 gives 24.5, cut to 24. The clamp keeps a quantum past the span within
    // 0..100.
    const double percent = std::trunc(static_cast<double>(quantum) * 100.0 / static_cast<double>(span));
    const int value = static_cast<int>(std::clamp(percent, 0.0, 100.0));
    return scope->report(value) ? MagickPass : MagickFail;
}

} // namespace

void MagickProgress::installHandler() {
    static std::once_flag once;
    // call_once installs the handler a single time even when first scopes start on several threads
    // at once.
    std::call_once(once, [] { MagickLib::SetMonitorHandler(monitorHandler); });
}

MagickProgress::MagickProgress(std::shared_ptr<StatusController> controller, QString message)
    : controller(std::move(controller)), message(std::move(message)) {
    if (this->controller) {
        installHandler();
        // Replaces any earlier scope of this thread; the earlier one stops receiving calls.
        currentScope = this;
    }
}

MagickProgress::~MagickProgress() {
    // Clears only if still current, so an older scope destroyed after a newer one took over leaves
    // the newer one in place.
    if (currentScope == this)
        currentScope = nullptr;
}

bool MagickProgress::report(int percent) {
    if (!controller)
        return true;
    // GraphicsMagick calls once per row; only changes of the percentage are worth a signal.
    if (percent != lastPercent) {
        lastPercent = percent;
        controller->setStatus(StatusBuilder::builder()
                                  ->setMessage(message)
                                  ->setValue(static_cast<unsigned char>(percent))
                                  ->setIndeterminate(false)
                                  ->setInterruptible(true)
                                  ->setState(Status::RUNNING)
                                  ->build());
    }
    // Checked on every call, not only when the percentage changes, so a cancel takes effect within
    // the next row.
    if (controller->isInterrupted()) {
        interrupted = true;
        return false;
    }
    return true;
}

} // namespace tavrimond
