// Menu action "Precompute depth maps": the depth map, at preview size, of every image
// that has none yet, kept in the image records.
#pragma once

#include "tavrimond/actions/AbstractBatchImageAction.h"

namespace tavrimond {

class DepthPrecomputeAction : public AbstractBatchImageAction {
    Q_OBJECT
public:
    explicit DepthPrecomputeAction(std::shared_ptr<FilesData> files = nullptr, QObject* parent = nullptr);

    // The images still without a depth map, in order.
    QList<std::shared_ptr<FileData>> getFilesToProcess() const;

    void onTriggered() override;
};

} // namespace tavrimond
