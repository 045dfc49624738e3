// The record of named temporary files: a file made slowly (a hung share) holds up neither the
// other saves nor the end of the program, whose clean-up returns by its bound and leaves no file
// made while it ran.
#include "common/OpenTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace tavrimond;
using namespace std::chrono_literals;

namespace {

using Outcome = OpenTemporaryFiles::Outcome;

// O_EXCL makes creation fail when the name already exists. The descriptor is closed at once, since
// only the file's existence matters.
bool createFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// Names each Outcome so that failures and the child's summary line print words instead of numbers.
const char* name(Outcome outcome) {
    switch (outcome) {
    case Outcome::Made:
        return "made";
    case Outcome::Failed:
        return "failed";
    case Outcome::Ending:
        return "ending";
    }
    return "?";
}

// A removal that never returns for names ending in "stuck", as on a dead share.
int unlinkHangingOnStuck(const char* path) {
    // Blocks forever on a semaphore that nothing releases.
    if (QByteArray(path).endsWith("stuck")) {
        QSemaphore never;
        never.acquire();
    }
    return ::unlink(path);
}

// Gives every test a fresh temporary directory. entries() includes hidden files because every test
// name starts with a dot.
class OpenTemporaryFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir dir;
};

} // namespace

// The slow save pauses inside its creator after checking that its name is already recorded while
// no file exists yet. The quick save must then finish within 5 s. Both names are forgotten at the
// end, because the record is shared by the whole process.
TEST_F(OpenTemporaryFilesTest, AFileMadeSlowlyHoldsUpNoOtherSave) {
    const QString slow = path(".slow");
    const QString quick = path(".quick");
    std::promise<void> entered;
    std::promise<void> release;
    bool recordedBeforeItExists = false;
    Outcome slowOutcome = Outcome::Failed;
    std::thread slowSave([&] {
        slowOutcome = OpenTemporaryFiles::make(slow, [&] {
            recordedBeforeItExists = OpenTemporaryFiles::paths().contains(slow) && !QFile::exists(slow);
            entered.set_value();
            release.get_future().wait();
            return createFile(slow);
        });
    });
    entered.get_future().wait();
    auto quickSave = std::async(std::launch::async, [&] {
        return OpenTemporaryFiles::make(quick, [&] { return createFile(quick); });
    });
    const bool quickDone = quickSave.wait_for(5s) == std::future_status::ready;
    release.set_value();
    slowSave.join();

    EXPECT_TRUE(quickDone) << "the second save waited for the first one's system call";
    EXPECT_STREQ(name(quickSave.get()), "made");
    EXPECT_STREQ(name(slowOutcome), "made");
    EXPECT_TRUE(recordedBeforeItExists);
    EXPECT_TRUE(OpenTemporaryFiles::paths().contains(slow));
    EXPECT_TRUE(OpenTemporaryFiles::paths().contains(quick));
    OpenTemporaryFiles::forget(slow);
    OpenTemporaryFiles::forget(quick);
}

// A name that already exists makes creation fail. The outcome is Failed, the name leaves the
// record, and the existing file is left in place.
TEST_F(OpenTemporaryFilesTest, ANameWhoseFileWasNotMadeIsForgotten) {
    const QString taken = path(".taken");
    ASSERT_TRUE(createFile(taken));
    EXPECT_STREQ(name(OpenTemporaryFiles::make(taken, [&] { return createFile(taken); })), "failed");
    EXPECT_FALSE(OpenTemporaryFiles::paths().contains(taken));
    EXPECT_TRUE(QFile::exists(taken)); // someone else's file stays
}

// The end of the program, in a child process as it ends the record for good: the clean-up
// returns by its bound whatever hangs, removes what it can, and a file that a save was making
// meanwhile is removed by that save once made.
struct EndCase {
    // Label used to name the generated test.
    const char* name;
    // Whether a save is left blocked inside its creator while the clean-up runs.
    bool makeHangs;
    // Whether removing files whose names end in "stuck" never returns.
    bool unlinkHangs;
    // Pattern the child's stderr must match.
    const char* summary;
};

class RemovingAllAtTheEnd : public OpenTemporaryFilesTest, public ::testing::WithParamInterface<EndCase> {};

// EXPECT_EXIT runs the block in a child process. The child reports through one stderr line and
// leaves with _Exit, skipping destructors. Exit code 3 means that setting up the two made files
// failed.
TEST_P(RemovingAllAtTheEnd, ReturnsByItsBound) {
    const EndCase c = GetParam();
    EXPECT_EXIT(
        {
            if (c.unlinkHangs)
                OpenTemporaryFiles::setUnlinkFunction(&unlinkHangingOnStuck);
            const QString made = path(c.unlinkHangs ? ".made-stuck" : ".made");
            const QString other = path(".other");
            if (OpenTemporaryFiles::make(made, [&] { return createFile(made); }) != Outcome::Made ||
                OpenTemporaryFiles::make(other, [&] { return createFile(other); }) != Outcome::Made)
                std::_Exit(3);

            const QString slow = path(".slow");
            QSemaphore entered;
            QSemaphore release;
            Outcome slowOutcome = Outcome::Failed;
            std::thread slowSave;
            if (c.makeHangs) {
                // This save stays inside its creator until it is released after removeAll has
                // returned.
                slowSave = std::thread([&] {
                    slowOutcome = OpenTemporaryFiles::make(slow, [&] {
                        entered.release();
                        release.acquire();
                        return createFile(slow);
                    });
                });
                // Waits until the slow save is inside its creator, so removeAll runs while that
                // file is still being made.
                entered.acquire();
            }

            const auto start = std::chrono::steady_clock::now();
            const bool settled = OpenTemporaryFiles::removeAll(300ms);
            const auto took = std::chrono::steady_clock::now() - start;
            const QStringList afterRemoval = entries();
            if (c.makeHangs) {
                // Lets the slow creator finish only after the clean-up. The expected Ending
                // outcome and the empty final listing show that the save removes the file it made.
                release.release();
                slowSave.join();
            }
            std::fprintf(stderr, "settled: %d; in time: %d; left: [%s]; slow save: %s; at last: [%s]\n",
                         int(settled), int(took < 2s), qPrintable(afterRemoval.join(' ')),
                         c.makeHangs ? name(slowOutcome) : "none", qPrintable(entries().join(' ')));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), c.summary);
}

// Nothing hanging gives settled 1 and no files left. A blocked save gives settled 0 within the
// bound and no files at last. A hanging removal gives settled 0 and leaves only .made-stuck.
INSTANTIATE_TEST_SUITE_P(
    Hangs, RemovingAllAtTheEnd,
    ::testing::Values(EndCase{"nothing_hangs", false, false,
                              "settled: 1; in time: 1; left: \\[\\]; slow save: none; at last: \\[\\]"},
                      EndCase{"a_file_being_made", true, false,
                              "settled: 0; in time: 1; left: \\[\\]; slow save: ending; at last: \\[\\]"},
                      EndCase{"a_removal", false, true,
                              "settled: 0; in time: 1; left: \\[\\.made-stuck\\]; slow save: none; at last: "
                              "\\[\\.made-stuck\\]"}),
    [](const auto& info) { return std::string(info.param.name); });
