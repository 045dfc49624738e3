// Files written under a hidden temporary name and renamed once complete and synced: a failed
// sync or write fails the save with the file's name and the system's reason, leaves the older
// file as it was and no temporary file behind. A named temporary file is recorded while it has
// its name, so that a program ending without unwinding removes it.
#include "common/SaveFile.h"

#include "common/OpenTemporaryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace tavrimond;

using tavrimond::SaveFile;

namespace {

int failingSync(int) {
    errno = EIO;
    return -1;
}

// What the folder holds at the moment of the sync, seen from inside it.
QStringList duringSync;
QString watchedFolder;
int watchingSync(int descriptor) {
    duringSync = QDir(watchedFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return ::fsync(descriptor);
}

// The recorded temporary files in the watched folder, by name.
QStringList recordedNames() {
    QStringList names;
    for (const QString& path : OpenTemporaryFiles::paths())
        if (QFileInfo(path).absolutePath() == QFileInfo(watchedFolder).absoluteFilePath())
            names << QFileInfo(path).fileName();
    return names;
}
// What the folder holds and what is recorded at the moment of the sync, which then succeeds or fails.
QStringList recordedDuringSync;
int recordingSync(int descriptor) {
    recordedDuringSync = recordedNames();
    return watchingSync(descriptor);
}
int recordingFailingSync(int descriptor) {
    recordedDuringSync = recordedNames();
    duringSync = QDir(watchedFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return failingSync(descriptor);
}

// Puts a sync function in place for the life of a test.
struct SyncReplacement {
    explicit SyncReplacement(SaveFile::SyncFunction sync) : previous(SaveFile::setSyncFunction(sync)) {}
    ~SyncReplacement() { SaveFile::setSyncFunction(previous); }
    SaveFile::SyncFunction previous;
};

// A limit on the size of files this process writes: writes beyond it fail with EFBIG, as they
// would on a full disk with ENOSPC.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::expected<void, QString> save(const QString& path, const QByteArray& bytes) {
    SaveFile file(path);
    if (auto opened = file.open(); !opened)
        return opened;
    if (auto written = file.write(bytes); !written)
        return written;
    return file.commit();
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SaveFileTest, ReplacesTheTargetOnlyOnceComplete) {
    writeAll(path("out.png"), "old");
    {
        SaveFile file(path("out.png"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray("new")));
        EXPECT_EQ(readAll(path("out.png")), "old");
        // Abandoned without commit.
    }
    EXPECT_EQ(readAll(path("out.png")), "old");
    EXPECT_EQ(entries(), QStringList{"out.png"});

    ASSERT_TRUE(save(path("out.png"), "new"));
    EXPECT_EQ(readAll(path("out.png")), "new");
    ASSERT_TRUE(save(path("fresh.png"), "fresh"));
    EXPECT_EQ(readAll(path("fresh.png")), "fresh");
    EXPECT_EQ(entries(), QStringList({"fresh.png", "out.png"}));
}

TEST_F(SaveFileTest, ARewoundFileHoldsOnlyWhatFollows) {
    // A print started over after a view was found damaged: the bytes of the first try, longer
    // than the second's, must not show past its end nor before it.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed);
        const bool previous = SaveFile::setUnnamedFilesAllowed(unnamed);
        SaveFile file(path("out.png"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray("a first try, cut short")));
        ASSERT_TRUE(file.rewind());
        ASSERT_TRUE(file.write(QByteArray("second")));
        ASSERT_TRUE(file.write(QByteArray(" try")));
        ASSERT_TRUE(file.commit());
        SaveFile::setUnnamedFilesAllowed(previous);
        EXPECT_EQ(readAll(path("out.png")), "second try");
        EXPECT_EQ(entries(), QStringList{"out.png"});
    }
}

TEST_F(SaveFileTest, AFailedSyncFailsTheSaveAndKeepsTheOlderFile) {
    const SyncReplacement failing(&failingSync);
    for (const char* name : {"old.png", "new.png"}) {
        SCOPED_TRACE(name);
        const bool existed = QByteArray(name) == "old.png";
        if (existed)
            writeAll(path(name), "old");
        const auto saved = save(path(name), "new content");
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().contains(path(name))) << saved.error().toStdString();
        EXPECT_TRUE(saved.error().contains("synced")) << saved.error().toStdString();
        EXPECT_TRUE(saved.error().contains("Input/output error")) << saved.error().toStdString();
        EXPECT_EQ(QFile::exists(path(name)), existed);
        if (existed) {
            EXPECT_EQ(readAll(path(name)), "old");
        }
    }
    EXPECT_EQ(entries(), QStringList{"old.png"});
}

TEST_F(SaveFileTest, TemporaryFilesAreHiddenAndNamedAfterTheProgram) {
    EXPECT_EQ(SaveFile::temporaryPrefix("/data/prints/out.png"), "/data/prints/.out.png.tavrimond-");
    // What a run killed during the write would leave: nothing with an unnamed temporary file,
    // one hidden file that says whose it is where the file system has none (NFS, SMB, FAT).
    watchedFolder = dir.path();
    const SyncReplacement watching(&watchingSync);
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed);
        const bool previous = SaveFile::setUnnamedFilesAllowed(unnamed);
        writeAll(path("out.png"), "old");
        duringSync.clear();
        const auto saved = save(path("out.png"), "new");
        SaveFile::setUnnamedFilesAllowed(previous);
        ASSERT_TRUE(saved) << saved.error().toStdString();
        QStringList others = duringSync;
        others.removeAll("out.png");
        if (unnamed) {
            // Where the file system refuses unnamed files, the named form is used all the same.
            EXPECT_LE(others.size(), 1);
        } else {
            ASSERT_EQ(others.size(), 1);
        }
        for (const QString& name : others)
            EXPECT_TRUE(
                QRegularExpression(R"(^\.out\.png\.tavrimond-[A-Za-z0-9]{6}$)").match(name).hasMatch())
                << name.toStdString();
        EXPECT_EQ(readAll(path("out.png")), "new");
        EXPECT_EQ(entries(), QStringList{"out.png"});
    }
}

TEST_F(SaveFileTest, AFailedSyncLeavesNoNamedTemporaryFile) {
    const SyncReplacement failing(&failingSync);
    const bool previous = SaveFile::setUnnamedFilesAllowed(false);
    writeAll(path("out.png"), "old");
    const auto saved = save(path("out.png"), "new");
    SaveFile::setUnnamedFilesAllowed(previous);
    ASSERT_FALSE(saved);
    EXPECT_EQ(readAll(path("out.png")), "old");
    EXPECT_EQ(entries(), QStringList{"out.png"});
}

TEST_F(SaveFileTest, AFullDiskIsReportedWithTheSystemsReason) {
    writeAll(path("out.png"), "old");
    QString message;
    {
        const FileSizeLimit limit(1000);
        const auto saved = save(path("out.png"), QByteArray(5000, 'x'));
        ASSERT_FALSE(saved);
        message = saved.error();
    }
    // Once read "only -1 out of 5000 bytes written" or "(Unknown error)".
    EXPECT_TRUE(message.contains(path("out.png"))) << message.toStdString();
    EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
    EXPECT_EQ(readAll(path("out.png")), "old");
    EXPECT_EQ(entries(), QStringList{"out.png"});
}

TEST_F(SaveFileTest, RefusalsNameTheFileAndTheReason) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder.png", "it is a folder"},
        {"missing/out.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFile file(path(c.name));
        const auto opened = file.open();
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), QString("Cannot write \"%1\": %2").arg(path(c.name), c.reason));
    }
}

TEST_F(SaveFileTest, WritesThroughALinkAndKeepsPermissions) {
    writeAll(path("real.png"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("real.png"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ReadUser | QFileDevice::WriteUser));
    ASSERT_TRUE(QFile::link(path("real.png"), path("link.png")));
    ASSERT_TRUE(save(path("link.png"), "new"));
    EXPECT_TRUE(QFileInfo(path("link.png")).isSymLink());
    EXPECT_EQ(readAll(path("real.png")), "new");
    EXPECT_EQ(QFile::permissions(path("real.png")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(SaveFileTest, ANamedTemporaryFileIsRecordedWhileItHasItsName) {
    watchedFolder = dir.path();
    struct Case {
        const char* name;
        bool unnamed;
        SaveFile::SyncFunction sync;
        bool saved;
    };
    const Case cases[] = {
        {"named, saved", false, &recordingSync, true},
        {"named, failed sync", false, &recordingFailingSync, false},
        {"unnamed, saved", true, &recordingSync, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool previous = SaveFile::setUnnamedFilesAllowed(c.unnamed);
        const SyncReplacement sync(c.sync);
        duringSync.clear();
        recordedDuringSync.clear();
        const auto saved = save(path("out.png"), "new");
        SaveFile::setUnnamedFilesAllowed(previous);
        EXPECT_EQ(saved.has_value(), c.saved);
        // Whatever is named while the data is synced, and only that, is recorded.
        QStringList named = duringSync;
        named.removeAll("out.png");
        EXPECT_EQ(recordedDuringSync.join(", ").toStdString(), named.join(", ").toStdString());
        if (!c.unnamed) {
            EXPECT_EQ(named.size(), 1);
        }
        EXPECT_EQ(recordedNames().join(", ").toStdString(), "");
    }
}

// The end of a program that does not unwind, in a child process: the named temporary files of
// saves still open are removed, and no save makes another.
TEST_F(SaveFileTest, RemovingAllAtTheEndTakesTheOpenNamedFilesAndRefusesNewOnes) {
    EXPECT_EXIT(
        {
            SaveFile::setUnnamedFilesAllowed(false);
            SaveFile first(path("first.png"));
            SaveFile second(path("second.png"));
            if (!first.open() || !second.open() || entries().size() != 2)
                std::_Exit(3);
            OpenTemporaryFiles::removeAll(std::chrono::seconds(2));
            SaveFile late(path("late.png"));
            const auto opened = late.open();
            std::fprintf(stderr, "left: %d; %s\n", int(entries().size()),
                         opened ? "opened" : qPrintable(opened.error()));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "left: 0; Cannot write \".*late\\.png\": the program is ending");
    EXPECT_EQ(entries().join(", ").toStdString(), "");
}
