// One lock over the recorded names and the making of new ones.
#include "common/OpenTemporaryFiles.h"

#include <QFile>
#include <QSet>

#include <mutex>

#include <unistd.h>

namespace tavrimond {

namespace {

struct Registry {
    std::mutex mutex;
    QSet<QString> paths;
    bool ending = false;
};

Registry& registry() {
    // Never destroyed: a job's thread may still save while static objects go at the end.
    static Registry* const instance = new Registry;
    return *instance;
}

} // namespace

bool OpenTemporaryFiles::make(const std::function<QString()>& make) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.ending)
        return false;
    const QString path = make();
    if (!path.isEmpty())
        r.paths.insert(path);
    return true;
}

void OpenTemporaryFiles::forget(const QString& path) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.paths.remove(path);
}

void OpenTemporaryFiles::removeAll() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.ending = true;
    for (const QString& path : std::as_const(r.paths))
        ::unlink(QFile::encodeName(path).constData());
    r.paths.clear();
}

QStringList OpenTemporaryFiles::paths() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return QStringList(r.paths.begin(), r.paths.end());
}

} // namespace tavrimond
