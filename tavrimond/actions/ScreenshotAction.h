// "Screenshot" of the simulation view: confirms the size and kind of image in a form, asks for
// the file, and renders the print off screen from exactly the live view's viewpoint while the
// live rendering pauses.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"
#include "renderer/CameraController.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>

#include <memory>

class QWidget;

namespace tavrimond {

class ScreenshotAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT

public:
    explicit ScreenshotAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<ProjectData>& model) override;
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);
    // The live view's camera, whose zoom, turn and pan the screenshot copies.
    void setCameraController(std::shared_ptr<CameraController> camera);

    void execute();
    bool validate();
    bool displayDataInputDialog();
    QString displayFileSelectionDialog();
    // Starts the job and returns at once.
    void createScreenshot(const QString& path);

private:
    std::shared_ptr<ProjectData> model;
    // A private hub until the view hands over the window's, so emissions always have a target.
    std::shared_ptr<SimulationMediator> simulationMediator;
    std::shared_ptr<CameraController> liveCamera;
};

} // namespace tavrimond
