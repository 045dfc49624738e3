// The user's settings file (INI), with one process-wide instance that announces every write.
#include "common/SessionSettings.h"

namespace tavrimond {

std::unique_ptr<SessionSettings> SessionSettings::processInstance;

SessionSettings::SessionSettings(const QString& fileName, QObject* parent)
    : QSettings(fileName, QSettings::IniFormat, parent) {}

void SessionSettings::init(const QString& fileName) {
    // Replacing the instance destroys the earlier one, so pointers taken from instance() before
    // are left dangling.
    processInstance = std::make_unique<SessionSettings>(fileName);
}

SessionSettings* SessionSettings::instance() {
    return processInstance.get();
}

void SessionSettings::setValue(const QString& key, const QVariant& value) {
    QSettings::setValue(key, value);
    // Emitted after storing, so a handler reading the key sees the new value.
    emit valueChanged(key, value);
}

void SessionSettings::writeMissingDefaults() {
    for (const auto& [key, value] : SessionProperties::Options::defaults()) {
        // A key absent from the file reads as a null QVariant: with no "theme" stored, "Light" is
        // written and valueChanged is emitted.
        if (QSettings::value(key).isNull())
            setValue(key, value);
    }
}

} // namespace tavrimond
