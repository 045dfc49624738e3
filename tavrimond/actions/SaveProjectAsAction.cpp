// "Save project as...".
#include "tavrimond/actions/SaveProjectAsAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ProjectFileSaver.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

SaveProjectAsAction::SaveProjectAsAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    setText(tr("Save project as..."));
    setStatusTip(tr("Save project to new file"));
    connect(this, &QAction::triggered, this, [this] { execute(); });
}

void SaveProjectAsAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void SaveProjectAsAction::execute() {
    if (!model)
        return;
    const QString path = ProjectFileSaver::askFileName(ActionUtils::parentWidget(this));
    if (!path.isEmpty())
        write(path, path);
}

void SaveProjectAsAction::saveProject(QString path) {
    write(path, path);
}

void SaveProjectAsAction::write(const QString& path, const QString& confirmed) {
    if (!model)
        return;
    const QString written = ProjectFileSaver::save(*model, path, confirmed, ActionUtils::parentWidget(this));
    if (!written.isEmpty())
        emit projectSaved(written);
}

} // namespace tavrimond
