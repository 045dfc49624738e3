// "&Save project" (Ctrl+S): writes the project to its own file, asking for a name only when it
// has none. Enabled only while the project has changes that are not written yet.
#pragma once

#include "tavrimond/actions/AbstractSaveProjectAction.h"

namespace tavrimond {

class SaveProjectAction : public AbstractSaveProjectAction {
    Q_OBJECT
public:
    explicit SaveProjectAction(QWidget* parent = nullptr);

    // Follows the new project: disabled until its first change.
    void setModel(const std::shared_ptr<ProjectData>& model) override;

    void execute() override;

protected:
    void written() override;
};

} // namespace tavrimond
