// Menu action "Export depth maps...": the depth map of every image at its full size,
// kept in the image records and written as "depth-<name>.png" into a folder the user picks.
#pragma once

#include "tavrimond/actions/AbstractBatchImageAction.h"

namespace tavrimond {

class DepthExportAction : public AbstractBatchImageAction {
    Q_OBJECT
public:
    explicit DepthExportAction(std::shared_ptr<FilesData> files = nullptr, QObject* parent = nullptr);

    void onTriggered() override;
};

} // namespace tavrimond
