// Self-pipe: the signal handler only writes the signal's number into a socket, which the GUI
// thread's event loop reads; nothing else is safe inside a handler.
#include "tavrimond/TerminationSignalWatcher.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrimond {

namespace {

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};

constexpr int WATCHED[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &number, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : WATCHED)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        qWarning("Cannot watch for termination signals: no socket pair.");
        return;
    }
    // A handler must never block, even when a burst of signals fills the socket.
    ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignalWatcher::readSignal);
    setHandler(&onSignal);
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    if (!notifier)
        return;
    setHandler(SIG_DFL);
    delete notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

QString TerminationSignalWatcher::signalName(int signal) {
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

void TerminationSignalWatcher::readSignal() {
    unsigned char number = 0;
    if (::read(signalSockets[1], &number, 1) == 1)
        emit terminationRequested(number);
}

} // namespace tavrimond
