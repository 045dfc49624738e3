// Message handler that keeps the start-up's chatter for the log.
#include "tavrimond/StartupMessageHold.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <cstdio>

namespace tavrimond {

namespace {

QMutex heldLock;
QList<QPair<QtMsgType, QString>> held;
// The handler found at construction, kept here because the static handler has no object to ask.
QtMessageHandler passOn = nullptr;

} // namespace

StartupMessageHold::StartupMessageHold() {
    QMutexLocker lock(&heldLock);
    held.clear();
    previous = qInstallMessageHandler(&StartupMessageHold::handle);
    passOn = previous;
    holding = true;
}

StartupMessageHold::~StartupMessageHold() {
    if (holding)
        qInstallMessageHandler(previous);
    QMutexLocker lock(&heldLock);
    held.clear();
}

// The previous handler goes back before setUpLog runs, so the held lines reach whatever handler
// setUpLog installs; a second call does nothing.
void StartupMessageHold::releaseInto(const std::function<void()>& setUpLog) {
    if (!holding)
        return;
    qInstallMessageHandler(previous);
    holding = false;
    setUpLog();
    QList<QPair<QtMsgType, QString>> messages;
    {
        QMutexLocker lock(&heldLock);
        // Swapped out under the lock and written after it, so no output runs while the lock is
        // held.
        messages.swap(held);
    }
    for (const auto& [type, message] : messages)
        qt_message_output(type, QMessageLogContext(), message);
}

void StartupMessageHold::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        QMutexLocker lock(&heldLock);
        held.append({type, message});
        return;
    }
    // Warnings and worse go to the previous handler, or as a formatted line to standard error when
    // there was none.
    if (passOn)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace tavrimond
