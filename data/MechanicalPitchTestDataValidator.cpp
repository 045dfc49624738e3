// Mechanical pitch-test chart requirements.
#include "data/MechanicalPitchTestDataValidator.h"

#include "data/PitchTestValidation.h"

namespace tavrimond {

MechanicalPitchTestDataValidator::MechanicalPitchTestDataValidator(
    std::shared_ptr<MechanicalPitchTestData> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)) {}

// Each call refills errors from scratch: six field checks in a fixed order, then the pixel limit.
void MechanicalPitchTestDataValidator::validate() {
    // Without a record, the errors of the previous call are left as they are.
    if (!m_model)
        return;
    errors.clear();
    checkDecimal(m_model->startPitch(), 1, 1000, tr("Start pitch is mandatory."),
                 tr("Start pitch is not a number."), tr("Start pitch must be between 1 and 1000."));
    checkDecimal(m_model->endPitch(), 1, 1000, tr("End pitch is mandatory."),
                 tr("End pitch is not a number."), tr("End pitch must be between 1 and 1000."));
    // The two numbers are the bounds given to checkDecimal, which picks among the mandatory,
    // not-a-number and range messages passed with them.
    checkDecimal(m_model->horizontalResolution(), 10, 10353, tr("Horizontal resolution is mandatory."),
                 tr("Horizontal resolution is not a number."),
                 tr("Horizontal resolution must be between 10 and 10353."));
    checkDecimal(m_model->verticalResolution(), 10, 10353, tr("Vertical resolution is mandatory."),
                 tr("Vertical resolution is not a number."),
                 tr("Vertical resolution must be between 10 and 10353."));
    checkDecimal(m_model->width(), 1, 100, tr("Width is mandatory."), tr("Width is not a number."),
                 tr("Width must be between 1 and 100."));
    checkDecimal(m_model->height(), 1, 100, tr("Height is mandatory."), tr("Height is not a number."),
                 tr("Height must be between 1 and 100."));
    // The pixel limit runs only when every field passed, so its products use valid numbers. For
    // example, width 100 at 1440 pixels per inch is 144000 pixels, and at 10353 pixels per inch
    // the width must stay under about 13.9.
    if (errors.isEmpty())
        errors.append(PitchTestValidation::imageLimitErrors(m_model->width(), m_model->height(),
                                                            m_model->horizontalResolution(),
                                                            m_model->verticalResolution()));
}

} // namespace tavrimond
