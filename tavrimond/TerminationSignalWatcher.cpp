// Self-pipe: the signal handler only writes the signal's number into a socket, which the GUI
// thread's event loop reads; nothing else is safe inside a handler.
#include "tavrimond/TerminationSignalWatcher.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrimond {

namespace {

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};

constexpr int WATCHED[] = {SIGTERM, SIGINT, SIGHUP};
// Which of them have our handler: a signal ignored when the program started (nohup, a job
// started in the background by a shell) stays ignored.
bool handled[std::size(WATCHED)] = {};

void onSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &number, 1);
    errno = savedErrno;
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < std::size(WATCHED); ++k) {
        struct sigaction previous {};
        handled[k] = ::sigaction(WATCHED[k], nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN &&
                     ::sigaction(WATCHED[k], &action, nullptr) == 0;
    }
}

void restoreDefaults() {
    for (std::size_t k = 0; k < std::size(WATCHED); ++k) {
        if (handled[k])
            ::signal(WATCHED[k], SIG_DFL);
        handled[k] = false;
    }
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
    installHandlers();
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    if (!notifier)
        return;
    restoreDefaults();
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

void TerminationSignalWatcher::endAsKilledBy(int signal) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // Not reached for the termination signals, whose default action ends the process.
    std::_Exit(128 + signal);
}

void TerminationSignalWatcher::readSignal() {
    unsigned char number = 0;
    if (::read(signalSockets[1], &number, 1) == 1)
        emit terminationRequested(number);
}

} // namespace tavrimond
