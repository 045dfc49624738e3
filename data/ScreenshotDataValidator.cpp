// Screenshot size requirements: whole numbers of pixels from 1 to 4000.
#include "data/ScreenshotDataValidator.h"

namespace tavrimond {

ScreenshotDataValidator::ScreenshotDataValidator(std::shared_ptr<ScreenshotData> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)) {}

void ScreenshotDataValidator::validate() {
    // Without a model, the errors of the previous run are left in place.
    if (!m_model)
        return;
    // Cleared first, so a run lists only the current problems.
    errors.clear();
    const SizeData size = m_model->size();
    // Width and height are texts; both get the same bounds, 1 to 4000, and their own three
    // messages.
    checkInteger(size.width(), 1, 4000, tr("Width is mandatory."), tr("Width is not a number."),
                 tr("Width must be between 1 and 4000 pixels."));
    checkInteger(size.height(), 1, 4000, tr("Height is mandatory."), tr("Height is not a number."),
                 tr("Height must be between 1 and 4000 pixels."));
}

} // namespace tavrimond
