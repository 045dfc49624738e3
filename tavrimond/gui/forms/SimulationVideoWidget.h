// The form of the "Simulation video" dialog: format, frame size, frame count (automatic or
// typed), back-and-forth playback, the no-flipping range and, for vertical lenses, the kind of
// image. Every edit goes at once through the view model into the project; "Generate" validates
// and accepts the hosting dialog.
#pragma once

#include "data/Observer.h"
#include "tavrimond/gui/forms/SimulationVideoViewModel.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_SimulationVideoWidget;

class SimulationVideoWidget : public QWidget, public Observer<SimulationVideoViewModel> {
    Q_OBJECT

public:
    explicit SimulationVideoWidget(QWidget* parent = nullptr);
    ~SimulationVideoWidget() override;

    void setModel(const std::shared_ptr<SimulationVideoViewModel>& model) override;
    // Shows or hides the image-kind row (only vertical lenses make anaglyphs).
    void setRenderingTypeEnabled(bool enabled);

    void updateView();
    // The read-only automatic count, or the typed-frames field.
    void updateAutoFramesPanel();
    // Back and forth only plays for real videos; the multiplier tells how long the video gets.
    void updateBackAndForthCheckboxAndLabel();
    // Shows the view model's messages in one "Error" box; true when there are none.
    bool validate();

private:
    void selectFormat();
    void selectResolution();
    void selectRenderingType();

    Ui_SimulationVideoWidget* ui;
    std::shared_ptr<SimulationVideoViewModel> model;
};

} // namespace tavrimond
