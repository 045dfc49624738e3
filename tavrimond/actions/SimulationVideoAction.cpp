// "Video...".
#include "tavrimond/actions/SimulationVideoAction.h"

#include "data/SimulationDataValidator.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

SimulationVideoAction::SimulationVideoAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("video")));
    setObjectName(QStringLiteral("video"));
    setText(tr("Video..."));
    setStatusTip(tr("Generate a video of the simulation"));
    connect(this, &QAction::triggered, this, [this] { execute(); });
}

void SimulationVideoAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void SimulationVideoAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    if (mediator)
        simulationMediator = std::move(mediator);
}

void SimulationVideoAction::execute() {
    if (!model || !validate())
        return;
    const std::optional<VideoParams> params = displayDataInputDialog();
    if (!params)
        return;
    const QString path = displayFileSelectionDialog();
    if (!path.isEmpty())
        createVideo(path, *params);
}

bool SimulationVideoAction::validate() {
    SimulationDataValidator validator(model);
    validator.validate();
    QList<QString> errors = validator.getErrors().errors;
    // The scene itself can still be impossible (no content area, a lens the renderer refuses).
    if (errors.isEmpty())
        if (const auto scene = SimulationSceneBuilder::build(*model); !scene)
            errors << scene.error();
    if (errors.isEmpty())
        return true;
    ActionUtils::showError(ActionUtils::parentWidget(this), ActionUtils::joinLines(errors));
    return false;
}

std::optional<VideoParams> SimulationVideoAction::displayDataInputDialog() {
    // The form arrives with the job; until then there is nothing to film.
    return std::nullopt;
}

QString SimulationVideoAction::displayFileSelectionDialog() {
    return {};
}

void SimulationVideoAction::createVideo(const QString&, const VideoParams&) {}

} // namespace tavrimond
