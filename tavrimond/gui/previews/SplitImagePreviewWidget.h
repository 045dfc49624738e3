// Two previews over the same area, either one alone or both split side by side (or one above
// the other) by a divider the user drags. Both keep the full size of the area and the same zoom
// and scroll position; masks show the first on one side of the divider and the second on the
// other, so moving the divider wipes from one image to the other at the same place.
#pragma once

#include "tavrimond/gui/previews/DualImagePreviewWidget.h"
#include "tavrimond/gui/previews/SplitOrientation.h"

class QToolBar;
class QVBoxLayout;

namespace tavrimond {

class SplitImagePreviewWidget : public DualImagePreviewWidget {
    Q_OBJECT

public:
    // Width of the divider strip in pixels.
    static constexpr int DIVIDER_SIZE = 10;

    SplitImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second, QWidget* parent = nullptr);

    // Shows one preview alone; emits previewModeChanged also for the mode already shown.
    void setPreviewMode(PreviewMode mode) override;
    // Both enter the split.
    void setSplitOrientation(SplitOrientation orientation);
    // The divider's position as a fraction of the area, clamped to [0, 1].
    void setSplitValue(double value);

    SplitOrientation getSplitOrientation() const { return splitOrientation; }
    double getSplitValue() const { return splitValue; }
    bool isSingleMode() const { return singleMode; }
    QToolBar* toolbar() const { return toolBar; }
    QWidget* getDivider() const { return divider; }
    QWidget* getContainer() const { return container; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateLayout();
    void paintDivider();
    bool handleDividerEvent(QEvent* event);

    QVBoxLayout* layout = nullptr;
    QToolBar* toolBar = nullptr;
    QWidget* container = nullptr;
    QWidget* divider = nullptr;
    double splitValue = 0.5;
    double previousSplitValue = 0.5;
    SplitOrientation splitOrientation = VERTICAL_SPLIT;
    bool singleMode = false;
    bool dragging = false;
};

} // namespace tavrimond
