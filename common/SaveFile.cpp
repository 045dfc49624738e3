// Temporary file beside the target, checked sync, rename.
#include "common/SaveFile.h"

#include "common/OpenTemporaryFiles.h"

#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrimond {

namespace {

std::atomic<SaveFile::SyncFunction> syncFunction{&::fsync};
std::atomic<bool> unnamedFilesAllowed{true};

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// No named temporary file may be made once the program removes them on its way out.
QString endingReason() {
    return QObject::tr("the program is ending");
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString randomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return suffix;
}

// The file that a write to the path replaces: links are followed, as an editor saving through
// a link changes the file it points at.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Tries names until one is free, each recorded before it is tried: Failed only on an error other
// than a name taken, with the system's error in `error`.
template <typename Create>
OpenTemporaryFiles::Outcome tryNames(const QString& prefix, QString& name, int& error, Create create) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomSuffix();
        const QByteArray encodedName = encoded(name);
        error = 0;
        const OpenTemporaryFiles::Outcome outcome = OpenTemporaryFiles::make(name, [&] {
            if (create(encodedName.constData()))
                return true;
            error = errno;
            return false;
        });
        if (outcome != OpenTemporaryFiles::Outcome::Failed || error != EEXIST)
            return outcome;
    }
    error = EEXIST;
    return OpenTemporaryFiles::Outcome::Failed;
}

} // namespace

SaveFile::SaveFile(const QString& target) : target(target) {}

SaveFile::~SaveFile() {
    discard();
}

QString SaveFile::temporaryPrefix(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tavrimond-");
}

SaveFile::SyncFunction SaveFile::setSyncFunction(SyncFunction sync) {
    return syncFunction.exchange(sync != nullptr ? sync : &::fsync);
}

bool SaveFile::setUnnamedFilesAllowed(bool allowed) {
    return unnamedFilesAllowed.exchange(allowed);
}

QString SaveFile::failure(const QString& reason) const {
    return QObject::tr("Cannot write \"%1\": %2").arg(target, reason);
}

std::expected<void, QString> SaveFile::open() {
    discard();
    finalPath = resolvedTarget(target);
    const QFileInfo info(finalPath);
    if (info.isDir())
        return std::unexpected(failure(QObject::tr("it is a folder")));
    struct stat existing {};
    const bool exists = ::stat(encoded(finalPath).constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return std::unexpected(failure(QObject::tr("it is not a regular file")));
    if (exists && ::access(encoded(finalPath).constData(), W_OK) != 0)
        return std::unexpected(failure(systemReason(errno)));

    // An unnamed file first; a named one where the file system has none.
    const QString folder = info.absolutePath();
    if (unnamedFilesAllowed.load())
        descriptor = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed = descriptor >= 0;
    if (!unnamed) {
        int error = 0;
        const OpenTemporaryFiles::Outcome outcome =
            tryNames(temporaryPrefix(finalPath), temporaryPath, error, [this](const char* name) {
                descriptor = ::open(name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
                return descriptor >= 0;
            });
        if (outcome != OpenTemporaryFiles::Outcome::Made) {
            // A file made as the program began to end is already gone: only its handle is left.
            temporaryPath.clear();
            discard();
            return std::unexpected(failure(
                outcome == OpenTemporaryFiles::Outcome::Ending ? endingReason() : systemReason(error)));
        }
    }
    // Replacing a file keeps its permissions; a new file gets those of any new file.
    if (exists)
        (void)::fchmod(descriptor, existing.st_mode & 07777);
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        const QString reason = file.errorString();
        discard();
        return std::unexpected(failure(reason));
    }
    return {};
}

std::expected<void, QString> SaveFile::write(const char* data, qint64 size) {
    if (descriptor < 0)
        return std::unexpected(failure(QObject::tr("the file is not open")));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return std::unexpected(failure(file.errorString()));
        done += n;
    }
    return {};
}

std::expected<void, QString> SaveFile::giveName() {
    const QString procPath = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    const QByteArray procName = encoded(procPath);
    int error = 0;
    const OpenTemporaryFiles::Outcome outcome =
        tryNames(temporaryPrefix(finalPath), temporaryPath, error, [&](const char* name) {
            if (::linkat(AT_FDCWD, procName.constData(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0)
                return true;
            // Without /proc, a process allowed to link by handle still can.
            return errno != EEXIST && ::linkat(descriptor, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
        });
    if (outcome != OpenTemporaryFiles::Outcome::Made) {
        temporaryPath.clear();
        return std::unexpected(
            failure(outcome == OpenTemporaryFiles::Outcome::Ending ? endingReason() : systemReason(error)));
    }
    unnamed = false;
    return {};
}

std::expected<void, QString> SaveFile::rewind() {
    if (descriptor < 0)
        return std::unexpected(failure(QObject::tr("the file is not open")));
    // Through the QFile, whose position the writes go on from.
    if (!file.seek(0) || !file.resize(0))
        return std::unexpected(failure(file.errorString()));
    return {};
}

std::expected<void, QString> SaveFile::commit() {
    if (descriptor < 0)
        return std::unexpected(failure(QObject::tr("the file is not open")));
    std::expected<void, QString> result;
    if (!file.flush())
        result = std::unexpected(failure(file.errorString()));
    file.close();
    if (result && syncFunction.load()(descriptor) != 0)
        result = std::unexpected(
            failure(QObject::tr("the data could not be synced to the disk (%1)").arg(systemReason(errno))));
    if (result && unnamed)
        result = giveName();
    // Some file systems (NFS) report a failed write only when the file is closed.
    if (::close(descriptor) != 0 && result)
        result = std::unexpected(failure(systemReason(errno)));
    descriptor = -1;
    if (result && ::rename(encoded(temporaryPath).constData(), encoded(finalPath).constData()) != 0)
        result = std::unexpected(failure(systemReason(errno)));
    if (!result) {
        discard();
        return result;
    }
    OpenTemporaryFiles::forget(temporaryPath);
    temporaryPath.clear();
    // The new name reaches the disk with its folder; the data is already there.
    const int folder =
        ::open(encoded(QFileInfo(finalPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

void SaveFile::discard() {
    if (file.isOpen())
        file.close();
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (!temporaryPath.isEmpty()) {
        ::unlink(encoded(temporaryPath).constData());
        OpenTemporaryFiles::forget(temporaryPath);
        temporaryPath.clear();
    }
    unnamed = false;
}

} // namespace tavrimond
