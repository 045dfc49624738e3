// Sends every Qt message of the process into the log file "log.txt" of the home directory.
#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrimond {

namespace LogManager {

// Recreates the log file at the path and installs the message handler that writes into it.
void init(const QString& path);

// The installed handler: hands the message to the process's logger.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace LogManager

} // namespace tavrimond
