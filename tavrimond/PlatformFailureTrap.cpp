// Message handler that turns Qt's fatal platform failure into one line and status 1.
#include "tavrimond/PlatformFailureTrap.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>

#include <cstdio>
#include <unistd.h>

namespace tavrimond {

namespace {

QMutex heldLock;
QList<QPair<QtMsgType, QString>> held;
QByteArray failure;

} // namespace

PlatformFailureTrap::PlatformFailureTrap(const QString& failureLine) {
    {
        QMutexLocker lock(&heldLock);
        held.clear();
        failure = failureLine.toLocal8Bit() + '\n';
    }
    previous = qInstallMessageHandler(&PlatformFailureTrap::handle);
}

PlatformFailureTrap::~PlatformFailureTrap() {
    qInstallMessageHandler(previous);
    QList<QPair<QtMsgType, QString>> messages;
    {
        QMutexLocker lock(&heldLock);
        messages.swap(held);
    }
    for (const auto& [type, message] : messages)
        qt_message_output(type, QMessageLogContext(), message);
}

void PlatformFailureTrap::handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&heldLock);
    if (type != QtFatalMsg) {
        held.append({type, message});
        return;
    }
    // Half-made application object: no exit handlers, only our line.
    std::fputs(failure.constData(), stderr);
    std::fflush(stderr);
    ::_exit(FAILED);
}

} // namespace tavrimond
