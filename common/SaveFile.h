// A file the user cares about, written under a temporary name beside its target and renamed
// over it only once complete and synced to the disk. The sync goes through the file's handle and
// its result is checked: a disk that cannot keep the data (NFS, quotas, thin-provisioned
// storage) fails the write and leaves the older file as it was.
//
// Where the file system offers unnamed temporary files, nothing shows while the data is written;
// the file gets a name just before the rename. Elsewhere, and between those two steps, it is
// named ".<name>.tavrimond-XXXXXX": hidden, and plainly ours, should a killed run leave it. While
// it has that name it is recorded in OpenTemporaryFiles, which a program that ends without
// unwinding empties first.
#pragma once

#include <QFile>
#include <QString>

#include <expected>

namespace tavrimond {

class SaveFile {
public:
    // How the data reaches the disk: fsync by default; tests put a failing one in its place.
    using SyncFunction = int (*)(int fileDescriptor);

    explicit SaveFile(const QString& target);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Creates the temporary file; the reason, naming the target, on failure.
    std::expected<void, QString> open();
    // The temporary file, open for writing and seeking between open() and commit() or discard().
    QFile& device() { return file; }
    // Writes all of the bytes; the system's reason, naming the target, on failure.
    std::expected<void, QString> write(const char* data, qint64 size);
    std::expected<void, QString> write(const QByteArray& bytes) {
        return write(bytes.constData(), bytes.size());
    }
    // Drops what was written, to write the file again from its start; the system's reason,
    // naming the target, on failure.
    std::expected<void, QString> rewind();
    // Syncs, closes and renames the temporary file over the target. On failure the temporary
    // file is removed and the target left as it was.
    std::expected<void, QString> commit();
    // Removes the temporary file; the target stays as it was. Also done by the destructor.
    void discard();

    // The prefix of the temporary names of a target: ".<name>.tavrimond-" in its folder.
    static QString temporaryPrefix(const QString& target);

    // Replaces the sync of every save file; returns the previous function.
    static SyncFunction setSyncFunction(SyncFunction sync);
    // Whether unnamed temporary files are tried first (true by default); false writes as on a
    // file system without them. Returns the previous setting.
    static bool setUnnamedFilesAllowed(bool allowed);

private:
    QString failure(const QString& reason) const;
    std::expected<void, QString> giveName();

    QString target;    // as given, for messages
    QString finalPath; // the file replaced: the target, or the file its link points at
    QString temporaryPath;
    int descriptor = -1;
    bool unnamed = false;
    QFile file;
};

} // namespace tavrimond
