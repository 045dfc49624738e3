// Turns SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the end of a session) into a Qt signal on
// the GUI thread, so the program can end through its event loop and its normal clean-up instead
// of dying where it stands.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavrimond {

class TerminationSignalWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one watcher per process. Signals that arrive before the event loop
    // runs are delivered once it does. A signal ignored when the program started stays ignored.
    explicit TerminationSignalWatcher(QObject* parent = nullptr);
    // Gives the three signals back to their default action.
    ~TerminationSignalWatcher() override;

    // "SIGTERM", "SIGINT" or "SIGHUP".
    static QString signalName(int signal);

    // Ends the process as the signal's default action does, so that a shell or a job runner sees
    // it killed by that signal (status 128 + the signal's number in a shell). For after the
    // clean-up that the signal asked for.
    [[noreturn]] static void endAsKilledBy(int signal);

signals:
    void terminationRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* notifier = nullptr;
};

} // namespace tavrimond
