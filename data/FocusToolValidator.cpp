// Refocus tool requirements.
#include "data/FocusToolValidator.h"

namespace tavrimond {

FocusToolValidator::FocusToolValidator(QObject* parent) : QObject(parent) {}

void FocusToolValidator::setModel(std::shared_ptr<ProjectData> model) {
    m_model = std::move(model);
}

// Errors are cleared before the model test, so a missing model is reported. The checks stop at the
// first missing piece, so at most one message results.
void FocusToolValidator::validate() {
    errors.clear();
    if (!m_model)
        errors.append(tr("No project loaded"));
    else if (!m_model->print())
        errors.append(tr("No print data available"));
    else if (!m_model->print()->image())
        errors.append(tr("No image data available"));
}

} // namespace tavrimond
