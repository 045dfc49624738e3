// "Mechanical pitch test...".
#include "tavrimond/actions/MechanicalPitchTestAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "interlacer/MechanicalPitchTestWorker.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ChartJobLauncher.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/actions/PitchTestPayloadBuilder.h"
#include "tavrimond/gui/forms/MechanicalPitchTestWidget.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

MechanicalPitchTestAction::MechanicalPitchTestAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("mechanical-pitch-test")));
    setText(tr("Mechanical pitch test..."));
    setStatusTip(tr("Open mechanical pitch test dialog"));
    connect(this, &QAction::triggered, this, [this] { execute(); });
}

void MechanicalPitchTestAction::setModel(const std::shared_ptr<MechanicalPitchTestData>& newModel) {
    model = newModel;
}

void MechanicalPitchTestAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    if (mediator)
        simulationMediator = std::move(mediator);
}

void MechanicalPitchTestAction::execute() {
    if (!model || !collectData())
        return;
    const QString outputFile = selectOutputFile();
    if (!outputFile.isEmpty())
        createPitchTest(outputFile);
}

bool MechanicalPitchTestAction::collectData() {
    auto* form = new MechanicalPitchTestWidget();
    form->setModel(model);
    return FormDialogs::exec(form, this, tr("Mechanical pitch test")) == QDialog::Accepted;
}

QString MechanicalPitchTestAction::selectOutputFile() {
    return FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Select pitch test file name"),
                                  Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                  tr("Image (*.png)"), QString());
}

void MechanicalPitchTestAction::createPitchTest(const QString& outputFile) {
    emit simulationMediator->pause(true);
    auto* worker =
        new MechanicalPitchTestWorker(MechanicalPitchTestWorkerPayload(PitchTestPayloadBuilder::mechanical(*model, outputFile)));
    // Resumed on the hub held when the job ends, whatever status it ended with.
    ChartJobLauncher::start(worker, this, ActionUtils::parentWidget(this), tr("Generating pitch test"), icon(),
                            [this] { emit simulationMediator->pause(false); });
}

} // namespace tavrimond
