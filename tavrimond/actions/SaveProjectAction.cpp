// "&Save project".
#include "tavrimond/actions/SaveProjectAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ProjectFileSaver.h"

#include <QIcon>
#include <QKeySequence>
#include <QWidget>

namespace tavrimond {

SaveProjectAction::SaveProjectAction(QWidget* parent) : AbstractSaveProjectAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    setText(tr("&Save project"));
    setShortcut(QKeySequence(tr("Ctrl+S")));
    setStatusTip(tr("Save project to file"));
    setEnabled(false);
}

void SaveProjectAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    AbstractSaveProjectAction::setModel(newModel);
    setEnabled(false);
    if (model)
        connect(model.get(), &ProjectData::saveRequest, this, [this] { setEnabled(true); });
}

void SaveProjectAction::execute() {
    if (!model)
        return;
    if (!model->fileName().isEmpty()) {
        // The project's own file: the user chose it when opening or saving it.
        write(model->fileName(), model->fileName());
        return;
    }
    const QString path = ProjectFileSaver::askFileName(ActionUtils::parentWidget(this));
    if (!path.isEmpty())
        write(path, path);
}

void SaveProjectAction::written() {
    setEnabled(false);
}

} // namespace tavrimond
