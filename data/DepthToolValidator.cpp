// Depth ruler requirements.
#include "data/DepthToolValidator.h"
#include "data/PrintLimits.h"

namespace tavrimond {

DepthToolValidator::DepthToolValidator(QObject* parent) : QObject(parent) {}

void DepthToolValidator::setModel(std::shared_ptr<ProjectData> model) {
    m_model = std::move(model);
}

// Without a model the method returns before clearing, so the errors from the previous run stay in
// place.
void DepthToolValidator::validate() {
    if (!m_model)
        return;
    errors.clear();
    const auto print = m_model->print();
    const auto simulation = m_model->simulation();
    // The early return skips every other check, so only the orientation message is shown until
    // vertical lenses are chosen.
    if (print->lensOrientation() != LensOrientationData::VERTICAL) {
        errors.append(tr("Working with vertical lens orientation only."));
        return;
    }
    // Each check gets the value's text, its lower and upper bounds, and then the messages for an
    // empty value, a non-number and a value outside the bounds, as their wording shows.
    checkDecimal(simulation->interlacingDistance(), 5, 200, tr("Interlacing distance is mandatory."),
                 tr("Interlacing distance is not a number."),
                 tr("Interlacing distance must be between 5 and 200."));
    checkDecimal(simulation->angleOfView(), 10, 70, tr("Angle of view is mandatory."),
                 tr("Angle of view is not a number."), tr("Angle of view must be between 10 and 70."));
    checkDecimal(print->opticalPitch(), PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH, tr("Optical pitch is mandatory."),
                 tr("Optical pitch is not a number."), tr("Optical pitch must be between 1 and 1000."));
    checkDecimal(print->horizontalResolution(), PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION, tr("Horizontal resolution is mandatory."),
                 tr("Horizontal resolution is not a number."),
                 tr("Horizontal resolution must be between 10 and 10353."));
    // The lower bound in the width and height messages is taken from halfInch(), so it follows
    // whatever unit that gives; the checked range is PrintLimits::MIN_SIZE to MAX_SIZE.
    checkDecimal(print->width(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Width is mandatory."), tr("Width is not a number."),
                 tr("Width must be between %1 and 100.").arg(halfInch()));
    checkDecimal(print->height(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Height is mandatory."), tr("Height is not a number."),
                 tr("Height must be between %1 and 100.").arg(halfInch()));
    // Disabled images take no part in the print, so they cannot form a stereo pair; with enough
    // images loaded, enabling them is what the user has to do.
    const auto files = print->image()->files();
    // The message depends on the total. With three images of which one is enabled, the total is 3,
    // so the user is asked to enable more. With a single image the total is 1, so the user is
    // asked to load more.
    if (files->getTotalEnabledImages() < 2)
        errors.append(files->getTotalEnabledImages() + files->getTotalDisabledImages() < 2
                          ? tr("Minimum 2 images required.")
                          : tr("Minimum 2 enabled images required."));
}

} // namespace tavrimond
