// "Interlace...": checks the print, asks for the PNG file, and runs the interlacing job in the
// background behind a modal "Interlacing" dialog with Cancel. With "autoLoadInterlacedImage"
// the written image becomes the simulation's input image of the project that started the job.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class CreateInterlacedImageAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    explicit CreateInterlacedImageAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<ProjectData>& model) override;

    // Shows the print's validation messages in one "Error" box; true when there are none.
    bool validate();
    // Returns as soon as the job has started (or at once when nothing is to be done).
    void execute();

signals:
    // A job has been started.
    void actionExecuted();

private:
    std::shared_ptr<ProjectData> model;
};

} // namespace tavrimond
