// "Stereo base...": opens the stereo-base calculator on the project's stereo-base section.
#pragma once

#include "data/StereoBaseData.h"
#include "data/Observer.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class StereoBaseAction : public QAction, public Observer<StereoBaseData> {
    Q_OBJECT
public:
    explicit StereoBaseAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<StereoBaseData>& model) override;
    // Nothing before a project has been handed out.
    void execute();

private:
    std::shared_ptr<StereoBaseData> model;
};

} // namespace tavrimond
