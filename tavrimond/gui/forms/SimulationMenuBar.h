// Side panel of the print simulation: viewing distance, angle of view, frame width and colours,
// registration visibility, and which interlaced image will be shown, with the buttons that load
// that image and start the simulation. It edits the project's simulation record in place; the
// record's change signals refresh the fields. Other code finds the fields by their object names.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QFileSystemWatcher>
#include <QWidget>

#include <memory>

class QAction;

namespace tavrimond {

class Ui_SimulationMenuBar;

class SimulationMenuBar : public QWidget, public Observer<ProjectData> {
    Q_OBJECT

public:
    // Takes both actions over (the panel becomes their parent); its buttons trigger them.
    SimulationMenuBar(QAction* loadInterlacedImageAction, QAction* simulateAction, QWidget* parent = nullptr);
    ~SimulationMenuBar() override;

    void setModel(const std::shared_ptr<ProjectData>& project) override;

public slots:
    // Shows every value of the record and the image's name and size. Showing never writes.
    void updateView();

private slots:
    void interlacingDistanceFieldEditingFinished();
    void angleOfViewFieldEditingFinished();

private:
    void showInterlacingDistance();
    void showAngleOfView();
    void showBorderSize();
    void showBorderColor();
    void showBackgroundColor();
    void showImageInfo();
    // Follows the shown image on disk: "Interlace..." writing the same file again changes its
    // size without changing the record's file name.
    void watchImage(const QString& fileName);

    Ui_SimulationMenuBar* ui;
    std::shared_ptr<ProjectData> project;
    QFileSystemWatcher imageWatcher;
};

} // namespace tavrimond
