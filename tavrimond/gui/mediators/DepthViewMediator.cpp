// Depth toggle, current file and preview mode.
#include "tavrimond/gui/mediators/DepthViewMediator.h"

#include "tavrimond/actions/DepthToggleAction.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"

namespace tavrimond {

DepthViewMediator::DepthViewMediator(DepthToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                                     StatusMessagePlugin* statusPlugin, QObject* parent)
    : GenerationViewMediator(toggleAction, thumbMediator, statusPlugin, DEPTH_IMAGE, parent),
      depthToggleAction(toggleAction) {
    // Turning the toggle on or off is handled only here; the base class follows the generation
    // signals and the current file, but not the toggle itself.
    connect(toggleAction, &QAction::toggled, this, &DepthViewMediator::onActionToggled);
    connect(thumbMediator, &ThumbListViewMediator::currentFileDepthReady, this,
            &DepthViewMediator::onCurrentFileDepthReady);
}

// The project argument is not used: the mediator simply follows whatever file the thumbnail list
// holds as current at this moment.
void DepthViewMediator::setModel(const std::shared_ptr<ProjectData>&) { forgetCurrentFile(); }

bool DepthViewMediator::isGenerated(const std::shared_ptr<FileData>& file) const {
    return DepthToggleAction::isDepthMapReady(file);
}

void DepthViewMediator::process() { depthToggleAction->process(currentFile); }

QString DepthViewMediator::failureText(const QString& error) const {
    return tr("Depth map generation failed: %1").arg(error);
}

void DepthViewMediator::onActionToggled(bool checked) {
    // Switching off only takes down this mediator's own failure text; it does not change the
    // preview mode.
    if (!checked) {
        clearFailure();
        return;
    }
    // With no current file nothing starts; the base class starts the generation later, when a file
    // becomes current while the toggle is still on.
    if (currentFile)
        showOrProcessCurrentFile();
}

void DepthViewMediator::onCurrentFileDepthReady(std::shared_ptr<FileData> file) {
    // Reacts only when the stored depth map belongs to the file still followed and the toggle is
    // on; a depth map stored for another row does not touch the action.
    if (toggleAction->isChecked() && file && file == currentFile)
        toggleAction->cancelGeneration();
}

} // namespace tavrimond
