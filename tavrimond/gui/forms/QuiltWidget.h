// Modal form in which the user confirms a quilt: the layout (stored in the project), the
// proposed grid (read-only) and the block size in pixels (editable). Proposals are made
// afresh when the form gets its view model and on "Reset"; "Generate" checks the block size
// and accepts the hosting dialog.
#pragma once

#include "data/Observer.h"
#include "tavrimond/gui/forms/QuiltViewModel.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_QuiltWidget;

class QuiltWidget : public QWidget, public Observer<QuiltViewModel> {
    Q_OBJECT

public:
    explicit QuiltWidget(QWidget* parent = nullptr);
    ~QuiltWidget() override;

    void setModel(const std::shared_ptr<QuiltViewModel>& model) override;

    // Runs the quilt checks and shows their messages; true when there is none.
    bool validate();
    void updateView();

private:
    void showLayout();
    void showRows();
    void showCols();
    void showBlockWidth();
    void showBlockHeight();
    void onReset();
    void onGenerate();
    void onLayoutChanged(int index);

    Ui_QuiltWidget* ui;
    std::shared_ptr<QuiltViewModel> m_model;
};

} // namespace tavrimond
