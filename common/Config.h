// Process-wide configuration: the program's version, its home directory and settings file.
// Filled once during start-up, before other threads run, and only read afterwards.
#pragma once

#include "common/Version.h"

#include <QString>

namespace tavrimond {

class Config {
public:
    static Config* instance();

    static void setHomeDirectory(const QString& path);
    static QString getHomeDirectory();
    static void setSettingsFile(const QString& path);
    static QString getSettingsFile();
    static Version getVersion();

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

private:
    Config();

    Version version;
    QString homeDirectory;
    QString settingsFile;
};

} // namespace tavrimond
