// The user's settings file (INI), with one process-wide instance that announces every write.
#pragma once

#include "common/SessionProperties.h"

#include <QSettings>
#include <memory>

namespace tavrimond {

class SessionSettings : public QSettings {
    Q_OBJECT
public:
    explicit SessionSettings(const QString& fileName, QObject* parent = nullptr);

    // Opens the process-wide instance on the file; an earlier instance is destroyed.
    static void init(const QString& fileName);
    // The process-wide instance, null before init().
    static SessionSettings* instance();

    // Stores the value, then emits valueChanged, also when the value did not change.
    // Hides QSettings::setValue: writes through a plain QSettings reference emit nothing.
    void setValue(const QString& key, const QVariant& value);

    // Writes the default of every option key that holds no value yet, in the order of
    // SessionProperties::Options::defaults(); values already stored are kept.
    void writeMissingDefaults();

signals:
    void valueChanged(const QString& key, const QVariant& value);

private:
    static std::unique_ptr<SessionSettings> processInstance;
};

} // namespace tavrimond
