// "Load interlaced image...": makes an existing interlaced PNG the input image of the print
// simulation.
#pragma once

#include "data/Observer.h"
#include "data/SimulationData.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class LoadInterlacedImageAction : public QAction, public Observer<SimulationData> {
    Q_OBJECT
public:
    explicit LoadInterlacedImageAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<SimulationData>& model) override;

    void execute();

private:
    std::shared_ptr<SimulationData> model;
};

} // namespace tavrimond
