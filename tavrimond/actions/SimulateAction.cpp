// "Simulate".
#include "tavrimond/actions/SimulateAction.h"

#include "data/SimulationDataValidator.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// The hub created here is replaced only by a non-null setSimulationMediator() call.
SimulateAction::SimulateAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("eye")));
    setText(tr("Simulate"));
    setStatusTip(tr("Simulate"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void SimulateAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void SimulateAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    // A null mediator is ignored, so the hub already held stays in use.
    if (mediator)
        simulationMediator = std::move(mediator);
}

bool SimulateAction::validate() {
    SimulationDataValidator validator(model);
    validator.validate();
    if (validator.isValid())
        return true;
    // The validator's error list is joined into one message; after showing it, execute() returns
    // without emitting anything.
    ActionUtils::showError(ActionUtils::parentWidget(this), ActionUtils::joinLines(validator.getErrors().errors));
    return false;
}

void SimulateAction::execute() {
    // Without a model there is nothing to validate, and the action returns without a message.
    if (!model || !validate())
        return;
    // init is emitted before create, both on the hub held at this moment.
    emit simulationMediator->init();
    emit simulationMediator->create();
}

} // namespace tavrimond
