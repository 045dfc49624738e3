// The named temporary files of the saves under way in this process. A program that ends without
// unwinding (std::_Exit, when a job did not stop in time) runs no save's own cleanup: it removes
// these first, so that no hidden ".name.tavrimond-XXXXXX" stays beside a print. Thread-safe; the
// lock covers the record only, never a system call, so a save on a slow or hung share holds up
// neither the other saves nor the end.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tavrimond {

class OpenTemporaryFiles {
public:
    // What became of one name given to make().
    enum class Outcome {
        Made,   // the file exists under the name, which stays recorded until forget()
        Failed, // `create` made nothing (its own error says why); the name is forgotten
        Ending, // removeAll() has begun: nothing is left under the name
    };

    // Records `path`, then runs `create`, which makes the file under that name and says whether
    // it did. The name is recorded before the file can exist, so removeAll() never misses it; a
    // file made while removeAll() runs is removed here. `create` runs outside the lock, so saves
    // make their files side by side. Ending, without running `create`, once removeAll() has begun.
    static Outcome make(const QString& path, const std::function<bool()>& create);
    // The file is gone, or has its final name.
    static void forget(const QString& path);

    // Refuses to make more files, then removes every recorded one, and returns by the bound
    // whatever happens: a removal (or a file being made) that hangs on a dead share is left
    // behind, as the program is about to end. True when everything was settled in time.
    static bool removeAll(std::chrono::milliseconds bound);

    // The recorded paths, of files made or being made, for tests.
    static QStringList paths();

    // Replaces the removal of files (::unlink by default), for tests; returns the previous one.
    using UnlinkFunction = int (*)(const char* path);
    static UnlinkFunction setUnlinkFunction(UnlinkFunction unlink);
};

} // namespace tavrimond
