// A version text split into its major, minor and patch components.
#include "common/Version.h"

#include <QRegularExpression>

namespace tavrimond {

Version::Version(QString version) : full(std::move(version)) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d*)\\.(\\d*)\\.(\\d*).*$"));
    const QRegularExpressionMatch match = pattern.match(full);
    if (match.hasMatch()) {
        major = match.captured(1);
        minor = match.captured(2);
        patch = match.captured(3);
    }
}

QString Version::getStandardVersion() const {
    return major + QLatin1Char('.') + minor + QLatin1Char('.') + patch;
}

} // namespace tavrimond
