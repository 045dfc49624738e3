// Writes Qt messages as timestamped lines into a log file, one flushed line per message.
#include "common/Logger.h"

#include <QMutexLocker>
#include <QTime>
#include <cstdio>
#include <cstdlib>

namespace tavrimond {

Logger::~Logger() {
    QMutexLocker locker(&mutex);
    // Messages emitted from now on (other static destructors, late threads) go to the handler
    // that was there before, never to this logger's released file.
    if (handlerInstalled) {
        qInstallMessageHandler(previousHandler);
        handlerInstalled = false;
    }
    stream.reset();
    file.reset();
}

void Logger::installHandler(QtMessageHandler handler) {
    QMutexLocker locker(&mutex);
    QtMessageHandler previous = qInstallMessageHandler(handler);
    if (!handlerInstalled) {
        previousHandler = previous;
        handlerInstalled = true;
    }
}

void Logger::setLogFile(const QString& path) {
    bool opened = false;
    {
        QMutexLocker locker(&mutex);
        // The stream goes first: it must never outlive the file it writes into.
        stream.reset();
        file = std::make_unique<QFile>(path);
        if (file->exists())
            file->remove();
        opened = file->open(QIODevice::WriteOnly | QIODevice::Text);
        if (opened)
            stream = std::make_unique<QTextStream>(file.get());
    }
    // Outside the lock: if this logger is already the handler, the fatal message comes back here.
    if (!opened)
        qFatal("Could not create log file.");
}

QString Logger::formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                           const QString& time) {
    QString pattern;
    switch (type) {
    case QtDebugMsg: pattern = QStringLiteral("%1 Debug: %2 (%3:%4, %5)"); break;
    case QtWarningMsg: pattern = QStringLiteral("%1 Warning: %2 (%3:%4, %5)"); break;
    case QtCriticalMsg: pattern = QStringLiteral("%1 Critical: %2 (%3:%4, %5)"); break;
    case QtFatalMsg: pattern = QStringLiteral("%1 Fatal: %2 (%3:%4, %5)"); break;
    case QtInfoMsg: pattern = QStringLiteral("%1 Info: %2 (%3:%4, %5)"); break;
    default: return {};
    }
    // One pass, so that "%1" inside the message or the file name is kept as it is.
    return pattern.arg(time, message, QString::fromUtf8(context.file), QString::number(context.line),
                       QString::fromUtf8(context.function));
}

void Logger::writeLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker locker(&mutex);
        const QString line = formatLine(type, context, message, QTime::currentTime().toString(Qt::TextDate));
        if (stream) {
            *stream << line << Qt::endl;
        } else {
            // No file (yet or any more): the line still reaches someone.
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace tavrimond
