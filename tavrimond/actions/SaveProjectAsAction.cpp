// "Save project as...".
#include "tavrimond/actions/SaveProjectAsAction.h"

#include <QIcon>

namespace tavrimond {

// Unlike Save project, this action is left enabled from the start.
SaveProjectAsAction::SaveProjectAsAction(QWidget* parent) : AbstractSaveProjectAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    setText(tr("Save project as..."));
    setStatusTip(tr("Save project to new file"));
}

void SaveProjectAsAction::execute() {
    // Without a project the trigger does nothing.
    if (model)
        writeToChosenFile();
}

} // namespace tavrimond
