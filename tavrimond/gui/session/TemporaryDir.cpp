// Temporary folder of the running instance.
#include "tavrimond/gui/session/TemporaryDir.h"

#include "common/SessionProperties.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrimond {

namespace {

const QString CRITICAL_ERROR = QStringLiteral("Critical Error");
const QString FOLDER_PREFIX = QStringLiteral("tavrimond-tmp-");
const QString LOCK_NAME = QStringLiteral(".running");

QString tr(const char* text) {
    return QCoreApplication::translate("TemporaryDir", text);
}

ValidationErrors failure(const QString& message) {
    return ValidationErrors{{message}, CRITICAL_ERROR};
}

// The same folder spelled two ways (a link in the root path, a trailing slash) compares equal.
QString canonicalFolder(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

TemporaryDir& TemporaryDir::getInstance() {
    static TemporaryDir instance;
    return instance;
}

TemporaryDir::TemporaryDir() = default;

// Deleting the QTemporaryDir removes the folder with its content.
TemporaryDir::~TemporaryDir() {
    unlock();
}

void TemporaryDir::unlock() {
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
    lockDescriptor = -1;
}

bool TemporaryDir::isInUse(const QString& path) {
    const QByteArray lockFile = QFile::encodeName(path + QLatin1Char('/') + LOCK_NAME);
    const int descriptor = ::open(lockFile.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

bool TemporaryDir::isLeftover(const QString& path, const QString& root) {
    static const QRegularExpression name(QStringLiteral("^tavrimond-tmp-[^/]{6}$"));
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    if (info.isSymLink() || !info.isDir() || !name.match(info.fileName()).hasMatch())
        return false;
    // The parent is compared as written (the folder itself may not be resolved through a
    // link, which isSymLink has ruled out for the last component only).
    return canonicalFolder(info.absolutePath()) == canonicalFolder(root);
}

ValidationErrors TemporaryDir::init(SessionSettings& settings) {
    if (initialized)
        return {};
    initialized = true;

    // The root of this run; a root changed in the options takes effect here, at the next start.
    QString root = settings.value(SessionProperties::Files::SYSTEM_TMP_DIR).toString();
    const bool rootStored = !settings.value(SessionProperties::Files::SYSTEM_TMP_DIR).isNull();
    if (!rootStored) {
        root = QDir::tempPath();
        settings.setValue(SessionProperties::Files::SYSTEM_TMP_DIR, root);
    }

    // A folder left by a run that did not end normally. Only a folder this program made is
    // removed: an edited setting must never make start-up delete a folder of the user's, nor the
    // folder of an instance running on another display.
    settings.sync();
    const QVariant recorded = settings.value(SessionProperties::Files::DELETE_DIR);
    if (!recorded.isNull()) {
        const QString leftover = recorded.toString();
        if (isLeftover(leftover, root) && !isInUse(leftover) && !QDir(leftover).removeRecursively())
            qWarning() << "Cannot remove the temporary folder of an earlier run:" << leftover;
        settings.remove(SessionProperties::Files::DELETE_DIR);
    }

    if (rootStored && !QFileInfo(root).isDir()) {
        const QString absolute = QFileInfo(root).absoluteFilePath();
        if (!QDir().mkpath(absolute))
            return failure(tr("Cannot create tmp root directory\n%1").arg(root));
    }

    dir = std::make_unique<QTemporaryDir>(root + QLatin1Char('/') + FOLDER_PREFIX + QStringLiteral("XXXXXX"));
    if (!dir->isValid()) {
        const QString path = dir->path();
        dir.reset();
        return failure(tr("Cannot create tmp application directory\n%1").arg(path));
    }
    const QByteArray lockFile = QFile::encodeName(dir->path() + QLatin1Char('/') + LOCK_NAME);
    lockDescriptor = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockDescriptor < 0 || ::flock(lockDescriptor, LOCK_EX | LOCK_NB) != 0)
        qWarning() << "Cannot lock the temporary folder; another start may take it for a leftover:" << dir->path();
    settings.setValue(SessionProperties::Files::DELETE_DIR, dir->path());
    return {};
}

QString TemporaryDir::getPath(const QString& name) const {
    const QString base = dir ? dir->path() : QDir::tempPath();
    if (name.trimmed().isEmpty())
        return base;
    return base + QLatin1Char('/') + name;
}

void TemporaryDir::release(SessionSettings& settings) {
    if (!dir)
        return;
    const QString path = dir->path();
    unlock();
    dir.reset();
    settings.sync();
    if (settings.value(SessionProperties::Files::DELETE_DIR).toString() == path)
        settings.remove(SessionProperties::Files::DELETE_DIR);
    settings.sync();
}

} // namespace tavrimond
