// "&Save project".
#include "tavrimond/actions/SaveProjectAction.h"

#include <QIcon>
#include <QKeySequence>

namespace tavrimond {

SaveProjectAction::SaveProjectAction(QWidget* parent) : AbstractSaveProjectAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    setText(tr("&Save project"));
    setShortcut(QKeySequence(tr("Ctrl+S")));
    setStatusTip(tr("Save project to file"));
    // Starts disabled; setModel and the change flags recompute the state from then on.
    setEnabled(false);
}

void SaveProjectAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    // Drops the lambda connected to the previous project, so its later save requests no longer
    // enable this action.
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    AbstractSaveProjectAction::setModel(newModel);
    // A newly set project counts as unchanged; fieldTyping is kept, since it describes the window,
    // not the project.
    unsavedChanges = false;
    updateEnabled();
    // Every saveRequest of the project marks it as having unsaved changes.
    if (model)
        connect(model.get(), &ProjectData::saveRequest, this, [this] {
            unsavedChanges = true;
            updateEnabled();
        });
}

void SaveProjectAction::execute() {
    if (!model)
        return;
    if (!model->fileName().isEmpty()) {
        // The project's own file: the user chose it when opening or saving it.
        write(model->fileName(), model->fileName());
        return;
    }
    // A project that has no file name yet goes through the file name dialog, as with Save as.
    writeToChosenFile();
}

void SaveProjectAction::setFieldTyping(bool typing) {
    fieldTyping = typing;
    updateEnabled();
}

// Clears the change flag; if a field is still being typed, updateEnabled keeps the action enabled.
void SaveProjectAction::written() {
    unsavedChanges = false;
    updateEnabled();
}

void SaveProjectAction::updateEnabled() {
    setEnabled(unsavedChanges || fieldTyping);
}

} // namespace tavrimond
