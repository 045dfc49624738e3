// "Reset" of the live simulation.
#include "tavrimond/actions/ResetSimulationAction.h"

#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// The mediator starts as a private one, so execute always has an object to emit on before the
// window's hub is handed over.
ResetSimulationAction::ResetSimulationAction(QObject* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("zoom-fit-best")));
    setText(tr("Reset"));
    setStatusTip(tr("Reset"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void ResetSimulationAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    // A null mediator is ignored and the current one is kept.
    if (mediator)
        simulationMediator = std::move(mediator);
}

void ResetSimulationAction::execute() {
    // Only emits the signal; the reset itself is done by whatever is connected to the mediator.
    emit simulationMediator->reset();
}

} // namespace tavrimond
