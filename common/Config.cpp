// Process-wide configuration: the program's version, its home directory and settings file.
#include "common/Config.h"

#include "common/ApplicationVersion.h"

namespace tavrimond {

// The version comes from the compile-time APPLICATION_VERSION string.
Config::Config() : version(QString::fromLatin1(APPLICATION_VERSION)) {}

// A function-local static, built on the first call with initialisation the language makes
// thread-safe; every static setter and getter reaches this same object through it.
Config* Config::instance() {
    static Config config;
    return &config;
}

void Config::setHomeDirectory(const QString& path) {
    instance()->homeDirectory = path;
}

QString Config::getHomeDirectory() {
    return instance()->homeDirectory;
}

void Config::setSettingsFile(const QString& path) {
    instance()->settingsFile = path;
}

QString Config::getSettingsFile() {
    return instance()->settingsFile;
}

Version Config::getVersion() {
    return instance()->version;
}

} // namespace tavrimond
