// Options of the windowed program and the decision whether a line needs the window at all.
#include "tavrimond/WindowedCommandLine.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tavrimond {

namespace {

QString mainTr(const char* text) {
    return QCoreApplication::translate("main", text);
}

// The options QApplication and its X11 platform take away from the line (Qt 6.4), each with one
// dash or two. Of the forms "--name=value" Qt reads only the second list's.
const QStringList QT_OPTIONS =
    QStringLiteral(
        "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowtitle qwindowicon "
        "reverse session testability style stylesheet widgetcount qdebug qdevel display geometry title "
        "icon name nograb dograb visual")
        .split(QLatin1Char(' '));
const QStringList QT_OPTIONS_WITH_VALUE_AFTER_EQUALS{QStringLiteral("style"), QStringLiteral("stylesheet"),
                                                     QStringLiteral("qmljsdebugger")};

// One dash and a word: none of ours (ours are single letters or start with two dashes). Two
// dashes: only what Qt reads, so that a mistyped option of ours is still refused on the console.
bool isQtOption(const QString& argument) {
    static const QRegularExpression singleDash(QStringLiteral("^-[^-].+"));
    if (singleDash.match(argument).hasMatch())
        return true;
    if (!argument.startsWith(QStringLiteral("--")))
        return false;
    const QString word = argument.mid(2);
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    return equals < 0 ? QT_OPTIONS.contains(word)
                      : QT_OPTIONS_WITH_VALUE_AFTER_EQUALS.contains(word.left(equals));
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
