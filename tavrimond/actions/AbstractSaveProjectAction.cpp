/*
 * Implements the shared save path. A trigger runs the subclass's execute(), which ends in
 * saveProject or writeToChosenFile; both pass the path twice to write. write hands the project to
 * ProjectFileSaver, and only when that returns a non-empty file name does it call the written()
 * hook and then emit projectSaved with that name.
 */
#include "tavrimond/actions/AbstractSaveProjectAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ProjectFileSaver.h"

#include <QWidget>

namespace tavrimond {

AbstractSaveProjectAction::AbstractSaveProjectAction(QWidget* parent) : QAction(parent) {
    // Every trigger reaches the subclass's execute().
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void AbstractSaveProjectAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void AbstractSaveProjectAction::saveProject(const QString& path) {
    write(path, path);
}

void AbstractSaveProjectAction::writeToChosenFile() {
    // An empty name from the dialog ends here without writing anything.
    const QString path = ProjectFileSaver::askFileName(ActionUtils::parentWidget(this));
    if (!path.isEmpty())
        write(path, path);
}

void AbstractSaveProjectAction::write(const QString& path, const QString& confirmed) {
    // Without a project nothing is written and nothing is announced.
    if (!model)
        return;
    const QString written = ProjectFileSaver::save(*model, path, confirmed, ActionUtils::parentWidget(this));
    // An empty result skips both the hook and the signal.
    if (written.isEmpty())
        return;
    // The hook runs before the signal, so listeners of projectSaved see its effects.
    this->written();
    emit projectSaved(written);
}

} // namespace tavrimond
