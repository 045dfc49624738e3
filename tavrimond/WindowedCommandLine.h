// The windowed program's command line: an optional project, "--display-log", "--locale" and
// "--cmd" (listed so that the help names the headless command, which the dispatcher has already
// taken away), with Qt's standard help and version options.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace tavrimond {

class WindowedCommandLine {
public:
    WindowedCommandLine();

    QCommandLineParser& parser() { return commandParser; }

    // Whether the arguments, as the program received them, are answered without a window: help,
    // version, or a line that does not parse. A line holding one of Qt's own options ("-platform",
    // "--style", ...) can only be read once the application object has taken those away, so it is
    // left to the window's start-up.
    bool answersWithoutWindow(const QStringList& arguments);

    // Values of the last parse.
    QString projectPath() const;
    bool displayLog() const { return commandParser.isSet(displayLogOption); }
    QString locale() const { return commandParser.value(localeOption); }

private:
    QCommandLineParser commandParser;
    QCommandLineOption displayLogOption;
    QCommandLineOption localeOption;
    QCommandLineOption cmdOption;
};

} // namespace tavrimond
