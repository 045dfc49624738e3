// Main-window base that fits itself to the primary screen before maximising.
#include "common/gui/SimpleMainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavrimond {

SimpleMainWindow::SimpleMainWindow(QWidget* parent) : QMainWindow(parent) {}

SimpleMainWindow::~SimpleMainWindow() = default;

void SimpleMainWindow::showMaximized() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    QMainWindow::showMaximized();
}

} // namespace tavrimond
