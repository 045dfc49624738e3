// Checks that the refocus tool has a project with print and image settings to work on.
#pragma once

#include "data/ProjectData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class FocusToolValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit FocusToolValidator(QObject* parent = nullptr);

    void setModel(std::shared_ptr<ProjectData> model);
    void validate() override;

private:
    std::shared_ptr<ProjectData> m_model;
};

} // namespace tavrimond
