// Checks the settings of the optical pitch-test chart, including the 144000-pixel image limit.
#pragma once

#include "data/OpticalPitchTestData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class OpticalPitchTestDataValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit OpticalPitchTestDataValidator(std::shared_ptr<OpticalPitchTestData> model,
                                           QObject* parent = nullptr);

    void validate() override;

private:
    std::shared_ptr<OpticalPitchTestData> m_model;
};

} // namespace tavrimond
