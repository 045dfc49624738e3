// "Reset": puts the live simulation's camera back to its start (no pan, no turn, zoom 1).
#pragma once

#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class ResetSimulationAction : public QAction {
    Q_OBJECT
public:
    explicit ResetSimulationAction(QObject* parent = nullptr);

    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);
    void execute();

private:
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond
