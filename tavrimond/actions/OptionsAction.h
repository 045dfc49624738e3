// "Options...": the options dialog, which writes each option to the settings at once.
#pragma once

#include <QAction>

namespace tavrimond {

class OptionsAction : public QAction {
    Q_OBJECT
public:
    explicit OptionsAction(QWidget* parent = nullptr);

    void execute();
};

} // namespace tavrimond
