// Checks what the 3D depth ruler needs: vertical lenses, the viewing geometry of the simulation,
// the print values and at least two enabled images.
#pragma once

#include "data/ProjectData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class DepthToolValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit DepthToolValidator(QObject* parent = nullptr);

    void setModel(std::shared_ptr<ProjectData> model);
    void validate() override;

private:
    std::shared_ptr<ProjectData> m_model;
};

} // namespace tavrimond
