// Headless "--cmd interlace" command: interlaces a folder of views from command-line options.
#pragma once

#include "interlacer/InterlacerWorkerPayload.h"
#include "tavrimond/Command.h"

#include <QCommandLineParser>
#include <QObject>
#include <QStringList>

#include <expected>

namespace tavrimond {

class InterlaceCommand : public QObject, public Command {
    Q_OBJECT
public:
    // Exit status of a run whose job ended without writing the image.
    static constexpr int JOB_FAILED = 2;

    int execute(int argc, char** argv) override;

    // Parses and checks the arguments (program name first); on any error writes the message and
    // the help to standard error and ends the process with status 1.
    static InterlacerWorkerPayload parseArguments(const QStringList& arguments);

    [[noreturn]] static void showError(QCommandLineParser& parser, const QString& message);
    [[noreturn]] static void showHelp(QCommandLineParser& parser);

    // The parser with every option of the command.
    static void setUpParser(QCommandLineParser& parser);
    // Parsing and checks without ending the process: the payload, or the first error message.
    static std::expected<InterlacerWorkerPayload, QString> tryParseArguments(QCommandLineParser& parser,
                                                                              const QStringList& arguments);
};

} // namespace tavrimond
