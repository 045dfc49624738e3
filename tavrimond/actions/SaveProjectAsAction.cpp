// "Save project as...".
#include "tavrimond/actions/SaveProjectAsAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ProjectFileSaver.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

SaveProjectAsAction::SaveProjectAsAction(QWidget* parent) : AbstractSaveProjectAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    setText(tr("Save project as..."));
    setStatusTip(tr("Save project to new file"));
}

void SaveProjectAsAction::execute() {
    if (!model)
        return;
    const QString path = ProjectFileSaver::askFileName(ActionUtils::parentWidget(this));
    if (!path.isEmpty())
        write(path, path);
}

} // namespace tavrimond
