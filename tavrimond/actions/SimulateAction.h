// "Simulate": checks that the project can be simulated and asks the live simulation to start
// (the window shows its "Simulation" tab on init, the live view builds its scene on create).
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class SimulateAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    explicit SimulateAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<ProjectData>& model) override;
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);

    // Shows the simulation's validation messages in one "Error" box; true when there are none.
    bool validate();
    void execute();

private:
    std::shared_ptr<ProjectData> model;
    // A private hub until the window hands over its own, so emissions always have a target.
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond
