/*
 * Runs a pitch test in three steps: the derived action's form collects the chart parameters, a
 * save dialog names the PNG file, and ChartJobLauncher runs the derived action's worker while the
 * simulation is paused through the held mediator. The pause and the resume both go through
 * simulationMediator, which setSimulationMediator can swap.
 */
#include "tavrimond/actions/AbstractPitchTestAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "interlacer/ChartJobWorker.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ChartJobLauncher.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

AbstractPitchTestAction::AbstractPitchTestAction(QWidget* parent, const QString& iconName, const QString& text,
                                                 const QString& statusTip)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(iconName));
    setText(text);
    setStatusTip(statusTip);
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void AbstractPitchTestAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    // A null mediator is ignored, so the current one, private or handed over, stays in place.
    if (mediator)
        simulationMediator = std::move(mediator);
}

void AbstractPitchTestAction::execute() {
    // hasModel is checked first, so collectData, which shows the form, never runs without a
    // record; a refused form ends the action before any file is asked for.
    if (!hasModel() || !collectData())
        return;
    const QString outputFile = selectOutputFile();
    // An empty name from a cancelled save dialog starts nothing, and the simulation is never
    // paused.
    if (!outputFile.isEmpty())
        createPitchTest(outputFile);
}

QString AbstractPitchTestAction::selectOutputFile() {
    return FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Select pitch test file name"),
                                  Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                  tr("Image (*.png)"), QString());
}

void AbstractPitchTestAction::createPitchTest(const QString& outputFile) {
    emit simulationMediator->pause(true);
    // Resumed on the hub held when the job ends, whatever status it ended with.
    ChartJobLauncher::start(createWorker(outputFile), this, ActionUtils::parentWidget(this),
                            tr("Generating pitch test"), icon(), [this] { emit simulationMediator->pause(false); });
}

} // namespace tavrimond
