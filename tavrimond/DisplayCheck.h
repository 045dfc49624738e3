// Whether the windowed program can expect a display before any GUI object exists, and the one
// line that tells a user without one what to do instead.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrimond {

class DisplayCheck {
public:
    // The platform Qt will be asked for: the value after "-platform" (or "--platform") in the
    // arguments, else QT_QPA_PLATFORM, else empty (Qt's own choice). Options after ":" dropped.
    static QString requestedPlatform(const QStringList& arguments, const QProcessEnvironment& environment);

    // The environment as the X11 platform sees it: a display named on the line with "-display"
    // (or "--display") is the one Qt opens, in place of DISPLAY.
    static QProcessEnvironment withDisplayArgument(const QStringList& arguments,
                                                   QProcessEnvironment environment);

    // The line to print when the platform needs a display server that the environment does not
    // name; nothing when it names one or the platform needs none (offscreen, vnc, ...).
    static std::optional<QString> missingDisplay(const QString& platform, const QProcessEnvironment& environment);

    // The line to print when a display was named but the platform could not be started on it.
    static QString unusableDisplay(const QProcessEnvironment& environment);
};

} // namespace tavrimond
