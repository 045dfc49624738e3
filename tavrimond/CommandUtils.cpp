// Home folder set-up, default settings, GraphicsMagick and a console progress bar.
#include "tavrimond/CommandUtils.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "data/LengthUnitData.h"

#include <QDir>
#include <QStandardPaths>
#include <QVariant>
#include <QtDebug>

#include <Magick++.h>

#include <cstdio>
#include <string>

namespace tavrimond {

bool CommandUtils::homeDirSetup() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString path = QDir(location).absolutePath();
    // When the folder is missing and cannot be made, this returns before the configuration is
    // touched, so it keeps its earlier paths.
    if (!QDir(path).exists() && !QDir().mkpath(path))
        return false;
    Config::setHomeDirectory(path);
    Config::setSettingsFile(path + QStringLiteral("/settings.ini"));
    return true;
}

bool CommandUtils::defaultPropertiesSetup() {
    SessionSettings* settings = SessionSettings::instance();
    // With no process-wide settings there is nothing to fill in; this still counts as success.
    if (!settings)
        return true;
    // The pair is bound by value, so overriding the unit below changes only this copy, not the
    // defaults table.
    for (auto [key, value] : SessionProperties::Options::defaults()) {
        // The unit's default is the inch unit's own name.
        if (key == SessionProperties::Options::LENGTH_UNIT)
            value = LengthUnitData::INCH.name();
        // Only keys with no stored value are written, so a user's saved choice is kept.
        if (settings->value(key).isNull())
            settings->setValue(key, value);
    }
    return true;
}

void CommandUtils::initializeMagickWithoutSignalHandlers() {
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    if (exception.severity != MagickLib::UndefinedException)
        qWarning() << "GraphicsMagick initialisation:" << exception.reason << exception.description;
    MagickLib::DestroyExceptionInfo(&exception);
}

void CommandUtils::printProgress(int percent) {
    std::string bar(50, ' ');
    // For example, 37 percent gives head 18: 18 '=' and then '>' at index 18; at 100 all 50 are
    // '=' with no '>'.
    const int head = percent / 2;
    for (int k = 0; k < 50; ++k) {
        if (k < head)
            bar[k] = '=';
        else if (k == head)
            bar[k] = '>';
    }
    // "\r" without a newline returns to the line start, so the flush is needed to show it now.
    std::printf("\r[%s] %3d%%     ", bar.c_str(), percent);
    std::fflush(stdout);
}

} // namespace tavrimond
