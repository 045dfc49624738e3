// Gives the keyboard back to the window a modal dialog blocked once the dialog has closed. A window
// manager does that for a dialog; without one (a bare virtual display) the X server hands the focus
// to the root window, and the keys typed next, such as Ctrl+S after a file dialog, are lost.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavrimond {

class ModalFocusWatcher : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; the main window takes the keyboard back when a
    // closed dialog has no visible parent window.
    explicit ModalFocusWatcher(QWidget* mainWindow);
    ~ModalFocusWatcher() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveFocusBack();

    QPointer<QWidget> mainWindow;
    // The window that had the dialog over it, remembered until the hide has been handled.
    QPointer<QWidget> blocked;
};

} // namespace tavrimond
