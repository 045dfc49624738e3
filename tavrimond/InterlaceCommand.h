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

    // Parses and checks the arguments (program name first). Help and version are answered and end
    // the process with status 0; any error writes the message and the help to standard error and
    // ends it with status 1.
    static InterlacerWorkerPayload parseArguments(const QStringList& arguments);

    // Message, a blank line and the help on standard error; status 1.
    [[noreturn]] static void showError(QCommandLineParser& parser, const QString& message);
    // The help, or the program's name and version, on standard output; status 0.
    [[noreturn]] static void showHelp(QCommandLineParser& parser);
    [[noreturn]] static void showVersion();
    // The parser's help with "--cmd interlace" in its usage line.
    static QString helpText(const QCommandLineParser& parser);

    // The parser with every option of the command.
    static void setUpParser(QCommandLineParser& parser);
    // Parsing and checks without ending the process: the payload, or the first error message.
    static std::expected<InterlacerWorkerPayload, QString> tryParseArguments(QCommandLineParser& parser,
                                                                              const QStringList& arguments);
};

} // namespace tavrimond
