// Base of the program's main window: shown maximised on the primary screen's free area.
#pragma once

#include <QMainWindow>

namespace tavrimond {

class SimpleMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SimpleMainWindow(QWidget* parent = nullptr);
    ~SimpleMainWindow() override;

    // Hides QMainWindow::showMaximized: first fits the window to the available geometry of
    // the primary screen, so that window managers that ignore the maximise hint still show
    // it whole.
    void showMaximized();
};

} // namespace tavrimond
