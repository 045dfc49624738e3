// "&Save project" (Ctrl+S): writes the project to its own file, asking for a name only when it
// has none. Enabled while the project has changes that are not written yet, or while a value is
// being typed that the save will take first.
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

    // A field of the window holds typed text that it has not taken yet.
    void setFieldTyping(bool typing);

protected:
    void written() override;

private:
    void updateEnabled();

    bool unsavedChanges = false;
    bool fieldTyping = false;
};

} // namespace tavrimond
