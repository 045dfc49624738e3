// Display variables checked before the application object, so a console without a display gets
// an answer instead of Qt's abort.
#include "tavrimond/DisplayCheck.h"

namespace tavrimond {

namespace {

const QString WORKS_WITHOUT = QStringLiteral("\"--cmd interlace\" works without one.");

QString shown(const QProcessEnvironment& environment, const QString& name) {
    const QString value = environment.value(name);
    return value.isEmpty() ? name + QStringLiteral(" not set") : name + QStringLiteral("=") + value;
}

// The value of one of Qt's options, given with one dash or two. Qt reads its own options
// anywhere on the line and lets the last one win.
std::optional<QString> qtOptionValue(const QStringList& arguments, const QString& name) {
    std::optional<QString> value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1Char('-') + name || arguments[i] == QStringLiteral("--") + name)
            value = arguments[i + 1];
    }
    return value;
}

} // namespace

QString DisplayCheck::requestedPlatform(const QStringList& arguments, const QProcessEnvironment& environment) {
    QString platform = qtOptionValue(arguments, QStringLiteral("platform"))
                           .value_or(environment.value(QStringLiteral("QT_QPA_PLATFORM")));
    // Qt tries a list separated by ";" in order; the first entry is the one that must work.
    platform = platform.section(QLatin1Char(';'), 0, 0);
    return platform.section(QLatin1Char(':'), 0, 0).trimmed();
}

QProcessEnvironment DisplayCheck::withDisplayArgument(const QStringList& arguments,
                                                      QProcessEnvironment environment) {
    if (const auto display = qtOptionValue(arguments, QStringLiteral("display")))
        environment.insert(QStringLiteral("DISPLAY"), *display);
    return environment;
}

std::optional<QString> DisplayCheck::missingDisplay(const QString& platform, const QProcessEnvironment& environment) {
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (platform.isEmpty() && !x11 && !wayland)
        return QStringLiteral("No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the window needs one; ") +
               WORKS_WITHOUT;
    if (platform == QStringLiteral("xcb") && !x11)
        return QStringLiteral("No X display found (DISPLAY is not set): the window needs one; ") + WORKS_WITHOUT;
    // A Wayland client falls back on the socket "wayland-0", so an unset WAYLAND_DISPLAY may still work.
    return std::nullopt;
}

QString DisplayCheck::unusableDisplay(const QProcessEnvironment& environment) {
    return QStringLiteral("Cannot open the display (%1, %2): the window needs one; ")
               .arg(shown(environment, QStringLiteral("DISPLAY")), shown(environment, QStringLiteral("WAYLAND_DISPLAY"))) +
           WORKS_WITHOUT;
}

} // namespace tavrimond
