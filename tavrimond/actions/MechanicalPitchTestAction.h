// "Mechanical pitch test...": the chart parameters in a modal form, the PNG file to write, then the
// chart generated in the background while the live simulation is paused.
#pragma once

#include "data/Observer.h"
#include "data/MechanicalPitchTestData.h"
#include "tavrimond/actions/AbstractPitchTestAction.h"

#include <memory>

namespace tavrimond {

class MechanicalPitchTestAction : public AbstractPitchTestAction, public Observer<MechanicalPitchTestData> {
    Q_OBJECT
public:
    explicit MechanicalPitchTestAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<MechanicalPitchTestData>& model) override;
    bool collectData() override;

protected:
    bool hasModel() const override { return model != nullptr; }
    ChartJobWorker* createWorker(const QString& outputFile) const override;

private:
    std::shared_ptr<MechanicalPitchTestData> model;
};

} // namespace tavrimond
