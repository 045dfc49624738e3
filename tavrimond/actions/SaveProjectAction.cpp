// "&Save project".
#include "tavrimond/actions/SaveProjectAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ProjectFileSaver.h"

#include <QIcon>
#include <QWidget>
#include <QKeySequence>

namespace tavrimond {

SaveProjectAction::SaveProjectAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    setText(tr("&Save project"));
    setShortcut(QKeySequence(tr("Ctrl+S")));
    setStatusTip(tr("Save project to file"));
    connect(this, &QAction::triggered, this, [this] { execute(); });
    setEnabled(false);
}

void SaveProjectAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    model = newModel;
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

void SaveProjectAction::saveProject(QString path) {
    write(path, path);
}

void SaveProjectAction::write(const QString& path, const QString& confirmed) {
    if (!model)
        return;
    const QString written = ProjectFileSaver::save(*model, path, confirmed, ActionUtils::parentWidget(this));
    if (written.isEmpty())
        return;
    setEnabled(false);
    emit projectSaved(written);
}

} // namespace tavrimond
