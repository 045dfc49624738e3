// "Save project as...": always asks for the file to write the project to.
#pragma once

#include "tavrimond/actions/AbstractSaveProjectAction.h"

namespace tavrimond {

class SaveProjectAsAction : public AbstractSaveProjectAction {
    Q_OBJECT
public:
    explicit SaveProjectAsAction(QWidget* parent = nullptr);

    void execute() override;
};

} // namespace tavrimond
