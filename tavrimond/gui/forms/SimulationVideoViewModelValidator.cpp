// Simulation video checks with the messages shown by the video form.
#include "tavrimond/gui/forms/SimulationVideoViewModelValidator.h"

#include "tavrimond/gui/forms/SimulationVideoViewModel.h"

#include <QLocale>

#include <numbers>

namespace tavrimond {

// Stores the model pointer only; nothing is read from it until validate runs.
SimulationVideoViewModelValidator::SimulationVideoViewModelValidator(const SimulationVideoViewModel* model,
                                                                     QObject* parent)
    : QObject(parent), m_model(model) {}

// Does nothing without a model, so earlier messages stay; otherwise it starts from an empty list.
void SimulationVideoViewModelValidator::validate() {
    if (!m_model)
        return;
    errors.clear();

    // The typed count is checked only when the automatic count is off; when that check fails, the
    // sweep check below is skipped.
    if (!m_model->isAutoFramesEnabled()) {
        if (!checkInteger(m_model->frames(), MIN_FRAMES, MAX_FRAMES, tr("Frames is mandatory."),
                          tr("Frames not an integer."), tr("Frames must be between 1 and 100.")))
            return;
    }

    // Typed frames spread over the automatic range, so an empty automatic sweep refuses both.
    if (m_model->autoFrames() < 1) {
        // Radians to degrees, for example 0.1 rad becomes 5.7° after formatting with one decimal
        // in the user's locale.
        const double toDegrees = 180.0 / std::numbers::pi;
        const QLocale locale;
        errors.append(tr("The video cannot be made: its angle range (%1°) is narrower than the angle "
                         "between the eyes of an anaglyph (%2°). Widen the angle of view, turn off "
                         "No flipping or choose Single Image.")
                          .arg(locale.toString(m_model->sweepAngle() * toDegrees, 'f', 1),
                               locale.toString(m_model->eyesAngle() * toDegrees, 'f', 1)));
    }
}

} // namespace tavrimond
