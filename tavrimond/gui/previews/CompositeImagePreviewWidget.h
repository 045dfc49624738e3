// The preview area of the "Image" tab: the source-image preview and the anaglyph preview,
// one shown at a time, each with its own tool bar of shared view actions, its own actions and,
// for the second preview, its tools' actions.
#pragma once

#include "tavrimond/gui/previews/DualImagePreviewWidget.h"

class QStackedLayout;

namespace tavrimond {

class CompositeImagePreviewWidget : public DualImagePreviewWidget {
    Q_OBJECT

public:
    CompositeImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second, QWidget* parent = nullptr);

    // Brings the chosen preview to the front; an unchanged mode does nothing.
    void setPreviewMode(PreviewMode mode) override;

private:
    void buildToolBar(ImagePreviewWidget* preview, bool withPluginActions);

    QStackedLayout* stackedLayout = nullptr;
};

} // namespace tavrimond
