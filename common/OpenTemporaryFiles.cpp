// One lock over the recorded names; the files are made and removed outside it.
#include "common/OpenTemporaryFiles.h"

#include <QFile>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace tavrimond {

namespace {

using Clock = std::chrono::steady_clock;

struct Registry {
    std::mutex mutex;
    std::condition_variable settled; // a make() has finished with its file
    QSet<QString> paths;             // files made, until forgotten
    QSet<QString> pending;           // names whose file is being made, or removed by its maker
    bool ending = false;
};

Registry& registry() {
    // Never destroyed: a job's thread may still save while static objects go at the end.
    static Registry* const instance = new Registry;
    return *instance;
}

std::atomic<OpenTemporaryFiles::UnlinkFunction> unlinkFunction{&::unlink};

// Removals at the end, each on a thread of its own so that one on a dead share keeps neither the
// others nor the end waiting. Shared with those threads: the end may stop waiting while they hang.
class Removals {
public:
    void start(const QByteArray& file) {
        const OpenTemporaryFiles::UnlinkFunction unlink = unlinkFunction.load();
        {
            std::lock_guard lock(state->mutex);
            ++state->left;
        }
        try {
            std::thread([state = state, unlink, file] {
                unlink(file.constData());
                state->finish();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: this one removes the file, without a bound.
            unlink(file.constData());
            state->finish();
        }
    }

    // True when every removal has returned by the deadline.
    bool waitUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(state->mutex);
        return state->done.wait_until(lock, deadline, [this] { return state->left == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        int left = 0;
        void finish() {
            std::lock_guard lock(mutex);
            --left;
            done.notify_all();
        }
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace

OpenTemporaryFiles::Outcome OpenTemporaryFiles::make(const QString& path,
                                                     const std::function<bool()>& create) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.ending)
            return Outcome::Ending;
        r.pending.insert(path);
    }
    const bool made = create();
    bool ending = false;
    {
        std::lock_guard lock(r.mutex);
        ending = r.ending;
        if (made && !ending)
            r.paths.insert(path);
    }
    // The end began while the file was made: its clean-up may have passed before the file was
    // there, so the file goes here, before the end stops waiting for this call.
    if (made && ending)
        unlinkFunction.load()(QFile::encodeName(path).constData());
    {
        std::lock_guard lock(r.mutex);
        r.pending.remove(path);
    }
    r.settled.notify_all();
    if (ending)
        return Outcome::Ending;
    return made ? Outcome::Made : Outcome::Failed;
}

void OpenTemporaryFiles::forget(const QString& path) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.paths.remove(path);
}

bool OpenTemporaryFiles::removeAll(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    Registry& r = registry();
    Removals removals;
    std::unique_lock lock(r.mutex);
    r.ending = true;
    const QSet<QString> made = std::exchange(r.paths, {});
    lock.unlock();
    for (const QString& path : made)
        removals.start(QFile::encodeName(path));

    // Files being made are removed by their makers once made; wait for them within the bound.
    // Past it, their names are removed here too, should the files appear before the end.
    lock.lock();
    const bool settled = r.settled.wait_until(lock, deadline, [&] { return r.pending.isEmpty(); });
    const QSet<QString> unsettled = r.pending;
    lock.unlock();
    for (const QString& path : unsettled)
        removals.start(QFile::encodeName(path));
    return removals.waitUntil(deadline) && settled;
}

QStringList OpenTemporaryFiles::paths() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const QSet<QString> all = r.paths + r.pending;
    return QStringList(all.begin(), all.end());
}

OpenTemporaryFiles::UnlinkFunction OpenTemporaryFiles::setUnlinkFunction(UnlinkFunction unlink) {
    return unlinkFunction.exchange(unlink != nullptr ? unlink : &::unlink);
}

} // namespace tavrimond
