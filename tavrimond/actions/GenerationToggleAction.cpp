/*
 * Keeps one on-demand generation at a time per action. beginGeneration cancels the previous run,
 * installs a fresh StatusController whose status is relayed as statusUpdate, and records the file.
 * isCurrent later matches a finished run against that file and controller. Unchecking the action
 * cancels, and destruction interrupts the last controller.
 */
#include "tavrimond/actions/GenerationToggleAction.h"

namespace tavrimond {

GenerationToggleAction::GenerationToggleAction(QObject* parent)
    : QAction(parent), statusController(std::make_shared<StatusController>()) {
    setCheckable(true);
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (!on)
            cancelGeneration();
    });
}

GenerationToggleAction::~GenerationToggleAction() {
    // Nothing of a running generation can be stored any more (its watchers go with the action),
    // so its work is stopped rather than left running for nobody.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    statusController->interrupt();
}

void GenerationToggleAction::cancelGeneration() {
    statusController->interrupt();
    // The controller is interrupted even with no pending file; generationCancelled is emitted only
    // when a file was pending.
    if (!currentFile)
        return;
    currentFile.reset();
    emit generationCancelled();
}

std::shared_ptr<StatusController> GenerationToggleAction::beginGeneration(const std::shared_ptr<FileData>& file) {
    cancelGeneration();
    // A new controller per run, rather than reusing the old one, is what lets isCurrent tell this
    // run from an interrupted earlier one.
    auto controller = std::make_shared<StatusController>();
    statusController = controller;
    connect(controller.get(), &StatusController::status, this,
            [this](const Status& status) { emit statusUpdate(status); });
    emit generationStarted();
    currentFile = file;
    return controller;
}

void GenerationToggleAction::failGeneration(const QString& error) {
    endGeneration();
    emit generationFailed(error);
}

bool GenerationToggleAction::isCurrent(const std::shared_ptr<FileData>& file,
                                       const std::shared_ptr<StatusController>& controller) const {
    return currentFile && currentFile == file && statusController == controller;
}

} // namespace tavrimond
