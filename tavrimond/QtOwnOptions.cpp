// Qt's own options, by the way Qt reads each of them.
#include "tavrimond/QtOwnOptions.h"

namespace tavrimond {

namespace {

const QStringList FLAGS =
    QStringLiteral("reverse testability widgetcount qdebug qdevel nograb dograb").split(QLatin1Char(' '));
// Taken with the next argument; as the last argument, taken alone.
const QStringList WITH_VALUE =
    QStringLiteral(
        "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowtitle qwindowicon "
        "geometry title icon")
        .split(QLatin1Char(' '));
// Taken only when a value follows; as the last argument, left on the line.
const QStringList WITH_FOLLOWING_VALUE =
    QStringLiteral("style stylesheet session display name visual qmljsdebugger").split(QLatin1Char(' '));
const QStringList WITH_VALUE_AFTER_EQUALS =
    QStringLiteral("style stylesheet qmljsdebugger").split(QLatin1Char(' '));

// The option's word without its dashes, or nothing when the argument is not an option.
QString optionWord(const QString& argument) {
    if (argument.startsWith(QStringLiteral("--")))
        return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-')))
        return argument.mid(1);
    return QString();
}

} // namespace

QStringList QtOwnOptions::removedFrom(const QStringList& arguments) {
    QStringList remaining;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The program's name, and Qt reads its options even after "--".
        const QString word = i == 0 ? QString() : optionWord(arguments[i]);
        if (word.isEmpty()) {
            remaining << arguments[i];
            continue;
        }
        const bool withEquals = word.contains(QLatin1Char('=')) &&
                                WITH_VALUE_AFTER_EQUALS.contains(word.section(QLatin1Char('='), 0, 0));
        if (FLAGS.contains(word) || withEquals)
            continue;
        if (WITH_VALUE.contains(word) || (WITH_FOLLOWING_VALUE.contains(word) && i + 1 < arguments.size())) {
            ++i;
            continue;
        }
        remaining << arguments[i];
    }
    return remaining;
}

} // namespace tavrimond
