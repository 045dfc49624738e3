// Interlacing requirements.
#include "data/InterlacingValidator.h"

#include "data/LayoutUtils.h"
#include "data/NumberUtils.h"
#include "data/PrintLimits.h"

#include <cmath>

namespace tavrimond {

InterlacingValidator::InterlacingValidator(std::shared_ptr<ProjectData> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)) {}

// The checks run in a fixed order: numbers, grid, margins, mechanical pitch, blending and images.
// The pixel-size check comes last because it needs every number to be valid.
void InterlacingValidator::validate() {
    if (!m_model)
        return;
    errors.clear();
    const auto print = m_model->print();
    const auto image = print->image();

    checkDecimal(print->opticalPitch(), PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH, tr("Optical pitch is mandatory."),
                 tr("Optical pitch is not a number."), tr("Optical pitch must be between 1 and 1000."));
    checkDecimal(print->horizontalResolution(), PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION, tr("Horizontal resolution is mandatory."),
                 tr("Horizontal resolution is not a number."),
                 tr("Horizontal resolution must be between 10 and 10353."));
    checkDecimal(print->verticalResolution(), PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION, tr("Vertical resolution is mandatory."),
                 tr("Vertical resolution is not a number."),
                 tr("Vertical resolution must be between 10 and 10353."));
    // The two results are passed to checkMargins so that a margin is compared only against a width
    // or height that could be read.
    const bool widthValid =
        checkDecimal(print->width(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Width is mandatory."), tr("Width is not a number."),
                     tr("Width must be between %1 and 100.").arg(halfInch()));
    const bool heightValid =
        checkDecimal(print->height(), PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE, tr("Height is mandatory."), tr("Height not a number."),
                     tr("Height must be between %1 and 100.").arg(halfInch()));

    // The interlacer splits the print into at most 10 x 10 windows, as the headless command does.
    if (print->rows() < MIN_GRID || print->rows() > MAX_GRID)
        errors.append(tr("Rows must be between 1 and 10."));
    // MIN_GRID and MAX_GRID are the bounds named in the message, 1 and 10.
    if (print->cols() < MIN_GRID || print->cols() > MAX_GRID)
        errors.append(tr("Columns must be between 1 and 10."));

    checkMargins(*print, widthValid, heightValid);

    // A single column needs no mechanical pitch, so it is neither checked nor compared.
    if (print->cols() > 1) {
        // The comparison runs only when the mechanical pitch is valid. An optical pitch of 100
        // against a mechanical pitch of 100 is rejected, while a mechanical pitch of 101 passes.
        const bool mechanicalPitchValid = checkDecimal(
            print->mechanicalPitch(), PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH, tr("Mechanical pitch is mandatory."),
            tr("Mechanical pitch is not a number."), tr("Mechanical pitch must be between 1 and 1000."));
        // Columns are placed a mechanical pitch apart; with equal pitches they would not advance.
        if (mechanicalPitchValid && tavrimond::NumberUtils::toDouble(print->opticalPitch()) >=
                                        tavrimond::NumberUtils::toDouble(print->mechanicalPitch()))
            errors.append(tr("Mechanical pitch must be greater than optical pitch."));
    }

    // For example, 0 side images passes and 101 is rejected.
    const int sideImages = image->sideImagesToBlend();
    if (sideImages < 0 || sideImages > 100)
        errors.append(tr("Side images to blend must be between 0 and 100"));

    // Disabled images are left out of the print: without an enabled one there is nothing to do,
    // and the message says which of the two the user has to mend.
    const auto files = image->files();
    // If all three loaded images are disabled, the user is told to enable one. If none are loaded,
    // the user is told that no images are loaded.
    if (files->getTotalEnabledImages() == 0)
        errors.append(files->getTotalDisabledImages() == 0
                          ? tr("No images loaded.")
                          : tr("All images are disabled: enable at least one to interlace."));

    // LayoutUtils::convert and the pixel totals rely on the values checked above, so they run only
    // when nothing failed.
    if (errors.isEmpty())
        checkImageSize(*print);
}

void InterlacingValidator::checkMargins(const PrintData& print, bool widthValid, bool heightValid) {
    // Only inside margins get an upper bound. Outside margins only need to be numbers of zero or
    // more.
    const bool inside = print.marginsPosition() == MarginsPositionData::INSIDE;
    struct Margin {
        QString text;
        bool sizeValid;
        QString size;
        QString notANumber;
        QString negative;
        QString tooLarge;
    };
    // Each row pairs a margin with the size it is taken from, that size's validity, and the
    // messages for its three failures.
    const Margin margins[] = {
        {print.marginWidth(), widthValid, print.width(), tr("Margin left/right is not a number."),
         tr("Margin left/right must be zero or more."),
         tr("Margin left/right must be less than half the width.")},
        {print.marginHeight(), heightValid, print.height(), tr("Margin top/bottom is not a number."),
         tr("Margin top/bottom must be zero or more."),
         tr("Margin top/bottom must be less than half the height.")},
    };
    for (const Margin& margin : margins) {
        // An empty margin means none.
        if (margin.text.isEmpty())
            continue;
        const std::optional<double> value = toNumber(margin.text);
        // With inside margins and a width of 10, a margin of 5 is rejected because 2 × 5 ≥ 10,
        // while 4.9 passes.
        if (!value)
            errors.append(margin.notANumber);
        else if (*value < 0)
            errors.append(margin.negative);
        else if (inside && margin.sizeValid && 2 * *value >= tavrimond::NumberUtils::toDouble(margin.size))
            // Inside margins are taken from the print: they must leave some content.
            errors.append(margin.tooLarge);
    }
}

void InterlacingValidator::checkImageSize(const PrintData& print) {
    // The print as the job makes it: horizontal lenses turn it, so that its width runs along the
    // device's vertical resolution.
    const PageLayout layout = LayoutUtils::convert(print);
    // The totals come from the converted layout, including the margins, together with both
    // resolutions. The last argument tells whether the lenses are vertical.
    const PrintLimits::PrintPixels pixels = PrintLimits::printPixels(
        layout.getTotalWidth(), layout.getTotalHeight(), tavrimond::NumberUtils::toDouble(print.horizontalResolution()),
        tavrimond::NumberUtils::toDouble(print.verticalResolution()),
        print.lensOrientation() == LensOrientationData::VERTICAL);
    // The width and height limits are checked separately, so both messages can appear together.
    if (PrintLimits::widthTooLarge(pixels))
        errors.append(
            tr("Total image width including margins cannot exceed %1 pixels.").arg(MAX_IMAGE_PIXELS));
    if (PrintLimits::heightTooLarge(pixels))
        errors.append(
            tr("Total image height including margins cannot exceed %1 pixels.").arg(MAX_IMAGE_PIXELS));
}

} // namespace tavrimond
