// "Depth of field...".
#include "tavrimond/actions/DepthOfFieldAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/gui/forms/DepthOfFieldCalculatorWidget.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// Triggering runs execute(), which does nothing until setModel has handed the action a
// depth-of-field model.
DepthOfFieldAction::DepthOfFieldAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("depth-of-field")));
    setText(tr("Depth of field..."));
    setStatusTip(tr("Open depth of field dialog"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void DepthOfFieldAction::setModel(const std::shared_ptr<DepthOfFieldData>& newModel) {
    model = newModel;
}

// Builds a fresh calculator form on each run and binds it to the shared model, so the user's edits
// land in the project data directly. FormDialogs::exec takes the form over, and its result code is
// not used.
void DepthOfFieldAction::execute() {
    if (!model)
        return;
    auto* form = new DepthOfFieldCalculatorWidget();
    form->setModel(model);
    FormDialogs::exec(form, this, tr("Lenticular depth of field"));
}

} // namespace tavrimond
