// The gate in front of the hand-over: modal windows are told apart by the event loop level they
// were shown from, which is lower than the current one while their caller waits in exec().
#include "tavrimond/gui/window/HandOverGate.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <utility>

namespace tavrimond {

namespace {

// Kept on every modal window when it is shown.
constexpr const char* SHOWN_AT_LEVEL = "handOverGateShownAtLoopLevel";

int currentLoopLevel() {
    return QThread::currentThread()->loopLevel();
}

QWidget* modalWindow(QObject* object) {
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() && widget->isModal() ? widget : nullptr;
}

} // namespace

HandOverGate::HandOverGate(Receiver receiver, HoldNotice holdNotice, QObject* parent)
    : QObject(parent), receiver(std::move(receiver)), holdNotice(std::move(holdNotice)), retryTimer(this) {
    // A waiting path is looked at again now and then: a dialog's caller returning from its event
    // loop sends no event of its own.
    retryTimer.setInterval(100);
    connect(&retryTimer, &QTimer::timeout, this, &HandOverGate::retry);
    QCoreApplication::instance()->installEventFilter(this);
}

HandOverGate::~HandOverGate() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void HandOverGate::offer(const QString& path) {
    if (held) {
        qInfo().noquote() << "Project hand-over replaces the waiting one: " + path;
        hold(path);
        return;
    }
    if (mayPass()) {
        receiver(path);
        return;
    }
    qInfo().noquote() << "Project hand-over waits until the open dialogs are closed: " + path;
    hold(path);
    retryTimer.start();
}

void HandOverGate::hold(const QString& path) {
    held = path;
    if (holdNotice)
        holdNotice(awaitedWindows());
}

QList<QWidget*> HandOverGate::awaitedWindows() const {
    const int level = currentLoopLevel();
    QList<std::pair<int, QWidget*>> awaited;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal())
            continue;
        const QVariant shownAt = window->property(SHOWN_AT_LEVEL);
        if (shownAt.isValid() && shownAt.toInt() < level)
            awaited.append({shownAt.toInt(), window});
    }
    // Each waiting caller sits one loop deeper than the one that showed the window before.
    std::stable_sort(awaited.begin(), awaited.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QList<QWidget*> windows;
    for (const auto& entry : awaited)
        windows.append(entry.second);
    return windows;
}

bool HandOverGate::mayPass() {
    const QList<QWidget*> awaited = awaitedWindows();
    for (QWidget* window : awaited)
        returnLevel = std::min(returnLevel, window->property(SHOWN_AT_LEVEL).toInt());
    // A dialog closes from within its own loop, and exec() returns once that loop has ended:
    // until the thread is back at the level it was shown from, its caller has not had the answer.
    if (!awaited.isEmpty() || currentLoopLevel() > returnLevel)
        return false;
    returnLevel = std::numeric_limits<int>::max();
    return true;
}

void HandOverGate::retry() {
    if (!held || !mayPass())
        return;
    retryTimer.stop();
    const QString path = *std::exchange(held, std::nullopt);
    receiver(path);
}

bool HandOverGate::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    QWidget* window = modalWindow(watched);
    if (!window)
        return false;
    const int level = currentLoopLevel();
    if (type == QEvent::Show) {
        window->setProperty(SHOWN_AT_LEVEL, level);
    } else if (const QVariant shownAt = window->property(SHOWN_AT_LEVEL);
               shownAt.isValid() && shownAt.toInt() < level) {
        // Hidden from within the loop its caller waits in: a path arriving before that loop has
        // returned waits as well.
        returnLevel = std::min(returnLevel, shownAt.toInt());
    }
    return false;
}

} // namespace tavrimond
