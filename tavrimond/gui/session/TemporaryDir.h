// The private temporary folder of a running instance: "tavrimond-tmp-" and six random
// characters under the root folder of the setting "systemTmpDir". It is made at start-up,
// removed at a normal end, and a folder that a crash left behind is removed at the next start,
// unless an instance on another display is still using it (it holds a lock in the folder).
// The start-up makes it and jobs put scratch files in it, so it sits below the actions.
#pragma once

#include "common/SessionSettings.h"
#include "data/ValidationErrors.h"

#include <QString>

#include <memory>

class QTemporaryDir;

namespace tavrimond {

class TemporaryDir {
public:
    // The instance of the running program, created on first use.
    static TemporaryDir& getInstance();

    TemporaryDir();
    ~TemporaryDir();
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;

    // Sets up this run's folder and records it under "deleteDir". Only the first call does
    // anything; later calls return an empty result. A failure is returned with the title
    // "Critical Error" and one message; the settings written before it stay written.
    ValidationErrors init(SessionSettings& settings);

    // A path inside this run's folder (inside Qt's temporary folder before init); the folder
    // itself for an empty or blank name. The name is appended as given.
    QString getPath(const QString& name = {}) const;

    // The normal end of the program: removes this run's folder with its content and forgets it
    // in the settings (unless a later instance has recorded its own there since), so that the
    // next start has nothing to look at.
    void release(SessionSettings& settings);

    // Whether a running instance holds the lock of this folder.
    static bool isInUse(const QString& path);

    // Whether a path recorded under "deleteDir" is one this program may delete: a real folder
    // (not a link), directly inside root, named "tavrimond-tmp-" and six characters.
    static bool isLeftover(const QString& path, const QString& root);

private:
    void unlock();

    std::unique_ptr<QTemporaryDir> dir;
    // Held open with a lock for the life of the folder; the system drops the lock when the
    // process ends in any way, so a crash leaves the folder unlocked.
    int lockDescriptor = -1;
    bool initialized = false;
};

} // namespace tavrimond
