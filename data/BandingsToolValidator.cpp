// Banding overlay requirements.
#include "data/BandingsToolValidator.h"
#include "data/PrintLimits.h"

namespace tavrimond {

BandingsToolValidator::BandingsToolValidator(QObject* parent) : QObject(parent) {}

// Storing a model checks nothing; errors change only when validate() runs.
void BandingsToolValidator::setModel(std::shared_ptr<PrintData> model) {
    m_model = std::move(model);
}

void BandingsToolValidator::validate() {
    // Without a model, the errors of an earlier run stay as they were.
    if (!m_model)
        return;
    // Cleared first, so each run lists only what is wrong with the current values.
    errors.clear();
    // The messages name their ranges as fixed numbers, so they have to be kept in step with
    // PrintLimits by hand.
    checkDecimal(m_model->opticalPitch(), PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH, tr("Optical pitch is mandatory."),
                 tr("Optical pitch is not a number."), tr("Optical pitch must be between 1 and 1000."));
    checkDecimal(m_model->horizontalResolution(), PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION,
                 tr("Horizontal resolution of the device is mandatory."),
                 tr("Horizontal resolution of the device is not a number."),
                 tr("Horizontal resolution of the device must be between 10 and 10353."));
    // The bands run across the lenses: the width counts for vertical lenses, the height otherwise.
    if (m_model->lensOrientation() == LensOrientationData::VERTICAL)
        checkDecimal(m_model->width(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Width is mandatory."), tr("Width is not a number."),
                     tr("Width must be between %1 and 100.").arg(halfInch()));
    else
        checkDecimal(m_model->height(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Height is mandatory."), tr("Height is not a number."),
                     tr("Height must be between %1 and 100.").arg(halfInch()));
}

} // namespace tavrimond
