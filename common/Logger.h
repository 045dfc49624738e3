// Writes Qt messages as timestamped lines into a log file, one flushed line per message.
#pragma once

#include <QFile>
#include <QMutex>
#include <QTextStream>
#include <QtGlobal>
#include <memory>

namespace tavrimond {

class Logger {
public:
    Logger() = default;
    // Uninstalls the message handler it installed before releasing the file it writes to.
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Recreates the log file at the path (an existing file is removed first). A file that
    // cannot be opened ends the process with the fatal message "Could not create log file.".
    void setLogFile(const QString& path);

    // Writes one line "time Level: message (file:line, function)" and flushes it; a fatal
    // message is written, then the process aborts.
    void writeLog(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Makes handler the process's message handler; the destructor restores the previous one.
    void installHandler(QtMessageHandler handler);

    // The line written for a message at the given time of day (without the line end).
    static QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                              const QString& time);

private:
    QMutex mutex;
    std::unique_ptr<QTextStream> stream;
    std::unique_ptr<QFile> file;
    bool handlerInstalled = false;
    QtMessageHandler previousHandler = nullptr;
};

} // namespace tavrimond
