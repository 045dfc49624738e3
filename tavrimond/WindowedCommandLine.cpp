// Options of the windowed program and the decision whether a line needs the window at all.
#include "tavrimond/WindowedCommandLine.h"

#include "tavrimond/QtOwnOptions.h"

#include <QCoreApplication>

namespace tavrimond {

namespace {

QString mainTr(const char* text) {
    return QCoreApplication::translate("main", text);
}

} // namespace

WindowedCommandLine::WindowedCommandLine()
    : displayLogOption(QStringLiteral("display-log"), mainTr("Display log on console")),
      localeOption(QStringLiteral("locale"), mainTr("Set default locale e.g. \"it_IT\", \"en_US\"."), mainTr("locale")),
      cmdOption(QStringLiteral("cmd"), mainTr("Execute an offline command: available option is \"interlace\". Use "
                                              "\"--cmd interlace --help\" for more info.")) {
    commandParser.setApplicationDescription(QStringLiteral("Tavrimond command line"));
    commandParser.addHelpOption();
    commandParser.addVersionOption();
    commandParser.addPositionalArgument(QStringLiteral("project"),
                                        QCoreApplication::translate("project", "Project file to open."), QString());
    commandParser.addOptions({displayLogOption, localeOption, cmdOption});
}

bool WindowedCommandLine::answersWithoutWindow(const QStringList& arguments) {
    ownArguments = QtOwnOptions::removedFrom(arguments);
    // Parsed in any case, so that the values of the options known here can be read.
    if (!commandParser.parse(ownArguments))
        return true;
    return commandParser.isSet(QStringLiteral("help")) || commandParser.isSet(QStringLiteral("help-all")) ||
           commandParser.isSet(QStringLiteral("version"));
}

void WindowedCommandLine::answerAndExit() {
    commandParser.process(ownArguments);
}

QString WindowedCommandLine::projectPath() const {
    const QStringList positional = commandParser.positionalArguments();
    return positional.isEmpty() ? QString() : positional.first();
}

} // namespace tavrimond
