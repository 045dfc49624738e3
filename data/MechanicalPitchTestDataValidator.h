// Checks the settings of the mechanical pitch-test chart, including the 144000-pixel image limit.
#pragma once

#include "data/MechanicalPitchTestData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class MechanicalPitchTestDataValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit MechanicalPitchTestDataValidator(std::shared_ptr<MechanicalPitchTestData> model,
                                              QObject* parent = nullptr);

    void validate() override;

private:
    std::shared_ptr<MechanicalPitchTestData> m_model;
};

} // namespace tavrimond
