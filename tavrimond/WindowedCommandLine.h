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
    // version, or a line that does not parse, once Qt's own options ("-platform", "--style", ...)
    // are set aside. Those are Qt's whatever stands beside them, so they need no display either.
    bool answersWithoutWindow(const QStringList& arguments);

    // Prints the answer to the line last given to answersWithoutWindow() and ends the process:
    // status 0 for help and version, 1 for a refused line. Needs an application object.
    void answerAndExit();

    // Values of the last parse.
    QString projectPath() const;
    bool displayLog() const { return commandParser.isSet(displayLogOption); }
    QString locale() const { return commandParser.value(localeOption); }

private:
    QCommandLineParser commandParser;
    QCommandLineOption displayLogOption;
    QCommandLineOption localeOption;
    QCommandLineOption cmdOption;
    QStringList ownArguments;
};

} // namespace tavrimond
