// Refocus toggle, focus tool, current file and preview mode.
#include "tavrimond/gui/mediators/BokehViewMediator.h"

#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"
#include "tavrimond/gui/previews/DefaultImageFilter.h"
#include "tavrimond/gui/tools/BokehPlugin.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

namespace tavrimond {

// The base class gets the refocused-image preview mode. The connections carry the toggle, new
// focus parameters, and the tool's visibility into single-cell mode of the preview filter.
BokehViewMediator::BokehViewMediator(BokehPlugin* focusPlugin, BokehToggleAction* toggleAction,
                                     ThumbListViewMediator* thumbMediator, StatusMessagePlugin* statusPlugin,
                                     BokehPlugin* controlsPlugin, DefaultImageFilter* imageFilter, QObject* parent)
    : GenerationViewMediator(toggleAction, thumbMediator, statusPlugin, REFOCUSED_IMAGE, parent),
      bokehToggleAction(toggleAction), focusPlugin(focusPlugin), controlsPlugin(controlsPlugin),
      imageFilter(imageFilter) {
    connect(toggleAction, &QAction::toggled, this, &BokehViewMediator::onActionToggled);
    connect(focusPlugin, &BokehPlugin::focusParametersChanged, this, &BokehViewMediator::onFocusParametersChanged);
    connect(controlsPlugin, &BokehPlugin::controlsToggled, this,
            [this](bool visible) { this->imageFilter->setSingleCellMode(visible); });
}

void BokehViewMediator::setModel(const std::shared_ptr<ProjectData>& model) {
    project = model;
    // Forgetting the current file also cancels its refocus, as the header states, so nothing from
    // the previous project lands in the new one.
    forgetCurrentFile();
}

void BokehViewMediator::getFocusParametersFromModel(QPointF& point, float& blur) const {
    // The centre and zero blur are set first. They remain whenever there is no project, no focus
    // data, or the data cannot be read.
    point = QPointF(0.5, 0.5);
    blur = 0;
    if (project && project->bokeh())
        BokehPlugin::readFocusParameters(*project->bokeh(), point, blur);
}

QString BokehViewMediator::progressText(const Status& status) {
    const int value = status.getValue();
    // Only 1 to 99 carry a percentage: "Refocusing" at 42 reads "Refocusing 42%", while 0 and 100
    // show the message alone.
    if (value >= 1 && value <= 99)
        return tr("%1 %2%").arg(status.getMessage()).arg(value);
    return status.getMessage();
}

bool BokehViewMediator::isGenerated(const std::shared_ptr<FileData>& file) const {
    return BokehToggleAction::isBokehReady(file);
}

void BokehViewMediator::process() {
    QPointF point;
    float blur = 0;
    getFocusParametersFromModel(point, blur);
    // The parameters come from the project, not from the tool's last signal.
    bokehToggleAction->process(currentFile, point, blur);
}

QString BokehViewMediator::failureText(const QString& error) const {
    return tr("Focus processing failed: %1").arg(error);
}

void BokehViewMediator::onActionToggled(bool checked) {
    // Switching off disables the controls and clears the failure. Switching on with no current
    // file only sets the preview mode; with a file it shows the refocus or starts one.
    if (!checked) {
        controlsPlugin->setEnabled(false);
        clearFailure();
    } else if (!currentFile) {
        thumbMediator->setPreviewMode(REFOCUSED_IMAGE);
    } else {
        showOrProcessCurrentFile();
    }
    // The tool's actions are shown only while the toggle is on. Switching on re-enables the
    // controls when a checkable action is still checked; otherwise their enabled state is left
    // unchanged.
    for (QAction* action : controlsPlugin->getActions()) {
        action->setVisible(checked);
        if (checked && action->isCheckable() && action->isChecked())
            controlsPlugin->setEnabled(true);
    }
}

void BokehViewMediator::onStatusUpdate(const Status& status) {
    // Statuses other than NONE and RUNNING are dropped here, since the toggle reports the end of a
    // refocus.
    if (status.getState() != Status::NONE && status.getState() != Status::RUNNING)
        return;
    statusPlugin->setMessage(progressText(status));
}

void BokehViewMediator::onFocusParametersChanged(QPointF normalizedPoint, float blurRadius) {
    if (!currentFile)
        return;
    // The running refocus is cancelled before the new one starts, so only the newest point and
    // blur are processed. With no current file the change is ignored.
    bokehToggleAction->cancelGeneration();
    bokehToggleAction->process(currentFile, normalizedPoint, blurRadius);
}

} // namespace tavrimond
