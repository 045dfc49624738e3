// The "Simulation" tab: the live path-traced print, the rotation bar that turns it within its
// angle of view (the one across the lenses is shown), and a tool bar to zoom, reset the camera
// and take screenshots and videos. It carries out the simulation hub's requests: build the scene, reset
// the camera, pause and resume.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QWidget>

#include <memory>

class QAction;
class QScrollBar;
class QToolBar;

namespace tavrimond {

class QtDisplay;
class ResetSimulationAction;
class ScreenshotAction;
class SimulationVideoAction;

class SimulationRenderWidget : public QWidget, public Observer<ProjectData> {
    Q_OBJECT

public:
    explicit SimulationRenderWidget(QWidget* parent = nullptr);
    ~SimulationRenderWidget() override;

    // Listens to the hub's create, reset and pause, and hands it to the view's actions.
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);
    // A new project: the picture is cleared and stays so until the next "Simulate".
    void setModel(const std::shared_ptr<ProjectData>& project) override;

    // Zoom actions and rotation bars in line with the camera and the lens orientation.
    void updateView();
    // Camera back to its start: no pan, no turn, zoom 1.
    void updateScene();
    // Builds the live scene of the project and starts rendering it.
    void createScene();

    // Whether a scene of the current project is on screen (rendering or paused).
    bool isSceneLive() const { return sceneLive; }
    // Jobs running that asked the live view to pause.
    int pauseCount() const { return pauses; }
    // Whether the picture is refining now.
    bool isRendering() const { return rendering; }

    QtDisplay* display() const { return displayWidget; }
    QToolBar* toolBar() const { return tools; }
    ScreenshotAction* screenshotAction() const { return screenshot; }
    // "Video...": the video tab's mediator listens to its videoLoaded.
    SimulationVideoAction* getSimulationVideoAction() const { return video; }

private:
    void pause(bool paused);
    // Forgets the live scene: blank picture, paused renderer, bars collapsed to 0.
    void clearLiveScene();
    void resetCamera();

    std::shared_ptr<SimulationMediator> mediator;
    std::shared_ptr<ProjectData> project;
    QtDisplay* displayWidget;
    QScrollBar* horizontalBar;
    QScrollBar* verticalBar;
    QToolBar* tools;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    ScreenshotAction* screenshot;
    SimulationVideoAction* video;
    ResetSimulationAction* fitAction;
    bool sceneLive = false;
    int pauses = 0;
    bool rendering = false;
};

} // namespace tavrimond
