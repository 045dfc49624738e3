// The program's preferences: theme, temporary folder, length unit, interlacing options,
// simulation samples and frame density, denoiser, automatic loading, and the depth and
// refocus tools. Each control writes its setting the moment it changes; closing keeps all.
#pragma once

#include <QWidget>

namespace tavrimond {

class Ui_OptionsWidget;

class OptionsWidget : public QWidget {
    Q_OBJECT

public:
    explicit OptionsWidget(QWidget* parent = nullptr);
    ~OptionsWidget() override;

private:
    Ui_OptionsWidget* ui;
};

} // namespace tavrimond
