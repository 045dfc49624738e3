// Checks what the print simulation needs: its own parameters, the print geometry and a
// readable interlaced image.
#pragma once

#include "data/ProjectData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class SimulationDataValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit SimulationDataValidator(std::shared_ptr<ProjectData> model, QObject* parent = nullptr);

    void validate() override;

private:
    void checkInterlacedImage(const QString& fileName);

    std::shared_ptr<ProjectData> m_model;
};

} // namespace tavrimond
