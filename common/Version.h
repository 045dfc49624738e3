// A version text split into its major, minor and patch components.
#pragma once

#include <QString>

namespace tavrimond {

class Version {
public:
    Version(QString version);

    QString getMajorVersion() const { return major; }
    QString getMinorVersion() const { return minor; }
    QString getPatchVersion() const { return patch; }
    QString getFullVersion() const { return full; }
    // Major, minor and patch joined by dots.
    QString getStandardVersion() const;

private:
    QString major;
    QString minor;
    QString patch;
    QString full;
};

} // namespace tavrimond
