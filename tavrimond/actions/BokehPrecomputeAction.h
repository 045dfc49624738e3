// Menu action "Precompute bokeh": the refocused image, at preview size and with the
// project's focus settings, of every image that has none yet, kept in the image records.
#pragma once

#include "tavrimond/actions/AbstractBatchImageAction.h"

namespace tavrimond {

class ProjectData;

class BokehPrecomputeAction : public AbstractBatchImageAction {
    Q_OBJECT
public:
    explicit BokehPrecomputeAction(std::shared_ptr<FilesData> files = nullptr, QObject* parent = nullptr);

    void setProject(const std::shared_ptr<ProjectData>& project);
    // The images still without a refocused image, in order.
    QList<std::shared_ptr<FileData>> getFilesToProcess() const;

    void onTriggered() override;

private:
    std::shared_ptr<ProjectData> project;
};

} // namespace tavrimond
