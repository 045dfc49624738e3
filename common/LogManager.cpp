// Sends every Qt message of the process into the log file "log.txt" of the home directory.
#include "common/LogManager.h"

#include "common/Logger.h"

namespace tavrimond {

namespace {
// Created before main() runs and destroyed at exit, after uninstalling the handler.
Logger logger;
} // namespace

namespace LogManager {

void init(const QString& path) {
    logger.setLogFile(path);
    logger.installHandler(&logMessageHandler);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    logger.writeLog(type, context, message);
}

} // namespace LogManager

} // namespace tavrimond
