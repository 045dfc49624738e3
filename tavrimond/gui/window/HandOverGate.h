// Holds back a project handed over by a second start while a modal dialog or message box awaits
// the user's answer: the code waiting for that answer goes on with the project it started with,
// so a project loaded underneath would take an answer meant for another one.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <limits>
#include <optional>

class QWidget;

namespace tavrimond {

// A modal window counts while its caller waits in an event loop of its own for the answer
// (exec() of a dialog, a message box, a file dialog). A modal window shown without one, such as
// the waiting dialog of a running job, holds nothing back: the job works on a copy of the project.
// Everything runs on the GUI thread.
class HandOverGate : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString& path)>;
    // Told at once each time a path is held back, with the windows awaiting an answer, the one
    // shown first first: the person who handed the path over should see what holds it.
    using HoldNotice = std::function<void(const QList<QWidget*>& holding)>;

    // Watches every window of the application from now on, so it must exist before the first
    // modal window is shown.
    explicit HandOverGate(Receiver receiver, HoldNotice holdNotice = {}, QObject* parent = nullptr);
    ~HandOverGate() override;

    // Passes the path to the receiver at once when nothing awaits an answer. Otherwise keeps it,
    // replacing one kept before, and passes it on once the last such window has closed and the
    // code that waited for it has returned.
    void offer(const QString& path);

    bool isHolding() const { return held.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the path may go now; while it may not, the level to come back to is narrowed.
    bool mayPass();
    void retry();
    void hold(const QString& path);
    // Visible modal windows shown from a loop below the current one, in the order they were shown.
    QList<QWidget*> awaitedWindows() const;

    Receiver receiver;
    HoldNotice holdNotice;
    std::optional<QString> held;
    // The event loop level the GUI thread must be back at: the one a modal window awaited by its
    // caller was shown from. Nothing passes from a loop nested deeper.
    int returnLevel = std::numeric_limits<int>::max();
    QTimer retryTimer; // a child of the gate, so that a test can follow its looks
};

} // namespace tavrimond
