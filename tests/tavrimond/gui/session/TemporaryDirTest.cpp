// The instance's temporary folder: first start, the leftover of a crash, folders that are never
// removed (a link, a folder elsewhere, a foreign name), the configured root, paths inside the
// folder, the single set-up per instance and the normal end.
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "tavrimond/gui/session/TemporaryDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using SessionProperties::Files::DELETE_DIR;
using SessionProperties::Files::SYSTEM_TMP_DIR;

// Each test gets a fresh sandbox folder holding a root folder to configure as the temporary root
// and its own settings file, so no test touches the user's real settings. A fatal failure in SetUp
// makes gtest skip the test body.
class TemporaryDirTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(sandbox.isValid());
        root = QDir(sandbox.path()).filePath("root");
        ASSERT_TRUE(QDir().mkpath(root));
        settings = std::make_unique<SessionSettings>(QDir(sandbox.path()).filePath("settings.ini"));
    }

    // A folder with one file in it.
    QString makeFolder(const QString& path) {
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. The empty
        // frame-0001.png makes the folder non-empty, so removing it has to go through its
        // contents; the QFile closes when it goes out of scope.
        EXPECT_TRUE(QDir().mkpath(path));
        QFile file(QDir(path).filePath("frame-0001.png"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir sandbox;
    QString root;
    std::unique_ptr<SessionSettings> settings;
};

// With no root recorded, init takes QDir::tempPath(), stores it as SYSTEM_TMP_DIR and records the
// folder it creates as DELETE_DIR. The folder sits directly in that path and is named by the
// prefix followed by six more characters, 14 + 6 = 20 in all.
TEST_F(TemporaryDirTest, FirstStartUsesQtsTemporaryFolderAndRecordsTheNewFolder) {
    TemporaryDir dir;
    const ValidationErrors result = dir.init(*settings);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(result.title.isEmpty());
    EXPECT_EQ(settings->value(SYSTEM_TMP_DIR).toString(), QDir::tempPath());
    const QString folder = settings->value(DELETE_DIR).toString();
    EXPECT_EQ(folder, dir.getPath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // absolutePath() of the folder is its parent, which must be the temporary path itself.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("tavrimond-tmp-"));
    EXPECT_EQ(QFileInfo(folder).fileName().size(), QString("tavrimond-tmp-").size() + 6);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Every case records a path as DELETE_DIR under the same root and starts one instance. Per the
// table, only a real folder directly in the root, named by the prefix and six characters, is
// removed; a trailing slash on the record still matches. A longer or prefixed name, a deeper or
// outside folder, a link, a file and a missing path are all left as they are, and none of them
// stops the start.
TEST_F(TemporaryDirTest, OnlyALeftoverOfThisProgramDirectlyUnderTheRootIsRemoved) {
    struct Case {
        const char* what;
        std::function<QString(TemporaryDirTest&)> make; // returns what "deleteDir" names
        bool removed;
    };
    const Case cases[] = {
        {"crash leftover", [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/tavrimond-tmp-Ab3xYz"); }, true},
        {"leftover given with a trailing slash",
         [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/tavrimond-tmp-Qq1234") + "/"; }, true},
        {"folder of the user's", [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/holiday-photos"); }, false},
        {"name only containing the prefix",
         [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/my-tavrimond-tmp-Ab3xYz"); }, false},
        {"longer name", [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/tavrimond-tmp-Ab3xYz-old"); },
         false},
        {"deeper than the root",
         [](TemporaryDirTest& t) { return t.makeFolder(t.root + "/projects/tavrimond-tmp-Ab3xYz"); }, false},
        {"outside the root",
         [](TemporaryDirTest& t) { return t.makeFolder(t.sandbox.path() + "/tavrimond-tmp-Ab3xYz"); }, false},
        {"link to a folder of the user's",
         [](TemporaryDirTest& t) {
             const QString target = t.makeFolder(t.sandbox.path() + "/precious");
             const QString link = t.root + "/tavrimond-tmp-L1nk00";
             EXPECT_TRUE(QFile::link(target, link));
             return link;
         },
         false},
        {"a file", [](TemporaryDirTest& t) {
             QFile file(t.root + "/tavrimond-tmp-F1le00");
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return file.fileName();
         },
         false},
        {"nothing there any more", [](TemporaryDirTest& t) { return t.root + "/tavrimond-tmp-Gone00"; }, false},
    };
    // Each case begins from an empty root and removes the folders outside the root that earlier
    // cases made, so that no case sees another's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        QDir(sandbox.path() + "/precious").removeRecursively();
        QDir(sandbox.path() + "/tavrimond-tmp-Ab3xYz").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
        const QString recorded = c.make(*this);
        // A symbolic link counts as present on its own, apart from what exists() reports for
        // whatever it points to.
        const bool existedBefore = QFileInfo::exists(recorded) || QFileInfo(recorded).isSymLink();
        settings->setValue(SYSTEM_TMP_DIR, root);
        settings->setValue(DELETE_DIR, recorded);

        TemporaryDir dir;
        EXPECT_TRUE(dir.init(*settings).errors.isEmpty());
        const bool stillThere = QFileInfo::exists(recorded) || QFileInfo(recorded).isSymLink();
        // A removed case must have had something to remove. A kept case must look exactly as
        // before, so the missing path stays missing and is not created.
        if (c.removed) {
            EXPECT_TRUE(existedBefore);
            EXPECT_FALSE(stillThere);
        } else {
            EXPECT_EQ(stillThere, existedBefore);
        }
        // For the link case, the file behind the link survives, so removal does not follow the
        // link into the user's folder.
        if (QString(c.what).startsWith("link")) {
            EXPECT_TRUE(QFile::exists(sandbox.path() + "/precious/frame-0001.png"));
        }
        // This run's folder replaces the record.
        EXPECT_EQ(settings->value(DELETE_DIR).toString(), dir.getPath());
        // The new folder never takes the recorded name, even when that name was just freed.
        EXPECT_NE(dir.getPath(), recorded);
    }
}

// The nested root a/b/c is created with all its parents, and the new folder is made directly in
// it. The first instance ends with its block, before the failing half starts.
TEST_F(TemporaryDirTest, AConfiguredRootIsCreatedWithItsParentsOrTheStartEnds) {
    const QString nested = QDir(sandbox.path()).filePath("a/b/c");
    settings->setValue(SYSTEM_TMP_DIR, nested);
    {
        TemporaryDir dir;
        EXPECT_TRUE(dir.init(*settings).errors.isEmpty());
        EXPECT_TRUE(QFileInfo(nested).isDir());
        EXPECT_EQ(QFileInfo(dir.getPath()).absolutePath(), QFileInfo(nested).absoluteFilePath());
    }

    // A root below a plain file cannot be made.
    QFile blocker(QDir(sandbox.path()).filePath("blocker"));
    // Closed straight away: only the plain file's existence matters, because it blocks any folder
    // path below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = blocker.fileName() + "/tmp";
    settings->setValue(SYSTEM_TMP_DIR, impossible);
    // The record left by the first block is dropped, so the failing start has no earlier folder to
    // deal with.
    settings->remove(DELETE_DIR);
    TemporaryDir dir;
    // The failure comes back as one error with the title "Critical Error" and a message that ends
    // with the root path. The impossible root stays stored in the settings.
    const ValidationErrors result = dir.init(*settings);
    EXPECT_EQ(result.title, "Critical Error");
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first(), "Cannot create tmp root directory\n" + impossible);
    EXPECT_EQ(settings->value(SYSTEM_TMP_DIR).toString(), impossible);
    // Without a folder the paths stay in Qt's temporary folder.
    EXPECT_EQ(dir.getPath(), QDir::tempPath());
}

// Before init, names are joined to Qt's temporary path. After init they are joined to the recorded
// folder. Per the table, an empty or whitespace-only name gives the folder itself, and any other
// name is kept with its spaces, so " frames " becomes "<folder>/ frames ".
TEST_F(TemporaryDirTest, PathsInsideTheFolderKeepTheNameAsGiven) {
    TemporaryDir before;
    EXPECT_EQ(before.getPath("encoder"), QDir::tempPath() + "/encoder");

    settings->setValue(SYSTEM_TMP_DIR, root);
    TemporaryDir dir;
    ASSERT_TRUE(dir.init(*settings).errors.isEmpty());
    const QString base = settings->value(DELETE_DIR).toString();
    const std::pair<QString, QString> cases[] = {
        {"encoder", base + "/encoder"},
        {"", base},
        {"   ", base},
        {" frames ", base + "/ frames "},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(dir.getPath(name), expected) << '"' << name.toStdString() << '"';
}

// A second init with a different root keeps the first folder and its record. release removes the
// folder with its non-empty encoder subfolder and clears DELETE_DIR. In the second block the
// instance never calls release, yet its folder is still gone after its destructor runs.
TEST_F(TemporaryDirTest, ASecondInitChangesNothingAndANormalEndLeavesNothingBehind) {
    settings->setValue(SYSTEM_TMP_DIR, root);
    QString folder;
    {
        TemporaryDir dir;
        ASSERT_TRUE(dir.init(*settings).errors.isEmpty());
        folder = dir.getPath();
        settings->setValue(SYSTEM_TMP_DIR, sandbox.path());
        const ValidationErrors again = dir.init(*settings);
        EXPECT_TRUE(again.errors.isEmpty());
        EXPECT_EQ(dir.getPath(), folder);
        EXPECT_EQ(settings->value(DELETE_DIR).toString(), folder);
        makeFolder(dir.getPath("encoder"));

        dir.release(*settings);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(settings->value(DELETE_DIR).isNull());
    }
    // An instance that ends without release still takes its folder with it.
    settings->setValue(SYSTEM_TMP_DIR, root);
    {
        TemporaryDir dir;
        ASSERT_TRUE(dir.init(*settings).errors.isEmpty());
        folder = dir.getPath();
        ASSERT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The next start finds nothing to remove at the recorded place and starts normally.
    TemporaryDir next;
    EXPECT_TRUE(next.init(*settings).errors.isEmpty());
    // The next start is not stopped by the record naming a folder that no longer exists, and it
    // makes a folder of its own.
    EXPECT_NE(next.getPath(), folder);
}

// Two instances of one user on two displays share the settings: the second start must not take
// the first one's folder for a crash leftover, and each end forgets only its own folder.
TEST_F(TemporaryDirTest, AFolderInUseByAnotherInstanceIsKeptAndEachEndForgetsOnlyItsOwn) {
    // While the first instance runs, isInUse reports its folder as busy. The second start
    // therefore keeps that folder with its files and records only its own folder. The first
    // release removes its own folder but leaves the record naming the second. Only the second
    // release clears it.
    settings->setValue(SYSTEM_TMP_DIR, root);
    TemporaryDir first;
    ASSERT_TRUE(first.init(*settings).errors.isEmpty());
    const QString firstFolder = first.getPath();
    makeFolder(first.getPath("encoder"));
    EXPECT_TRUE(TemporaryDir::isInUse(firstFolder));

    TemporaryDir second;
    ASSERT_TRUE(second.init(*settings).errors.isEmpty());
    const QString secondFolder = second.getPath();
    EXPECT_TRUE(QFileInfo::exists(firstFolder + "/encoder/frame-0001.png"));
    EXPECT_EQ(settings->value(DELETE_DIR).toString(), secondFolder);

    first.release(*settings);
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_EQ(settings->value(DELETE_DIR).toString(), secondFolder);
    second.release(*settings);
    EXPECT_FALSE(QFileInfo::exists(secondFolder));
    EXPECT_TRUE(settings->value(DELETE_DIR).isNull());
}

// The .running file is there but nothing holds a lock on it, so isInUse reports false. The
// folder's name fits the leftover pattern, so init removes it. What counts is a held lock, not the
// file being present.
TEST_F(TemporaryDirTest, ALockNobodyHoldsAnyMoreIsALeftover) {
    // What a crashed instance leaves: its lock file, with the lock gone with the process.
    const QString leftover = makeFolder(root + "/tavrimond-tmp-crashd");
    QFile lock(leftover + "/.running");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_FALSE(TemporaryDir::isInUse(leftover));
    settings->setValue(SYSTEM_TMP_DIR, root);
    settings->setValue(DELETE_DIR, leftover);
    TemporaryDir dir;
    ASSERT_TRUE(dir.init(*settings).errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

} // namespace
} // namespace tavrimond
