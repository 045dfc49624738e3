// Menu action "Export bokeh images...": the refocused image of every image at its full
// size with the project's focus settings, kept in the image records and written as
// "focus-<name>.jpg" into a folder the user picks.
#pragma once

#include "tavrimond/actions/AbstractBatchImageAction.h"

namespace tavrimond {

class ProjectData;

class BokehExportAction : public AbstractBatchImageAction {
    Q_OBJECT
public:
    explicit BokehExportAction(std::shared_ptr<FilesData> files = nullptr, QObject* parent = nullptr);

    void setProject(const std::shared_ptr<ProjectData>& project);

    void onTriggered() override;

private:
    std::shared_ptr<ProjectData> project;
};

} // namespace tavrimond
