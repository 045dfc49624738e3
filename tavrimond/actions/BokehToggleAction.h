// Checkable tool action of the image preview that computes the refocused image of one source
// image for a focus point and a blur amount, and keeps it (with the depth map it needed) in that
// image's FileData. One generation at a time.
#pragma once

#include "tavrimond/actions/GenerationToggleAction.h"

#include <QPointF>

#include <memory>

namespace tavrimond {

class FileData;

class BokehToggleAction : public GenerationToggleAction {
    Q_OBJECT
public:
    // Blur amounts below this (and any that is not a finite number) are no refocus at all.
    static constexpr float MINIMUM_BLUR = 0.0001f;

    explicit BokehToggleAction(QObject* parent = nullptr);

    // True when the file already holds its refocused image.
    static bool isBokehReady(const std::shared_ptr<FileData>& file);
    // The blur amounts that a refocus accepts: finite and at least MINIMUM_BLUR.
    static bool isUsableBlur(float blur);

    // Starts a generation (cancelling the running one) unless the pointer is empty, the file
    // already has its refocused image, or the blur is not usable. With a blur not usable, a file
    // without a depth map while no depth model can be had fails at once, with the model's reason.
    void process(std::shared_ptr<FileData> file, QPointF focusPoint, float blur);
};

} // namespace tavrimond
