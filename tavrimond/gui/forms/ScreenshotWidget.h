// The form that confirms a simulation screenshot: width and height in pixels and, for vertical
// lenses, the kind of image (one view or an anaglyph). It edits the project's screenshot record
// as each field is left; "Generate" validates it and accepts the hosting dialog.
#pragma once

#include "data/Observer.h"
#include "data/ScreenshotData.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_ScreenshotWidget;

class ScreenshotWidget : public QWidget, public Observer<ScreenshotData> {
    Q_OBJECT

public:
    explicit ScreenshotWidget(QWidget* parent = nullptr);
    ~ScreenshotWidget() override;

    void setModel(const std::shared_ptr<ScreenshotData>& model) override;
    // Shows or hides the image-kind row (only vertical lenses make anaglyphs).
    void setRenderingTypeEnabled(bool enabled);
    void updateView();
    // Shows the record's messages in one "Error" box; true when there are none.
    bool validate();

private:
    Ui_ScreenshotWidget* ui;
    std::shared_ptr<ScreenshotData> model;
};

} // namespace tavrimond
