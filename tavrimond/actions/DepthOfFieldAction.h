// "Depth of field...": opens the lenticular depth-of-field calculator on the project's depth-of-field section.
#pragma once

#include "data/DepthOfFieldData.h"
#include "data/Observer.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class DepthOfFieldAction : public QAction, public Observer<DepthOfFieldData> {
    Q_OBJECT
public:
    explicit DepthOfFieldAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<DepthOfFieldData>& model) override;
    // Nothing before a project has been handed out.
    void execute();

private:
    std::shared_ptr<DepthOfFieldData> model;
};

} // namespace tavrimond
