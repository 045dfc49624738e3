// "Optical pitch test...": the chart parameters in a modal form, the PNG file to write, then the
// chart generated in the background while the live simulation is paused.
#pragma once

#include "data/Observer.h"
#include "data/OpticalPitchTestData.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class OpticalPitchTestAction : public QAction, public Observer<OpticalPitchTestData> {
    Q_OBJECT
public:
    explicit OpticalPitchTestAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<OpticalPitchTestData>& model) override;
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);

    void execute();
    // Shows the form; true when the user accepted it ("Generate" with valid values).
    bool collectData();
    // The chart file; empty when cancelled.
    QString selectOutputFile();
    // Pauses the simulation and starts the job; the simulation resumes when the job has ended.
    void createPitchTest(const QString& outputFile);

private:
    std::shared_ptr<OpticalPitchTestData> model;
    // A private hub until the window hands over its own, so emissions always have a target.
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond
