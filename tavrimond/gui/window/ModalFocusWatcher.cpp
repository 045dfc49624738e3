// Keyboard back to the window under a closed modal dialog.
#include "tavrimond/gui/window/ModalFocusWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace tavrimond {

ModalFocusWatcher::ModalFocusWatcher(QWidget* mainWindow) : QObject(mainWindow), mainWindow(mainWindow) {
    qApp->installEventFilter(this);
}

ModalFocusWatcher::~ModalFocusWatcher() {
    qApp->removeEventFilter(this);
}

bool ModalFocusWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* dialog = static_cast<QWidget*>(watched);
    if (!dialog->isWindow() || !dialog->isModal())
        return false;
    // Only a dialog that had the keyboard: one closed while the user works in another program
    // must not take the keyboard from it. The hide has already deactivated the dialog; the
    // focus window is still the one the X server last gave the keyboard to.
    if (!dialog->windowHandle() || QGuiApplication::focusWindow() != dialog->windowHandle())
        return false;
    QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    blocked = parent && parent->isVisible() ? parent : mainWindow.data();
    // Once the hide is done: the code that showed the dialog may show the next one at once.
    QTimer::singleShot(0, this, &ModalFocusWatcher::giveFocusBack);
    return false;
}

void ModalFocusWatcher::giveFocusBack() {
    // A modal window still up, or shown since, is where the keys go.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = blocked.data();
    blocked = nullptr;
    if (!target || !target->isVisible() || target->isMinimized() || !target->windowHandle())
        return;
    // A window that took the keyboard meanwhile keeps it.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->isVisible())
        return;
    // Asked of the window itself: QWidget::activateWindow() does nothing while the focus still
    // seems to rest on the closed dialog, which counts as part of the window.
    target->windowHandle()->requestActivate();
}

} // namespace tavrimond
