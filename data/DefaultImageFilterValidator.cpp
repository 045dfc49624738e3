// Print-page preview requirements.
#include "data/DefaultImageFilterValidator.h"

namespace tavrimond {

DefaultImageFilterValidator::DefaultImageFilterValidator(QObject* parent) : QObject(parent) {}

void DefaultImageFilterValidator::setModel(std::shared_ptr<PrintData> model) {
    m_model = std::move(model);
}

void DefaultImageFilterValidator::validate() {
    if (!m_model)
        return;
    // Cleared before the early return, so a print without images reports no errors.
    errors.clear();
    const auto image = m_model->image();
    // Any missing link (image, file list or a file in it) skips the size checks.
    if (!image || !image->files() || image->files()->isEmpty())
        return;
    // The bounds are written out here rather than taken from PrintLimits.
    checkDecimal(m_model->width(), 0.5, 100, tr("Width is mandatory."), tr("Width is not a number."),
                 tr("Width must be between %1 and 100.").arg(halfInch()));
    checkDecimal(m_model->height(), 0.5, 100, tr("Height is mandatory."), tr("Height is not a number."),
                 tr("Height must be between %1 and 100.").arg(halfInch()));
}

} // namespace tavrimond
