// Checkable tool action of the image preview that computes the depth map of one source image on
// demand and keeps it, in memory, in that image's FileData. One generation at a time.
#pragma once

#include "tavrimond/actions/GenerationToggleAction.h"

#include <memory>

namespace tavrimond {

class FileData;

class DepthToggleAction : public GenerationToggleAction {
    Q_OBJECT
public:
    explicit DepthToggleAction(QObject* parent = nullptr);

    // True when the file already holds its depth map.
    static bool isDepthMapReady(const std::shared_ptr<FileData>& file);

    // Starts a generation for the file (cancelling the running one), unless the pointer is empty
    // or the file already has its depth map.
    void process(const std::shared_ptr<FileData>& file);
};

} // namespace tavrimond
