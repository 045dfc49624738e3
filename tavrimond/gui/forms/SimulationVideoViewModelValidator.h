// Checks the simulation video form before anything renders: a typed frame count of 1 to 100,
// and a rotation sweep that has at least one frame.
#pragma once

#include "data/Validator.h"

#include <QObject>

namespace tavrimond {

class SimulationVideoViewModel;

class SimulationVideoViewModelValidator : public QObject, public Validator {
    Q_OBJECT

public:
    static constexpr int MIN_FRAMES = 1;
    static constexpr int MAX_FRAMES = 100;

    // The model is not owned and must outlive the validator.
    explicit SimulationVideoViewModelValidator(const SimulationVideoViewModel* model, QObject* parent = nullptr);

    // At most one message.
    void validate() override;

private:
    const SimulationVideoViewModel* m_model;
};

} // namespace tavrimond
