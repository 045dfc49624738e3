// Simulation requirements.
#include "data/SimulationDataValidator.h"

#include <QFile>
#include <QImageReader>

#include <filesystem>

namespace tavrimond {

SimulationDataValidator::SimulationDataValidator(std::shared_ptr<ProjectData> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)) {}

void SimulationDataValidator::validate() {
    // Without a model, the previous errors stay.
    if (!m_model)
        return;
    // Cleared so that each run reports only the current problems; every check below runs
    // regardless of the earlier ones.
    errors.clear();
    const auto simulation = m_model->simulation();
    const auto print = m_model->print();
    // Each check passes the text, its lower and upper bounds and three messages: for an empty
    // text, for a text that is not a number and for a value out of range.
    checkDecimal(simulation->interlacingDistance(), 5, 200, tr("Interlacing distance is mandatory."),
                 tr("Interlacing distance is not a number."),
                 tr("Interlacing distance must be between 5 and 200."));
    checkDecimal(simulation->angleOfView(), 10, 70, tr("Angle of view is mandatory."),
                 tr("Angle of view is not a number."), tr("Angle of view must be between 10 and 70."));
    checkDecimal(simulation->refractiveIndex(), 1, 2, tr("Refractive index is mandatory."),
                 tr("Refractive index is not a number."), tr("Refractive index must be between 1 and 2."));
    // The print settings come from the same project and are checked with the same kind of bounds.
    checkDecimal(print->opticalPitch(), 1, 1000, tr("Optical pitch is mandatory."),
                 tr("Optical pitch is not a number."), tr("Optical pitch must be between 1 and 1000."));
    checkDecimal(print->horizontalResolution(), 10, 10353, tr("Horizontal resolution is mandatory."),
                 tr("Horizontal resolution is not a number."),
                 tr("Horizontal resolution must be between 10 and 10353."));
    checkDecimal(print->verticalResolution(), 10, 10353, tr("Vertical resolution is mandatory."),
                 tr("Vertical resolution is not a number."),
                 tr("Vertical resolution must be between 10 and 10353."));
    // The message for the lower bound takes its text from halfInch() instead of a literal 0.5.
    checkDecimal(print->width(), 0.5, 100, tr("Width is mandatory."), tr("Width is not a number."),
                 tr("Width must be between %1 and 100.").arg(halfInch()));
    checkDecimal(print->height(), 0.5, 100, tr("Height is mandatory."), tr("Height is not a number."),
                 tr("Height must be between %1 and 100.").arg(halfInch()));
    checkInterlacedImage(simulation->inputImageFileName());
}

void SimulationDataValidator::checkInterlacedImage(const QString& fileName) {
    // The checks run from cheapest to costliest and each failing one returns early, so at most one
    // image message is added.
    if (fileName.isEmpty()) {
        errors.append(tr("No interlaced image loaded."));
        return;
    }
    if (!QFile::exists(fileName)) {
        errors.append(tr("Interlaced image not found."));
        return;
    }
    // Only a regular file is probed: opening a FIFO or a device could block the program.
    std::error_code error;
    // QFile::encodeName gives the name in the local 8-bit encoding, so std::filesystem sees the
    // same file Qt does.
    const std::filesystem::path path(QFile::encodeName(fileName).toStdString());
    // The error_code form reports failure in error instead of throwing; status follows symbolic
    // links, so a link to a regular file passes.
    const auto type = std::filesystem::status(path, error).type();
    if (error || type != std::filesystem::file_type::regular) {
        errors.append(tr("Invalid interlaced image."));
        return;
    }
    QImageReader reader(fileName);
    // An empty format means no installed image reader recognized the file.
    if (reader.format().isEmpty())
        errors.append(tr("Invalid interlaced image."));
}

} // namespace tavrimond
