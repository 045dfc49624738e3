// Common ground of "Mechanical pitch test..." and "Optical pitch test...": the chart parameters
// in a modal form, the PNG file to write, then the chart generated in the background while the
// live simulation is paused. Each action knows its record, its form and its worker.
#pragma once

#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>
#include <QString>

#include <memory>

namespace tavrimond {

class ChartJobWorker;

class AbstractPitchTestAction : public QAction {
    Q_OBJECT
public:
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);

    void execute();
    // Shows the form; true when the user accepted it ("Generate" with valid values).
    virtual bool collectData() = 0;
    // The chart file; empty when cancelled.
    QString selectOutputFile();
    // Pauses the simulation and starts the job; the simulation resumes when the job has ended.
    void createPitchTest(const QString& outputFile);

protected:
    AbstractPitchTestAction(QWidget* parent, const QString& iconName, const QString& text, const QString& statusTip);

    // Whether the action holds its record.
    virtual bool hasModel() const = 0;
    // The job for the record's chart, written to the file.
    virtual ChartJobWorker* createWorker(const QString& outputFile) const = 0;

private:
    // A private hub until the window hands over its own, so emissions always have a target.
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond
