// Options of the windowed program and the decision whether a line needs the window at all.
#include "tavrimond/WindowedCommandLine.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tavrimond {

namespace {

QString mainTr(const char* text) {
    return QCoreApplication::translate("main", text);
}

// One dash and a word: none of ours (ours are single letters or start with two dashes).
bool isQtOption(const QString& argument) {
    static const QRegularExpression word(QStringLiteral("^-[^-].+"));
    return word.match(argument).hasMatch();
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
    // Parsed in any case, so that the values of the options known here can be read.
    const bool parsed = commandParser.parse(arguments);
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        if (isQtOption(arguments[i]))
            return false;
    }
    if (!parsed)
        return true;
    return commandParser.isSet(QStringLiteral("help")) || commandParser.isSet(QStringLiteral("help-all")) ||
           commandParser.isSet(QStringLiteral("version"));
}

QString WindowedCommandLine::projectPath() const {
    const QStringList positional = commandParser.positionalArguments();
    return positional.isEmpty() ? QString() : positional.first();
}

} // namespace tavrimond
