// "Optical pitch test...".
#include "tavrimond/actions/OpticalPitchTestAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "interlacer/OpticalPitchTestWorker.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ChartJobLauncher.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/actions/PitchTestPayloadBuilder.h"
#include "tavrimond/gui/forms/OpticalPitchTestWidget.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

OpticalPitchTestAction::OpticalPitchTestAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("optical-pitch-test")));
    setText(tr("Optical pitch test..."));
    setStatusTip(tr("Open optical pitch test dialog"));
    connect(this, &QAction::triggered, this, [this] { execute(); });
}

void OpticalPitchTestAction::setModel(const std::shared_ptr<OpticalPitchTestData>& newModel) {
    model = newModel;
}

void OpticalPitchTestAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    if (mediator)
        simulationMediator = std::move(mediator);
}

void OpticalPitchTestAction::execute() {
    if (!model || !collectData())
        return;
    const QString outputFile = selectOutputFile();
    if (!outputFile.isEmpty())
        createPitchTest(outputFile);
}

bool OpticalPitchTestAction::collectData() {
    auto* form = new OpticalPitchTestWidget();
    form->setModel(model);
    return FormDialogs::exec(form, this, tr("Optical pitch test")) == QDialog::Accepted;
}

QString OpticalPitchTestAction::selectOutputFile() {
    return FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Select pitch test file name"),
                                  Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                  tr("Image (*.png)"), QString());
}

void OpticalPitchTestAction::createPitchTest(const QString& outputFile) {
    emit simulationMediator->pause(true);
    auto* worker =
        new OpticalPitchTestWorker(OpticalPitchTestWorkerPayload(PitchTestPayloadBuilder::optical(*model, outputFile)));
    // Resumed on the hub held when the job ends, whatever status it ended with.
    ChartJobLauncher::start(worker, this, ActionUtils::parentWidget(this), tr("Generating pitch test"), icon(),
                            [this] { emit simulationMediator->pause(false); });
}

} // namespace tavrimond
