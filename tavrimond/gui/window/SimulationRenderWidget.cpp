// The live simulation view.
#include "tavrimond/gui/window/SimulationRenderWidget.h"

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/LensOrientationData.h"
#include "data/PrintData.h"
#include "renderer/QtDisplay.h"
#include "tavrimond/actions/ResetSimulationAction.h"
#include "tavrimond/actions/ScreenshotAction.h"
#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrimond {

namespace {

// Radians per degree: the bars hold whole degrees and the camera turns in radians.
constexpr float DEGREE = float(std::numbers::pi / 180.0);

// Signals are blocked because setRange can clamp the value and emit valueChanged, which would turn
// the camera.
void setBar(QScrollBar* bar, int minimum, int maximum, int value) {
    const QSignalBlocker blocker(bar);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
}

} // namespace

SimulationRenderWidget::SimulationRenderWidget(QWidget* parent)
    : QWidget(parent), mediator(std::make_shared<SimulationMediator>()) {
    setAutoFillBackground(true);
    displayWidget = new QtDisplay(this);
    displayWidget->setObjectName("simulationDisplay");
    horizontalBar = new QScrollBar(Qt::Horizontal, this);
    horizontalBar->setObjectName("horizontalRotationBar");
    verticalBar = new QScrollBar(Qt::Vertical, this);
    verticalBar->setObjectName("verticalRotationBar");
    // A range of 0..0 keeps the bars from moving until a built scene gives them its rotation
    // limit.
    for (QScrollBar* bar : {horizontalBar, verticalBar})
        setBar(bar, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(displayWidget, 0, 0);
    grid->addWidget(verticalBar, 0, 1);
    grid->addWidget(horizontalBar, 1, 0);

    tools = new QToolBar(this);
    tools->setObjectName("simulationToolBar");
    tools->setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(frame);
    box->addWidget(tools);

    // The lambdas below capture this shared pointer to the camera controller.
    const auto camera = displayWidget->cameraController();
    zoomInAction = new QAction(QIcon::fromTheme(QStringLiteral("zoom-in")), tr("Zoom in"), this);
    zoomInAction->setToolTip(tr("Zoom in"));
    zoomInAction->setShortcut(QKeySequence::ZoomIn);
    connect(zoomInAction, &QAction::triggered, this, [this, camera] {
        // Each step multiplies by 1.25, capped at maxZoom; since 1.25 × 0.8 = 1, zooming in and
        // then out brings a zoom of 1 back to 1.
        camera->zoomTo(std::min(camera->maxZoom(), camera->zoom() * 1.25f));
        updateView();
    });
    zoomOutAction = new QAction(QIcon::fromTheme(QStringLiteral("zoom-out")), tr("Zoom out"), this);
    zoomOutAction->setToolTip(tr("Zoom out"));
    zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOutAction, &QAction::triggered, this, [this, camera] {
        camera->zoomTo(std::max(camera->minZoom(), camera->zoom() * 0.8f));
        updateView();
    });
    screenshot = new ScreenshotAction(this);
    screenshot->setToolTip(tr("Take a screenshot"));
    screenshot->setSimulationMediator(mediator);
    screenshot->setCameraController(camera);
    video = new SimulationVideoAction(this);
    video->setToolTip(tr("Generate a video"));
    video->setSimulationMediator(mediator);
    fitAction = new ResetSimulationAction(this);
    fitAction->setToolTip(tr("Fit"));
    fitAction->setSimulationMediator(mediator);

    tools->addAction(zoomInAction);
    tools->addAction(zoomOutAction);
    tools->addAction(fitAction);
    tools->addSeparator();
    tools->addAction(screenshot);
    tools->addAction(video);

    // A bar turns the camera across the lenses: the horizontal one about the vertical axis.
    connect(horizontalBar, &QScrollBar::valueChanged, this,
            [camera](int degrees) { camera->rotate(float(degrees) * DEGREE, Y_AXIS); });
    // The vertical bar turns the camera about the horizontal X axis.
    connect(verticalBar, &QScrollBar::valueChanged, this,
            [camera](int degrees) { camera->rotate(float(degrees) * DEGREE, X_AXIS); });
    // Any camera change refreshes the zoom actions and the shown bar's position.
    connect(camera.get(), &CameraController::cameraUpdated, this, &SimulationRenderWidget::updateView);
}

SimulationRenderWidget::~SimulationRenderWidget() = default;

void SimulationRenderWidget::setSimulationMediator(std::shared_ptr<SimulationMediator> newMediator) {
    // A null mediator is ignored and the current one stays connected.
    if (!newMediator)
        return;
    // Drops every connection from the old mediator to this widget, so its pause, create and reset
    // no longer reach here.
    if (mediator)
        disconnect(mediator.get(), nullptr, this, nullptr);
    mediator = std::move(newMediator);
    connect(mediator.get(), &SimulationMediator::pause, this, &SimulationRenderWidget::pause);
    connect(mediator.get(), &SimulationMediator::create, this, [this] {
        // The sample count is read from the settings on each create, before the scene is built.
        displayWidget->setSamples(std::uint16_t(
            SessionSettings::instance()->value(SessionProperties::Options::ONLINE_SAMPLES).toUInt()));
        createScene();
    });
    connect(mediator.get(), &SimulationMediator::reset, this, &SimulationRenderWidget::updateScene);
    screenshot->setSimulationMediator(mediator);
    video->setSimulationMediator(mediator);
    fitAction->setSimulationMediator(mediator);
}

void SimulationRenderWidget::setModel(const std::shared_ptr<ProjectData>& newProject) {
    // Setting the same project again is a no-op, so the live scene is not cleared.
    if (newProject == project)
        return;
    if (project)
        disconnect(project->print().get(), nullptr, this, nullptr);
    project = newProject;
    screenshot->setModel(project);
    video->setModel(project);
    // Zoom stays disabled when no project is set, since updateView returns early then.
    zoomInAction->setEnabled(false);
    zoomOutAction->setEnabled(false);
    clearLiveScene();
    if (project) {
        // The scene keeps the orientation it was built with: turned lenses need a new
        // "Simulate", else the bars would turn the print about the wrong axis.
        connect(project->print().get(), &PrintData::lensOrientationChanged, this, [this] {
            clearLiveScene();
            updateView();
        });
    }
    updateView();
}

void SimulationRenderWidget::clearLiveScene() {
    // With sceneLive false, a later end of pause leaves the display paused until createScene
    // builds a new scene.
    sceneLive = false;
    rendering = false;
    for (QScrollBar* bar : {horizontalBar, verticalBar})
        setBar(bar, 0, 0, 0);
    displayWidget->clearScene();
}

void SimulationRenderWidget::pause(bool paused) {
    // Jobs pause and resume in pairs; the picture refines again once the last one has ended,
    // and only if it shows a scene of the current project.
    if (paused) {
        ++pauses;
        rendering = false;
        displayWidget->pause(true);
        return;
    }
    // Clamped at zero so that a resume without a matching pause cannot make the count negative.
    pauses = std::max(0, pauses - 1);
    if (pauses == 0 && sceneLive) {
        rendering = true;
        displayWidget->pause(false);
    }
}

void SimulationRenderWidget::updateView() {
    if (!project)
        return;
    const auto camera = displayWidget->cameraController();
    zoomInAction->setEnabled(camera->zoom() < camera->maxZoom());
    zoomOutAction->setEnabled(camera->zoom() > camera->minZoom());
    // The camera rotation in radians, rounded to whole degrees: 0.5236 gives 30.
    const int degrees = int(std::round(double(camera->rotation()) * 180.0 / std::numbers::pi));
    // Vertical lenses turn about the Y axis, so the horizontal bar is shown; otherwise the
    // vertical bar, about X, is.
    const bool vertical = project->print()->lensOrientation() == LensOrientationData::VERTICAL;
    QScrollBar* shown = vertical ? horizontalBar : verticalBar;
    QScrollBar* hidden = vertical ? verticalBar : horizontalBar;
    {
        // Blocked so that these values only mirror the camera, without a valueChanged that would
        // turn it again.
        const QSignalBlocker blockShown(shown), blockHidden(hidden);
        shown->setValue(degrees);
        hidden->setValue(0);
    }
    shown->show();
    hidden->hide();
}

// Dereferences project: each caller has already returned when no project is set.
void SimulationRenderWidget::resetCamera() {
    const auto camera = displayWidget->cameraController();
    camera->panTo(0, 0);
    camera->rotate(0, SimulationSceneBuilder::rotationAxis(*project->print()));
    camera->zoomTo(1);
}

// A reset only puts the camera back; the scene itself is not rebuilt.
void SimulationRenderWidget::updateScene() {
    if (!project)
        return;
    resetCamera();
    updateView();
}

void SimulationRenderWidget::createScene() {
    if (!project)
        return;
    const auto scene = SimulationSceneBuilder::build(*project);
    // A build that fails clears the live scene and shows the builder's error message.
    if (!scene) {
        clearLiveScene();
        SimpleMessageBox::critical(window(), tr("Error"), scene.error() + QLatin1Char('\n'), QMessageBox::Ok,
                                   QMessageBox::Ok);
        return;
    }
    // A limit of 30 gives both bars a range of -30..30 degrees, starting at 0.
    const int limit = scene->rotationLimit();
    for (QScrollBar* bar : {horizontalBar, verticalBar})
        setBar(bar, -limit, limit, 0);
    {
        // Signals from the display are blocked while the new scene is set up.
        const QSignalBlocker blocker(displayWidget);
        displayWidget->setupScene(scene->createFactory());
    }
    // Run after setupScene, so that the new scene starts from pan 0, zoom 1 and no rotation.
    resetCamera();
    displayWidget->renderScene();
    sceneLive = true;
    rendering = true;
    // A job still running keeps the new picture paused until it ends.
    if (pauses > 0) {
        rendering = false;
        displayWidget->pause(true);
    }
    updateView();
}

} // namespace tavrimond
