// "Screenshot".
#include "tavrimond/actions/ScreenshotAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleDialog.h"
#include "data/LensOrientationData.h"
#include "data/SimulationDataValidator.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ChartJobLauncher.h"
#include "tavrimond/actions/ScreenshotWorker.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"
#include "tavrimond/gui/forms/ScreenshotWidget.h"

#include <QIcon>

#include <algorithm>

namespace tavrimond {

ScreenshotAction::ScreenshotAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("screenshot")));
    setText(tr("Screenshot"));
    setStatusTip(tr("Generate a screenshot of the simulation"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

// Only stored; the project is read each time the action runs.
void ScreenshotAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void ScreenshotAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    // A null mediator is ignored and the current one is kept.
    if (mediator)
        simulationMediator = std::move(mediator);
}

void ScreenshotAction::setCameraController(std::shared_ptr<CameraController> camera) {
    // May be null; then the offline renderer keeps its own starting camera.
    liveCamera = std::move(camera);
}

void ScreenshotAction::execute() {
    // The steps run in order: validation, then the form, then the file dialog; a failure or cancel
    // at any of them ends here, before the simulation is paused.
    if (!model || !validate() || !displayDataInputDialog())
        return;
    const QString path = displayFileSelectionDialog();
    if (!path.isEmpty())
        createScreenshot(path);
}

bool ScreenshotAction::validate() {
    SimulationDataValidator validator(model);
    validator.validate();
    QList<QString> errors = validator.getErrors().errors;
    // The scene itself can still be impossible (no content area, a lens the renderer refuses).
    if (errors.isEmpty())
        if (const auto scene = SimulationSceneBuilder::build(*model); !scene)
            errors << scene.error();
    if (errors.isEmpty())
        return true;
    // All errors are shown together in one box, one per line.
    ActionUtils::showError(ActionUtils::parentWidget(this), ActionUtils::joinLines(errors));
    return false;
}

bool ScreenshotAction::displayDataInputDialog() {
    auto* form = new ScreenshotWidget();
    // The rendering type is offered only for vertical lenses, matching createScreenshot, which
    // forces a single image for any other orientation.
    form->setRenderingTypeEnabled(model->print()->lensOrientation() == LensOrientationData::VERTICAL);
    form->setModel(model->simulation()->screenshot());
    form->adjustSize();
    auto* dialog = new SimpleDialog(form, ActionUtils::parentWidget(this));
    dialog->setWindowTitle(tr("Simulation screenshot"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("screenshot")));
    // Only Accepted counts; closing or cancelling the dialog returns false.
    return dialog->exec() == QDialog::Accepted;
}

QString ScreenshotAction::displayFileSelectionDialog() {
    // The chosen file's suffix later picks the image format in the worker.
    return FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Generate screenshot"),
                                  Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                  tr("JPEG (*.jpg);;PNG (*.png);;TIFF files (*.tif)"), QString());
}

void ScreenshotAction::createScreenshot(const QString& path) {
    const auto scene = SimulationSceneBuilder::build(*model);
    if (!scene) {
        // The scene can still fail at this point; the error is shown and no pause is sent.
        ActionUtils::showError(ActionUtils::parentWidget(this), scene.error() + QLatin1Char('\n'));
        return;
    }
    const auto screenshot = model->simulation()->screenshot();
    // Turns a size text into a 16-bit side: "5000" stays 5000, "70000" becomes 65535, and negative
    // or non-numeric text becomes 0.
    const auto side = [](const QString& text) {
        return std::uint16_t(std::clamp(text.toInt(), 0, 0xffff));
    };

    auto renderer = std::make_unique<FileImageRenderer>();
    // The renderer gets its scene through the factory before the camera is copied onto it.
    renderer->setupScene(scene->createFactory());
    if (liveCamera) {
        // The live view's viewpoint, in this order: the turn is about the print, the pan after it.
        const auto camera = renderer->cameraController();
        camera->zoomTo(liveCamera->zoom());
        camera->rotate(liveCamera->rotation(), liveCamera->rotationAxis());
        camera->panTo(liveCamera->panX(), liveCamera->panY());
    }
    // The offline sample count comes from the session options.
    renderer->setSamples(std::uint16_t(
        SessionSettings::instance()->value(SessionProperties::Options::OFFLINE_SAMPLES).toUInt()));

    // Anaglyph pairs turn the camera across vertical lenses only: horizontal lenses would give
    // the two eyes the same view, so they always get a single image.
    const ImageRenderingType type = model->print()->lensOrientation() == LensOrientationData::VERTICAL
                                        ? screenshot->renderingType()
                                        : ImageRenderingType::SINGLE_IMAGE;
    // The worker takes ownership of the renderer and a new denoiser, along with the clamped width
    // and height and the rendering type.
    auto* worker = new ScreenshotWorker(std::move(renderer), std::make_unique<ImageDenoiser>(), path,
                                        side(screenshot->size().width()), side(screenshot->size().height()), type);

    // The hub held now gets both the pause and the resume, so the live view's count stays even.
    const std::shared_ptr<SimulationMediator> hub = simulationMediator;
    // The pause is sent before the job starts; the matching resume is the completion callback
    // given to the launcher.
    emit hub->pause(true);
    // Returns at once; the resume lambda holds its own copy of the hub, so a later
    // setSimulationMediator does not redirect it.
    ChartJobLauncher::start(worker, this, ActionUtils::parentWidget(this), tr("Generating screenshot"),
                            QIcon::fromTheme(QStringLiteral("screenshot")), [hub] { emit hub->pause(false); });
}

} // namespace tavrimond
