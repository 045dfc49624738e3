// Depth toggle, current file and preview mode.
#include "tavrimond/gui/mediators/DepthViewMediator.h"

#include "tavrimond/actions/DepthToggleAction.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

namespace tavrimond {

DepthViewMediator::DepthViewMediator(DepthToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                                     StatusMessagePlugin* statusPlugin, QObject* parent)
    : QObject(parent), toggleAction(toggleAction), thumbMediator(thumbMediator), statusPlugin(statusPlugin) {
    connect(toggleAction, &QAction::toggled, this, &DepthViewMediator::onActionToggled);
    connect(toggleAction, &DepthToggleAction::generationStarted, this, &DepthViewMediator::onGenerationStarted);
    connect(toggleAction, &DepthToggleAction::generationCompleted, this, &DepthViewMediator::onGenerationCompleted);
    connect(toggleAction, &DepthToggleAction::generationFailed, this, &DepthViewMediator::onGenerationFailed);
    connect(toggleAction, &DepthToggleAction::generationCancelled, this, &DepthViewMediator::onGenerationCancelled);
    connect(toggleAction, &DepthToggleAction::statusUpdate, this, &DepthViewMediator::onStatusUpdate);
    connect(thumbMediator, &ThumbListViewMediator::currentFileChanged, this, &DepthViewMediator::onCurrentFileChanged);
    connect(thumbMediator, &ThumbListViewMediator::currentFileDepthReady, this,
            &DepthViewMediator::onCurrentFileDepthReady);
}

void DepthViewMediator::setModel(const std::shared_ptr<ProjectData>&) {
    toggleAction->cancelGeneration();
    currentFile.reset();
    clearFailure();
}

void DepthViewMediator::clearFailure() {
    if (!showingFailure)
        return;
    showingFailure = false;
    statusPlugin->setEnabled(false);
}

void DepthViewMediator::onActionToggled(bool checked) {
    if (!checked) {
        clearFailure();
        return;
    }
    if (!currentFile)
        return;
    if (DepthToggleAction::isDepthMapReady(currentFile)) {
        thumbMediator->setPreviewMode(DEPTH_IMAGE);
    } else {
        thumbMediator->setPreviewMode(NORMAL_IMAGE);
        toggleAction->process(currentFile);
    }
}

void DepthViewMediator::onCurrentFileChanged(std::shared_ptr<FileData> file) {
    if (file == currentFile)
        return;
    toggleAction->cancelGeneration();
    clearFailure();
    currentFile = file;
    if (toggleAction->isChecked() && currentFile)
        onActionToggled(true);
}

void DepthViewMediator::onGenerationStarted() {
    showingFailure = false;
    statusPlugin->setEnabled(true);
}

void DepthViewMediator::onStatusUpdate(const Status& status) { statusPlugin->setMessage(status.getMessage()); }

void DepthViewMediator::onGenerationCompleted(std::shared_ptr<FileData> file) {
    statusPlugin->setEnabled(false);
    if (toggleAction->isChecked() && file && file == currentFile)
        thumbMediator->setPreviewMode(DEPTH_IMAGE);
}

void DepthViewMediator::onGenerationFailed(const QString& error) {
    // The message stays on the source image until the user moves on: another file, the
    // toggle off, or a new generation.
    statusPlugin->setMessage(tr("Depth map generation failed: %1").arg(error));
    statusPlugin->setEnabled(true);
    showingFailure = true;
}

void DepthViewMediator::onGenerationCancelled() { statusPlugin->setEnabled(false); }

void DepthViewMediator::onCurrentFileDepthReady(std::shared_ptr<FileData> file) {
    if (toggleAction->isChecked() && file && file == currentFile)
        toggleAction->cancelGeneration();
}

} // namespace tavrimond
