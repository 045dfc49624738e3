// Ctrl+C, a kill or a closed terminal while the headless command writes a print into a folder
// without unnamed temporary files (network shares, FAT): the run stops its job, removes the hidden
// file it was writing, keeps the older print byte for byte, says that the print was not written,
// and ends killed by the signal, as shells and job runners expect.
#include "ProgramRunner.h"

#include "common/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrimond;

namespace {

// How a started run ended: its raw wait status, or nothing when it outlived the bound.
using WaitStatus = std::optional<int>;

class InterlaceInterruption : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(QDir(root).mkpath("views"));
        ASSERT_TRUE(QDir(root).mkpath("out"));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(writeGreyView(root + QString("/views/view%1.png").arg(i), 160, 120, 40 + 50 * i));
        QFile older(print());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        ASSERT_EQ(older.write(olderBytes), olderBytes.size());
    }

    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    QString print() const { return root + "/out/p.png"; }

    // The command as a user types it in the temporary folder, with the output path relative to
    // it: a print of the given size in inches at the given resolution, stretched to it or not.
    static QStringList arguments(const char* width, const char* height, const char* resolution,
                                 bool stretched) {
        QStringList line{"--cmd",    "interlace", "-i",       "views", "-o",       "out/p.png",
                         "-f",       "--op",      "40",       "--hr",  resolution, "--vr",
                         resolution, "--lo",      "vertical", "--iw",  width,      "--ih",
                         height,     "-m",        "outside",  "--ts",  "5"};
        if (stretched)
            line << "-s";
        return line;
    }
    // A print of 48 x 90 inches at 1440 pixels per inch, stretched to it: 69120 x 129600 pixels,
    // seconds to write on any machine, so that a signal sent once the write starts comes amid it.
    static QStringList slowPrint() { return arguments("48", "90", "1440", true); }
    // 600 pixels across, as high as the views: written at once.
    static QStringList quickPrint() { return arguments("2", "1", "300", false); }

    // Starts the program, with standard output and error to files, the termination signals at
    // their default action as a terminal gives them (SIGHUP ignored as under nohup, if asked), and
    // the print written under a hidden name as on a network share.
    void start(const QStringList& arguments, bool hangupIgnored = false) {
        QProcessEnvironment environment = isolatedEnvironment(root + "/run");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TAVRIMOND_NO_UNNAMED_FILES", "1");
        // Everything the child needs is made before the fork: after it only system calls run.
        std::vector<QByteArray> texts{QFile::encodeName(programPath())};
        for (const QString& argument : arguments)
            texts.push_back(argument.toLocal8Bit());
        std::vector<QByteArray> variables;
        for (const QString& variable : environment.toStringList())
            variables.push_back(variable.toLocal8Bit());
        std::vector<char*> argv, envp;
        for (QByteArray& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        for (QByteArray& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const QByteArray folder = QFile::encodeName(root);
        const QByteArray out = QFile::encodeName(root + "/stdout.txt");
        const QByteArray err = QFile::encodeName(root + "/stderr.txt");

        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int outFile = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFile = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::chdir(folder.constData()) != 0 || outFile < 0 || errFile < 0 || ::dup2(outFile, 1) < 0 ||
                ::dup2(errFile, 2) < 0)
                ::_exit(127);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP})
                ::signal(signal, signal == SIGHUP && hangupIgnored ? SIG_IGN : SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    // Waits for the run's end, at most the bound.
    WaitStatus waitForEnd(int milliseconds) {
        int status = 0;
        if (!pollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, milliseconds))
            return std::nullopt;
        pid = -1;
        return status;
    }

    // Whether the run goes on; its end is left for waitForEnd to collect.
    bool running() const {
        siginfo_t info{};
        return pid > 0 && ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // The hidden files that a write of the print makes beside it.
    QStringList hiddenFiles() const {
        const QString prefix = QFileInfo(SaveFile::temporaryPrefix(print())).fileName();
        return QDir(root + "/out").entryList({prefix + "*"}, QDir::Files | QDir::Hidden);
    }

    // Waits until the job writes the print's bytes into its hidden file; false if the run ended
    // or the file never came.
    bool waitForTheWrite() {
        return pollUntil([&] { return !hiddenFiles().isEmpty() || !running(); }, 180000) && running() &&
               !hiddenFiles().isEmpty();
    }

    qint64 hiddenFileSize() const {
        const QStringList files = hiddenFiles();
        return files.isEmpty() ? -1 : QFileInfo(root + "/out/" + files.first()).size();
    }

    QString standardError() const {
        QFile file(root + "/stderr.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QByteArray printBytes() const {
        QFile file(print());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Checks what an interrupted run leaves: killed by the signal, the older print as it was, no
    // hidden file, the reason last on standard error and no word from GraphicsMagick.
    void expectInterruptedBy(const WaitStatus& status, int signal, const char* name) {
        const QString err = standardError();
        ASSERT_TRUE(status.has_value()) << "the run did not end; stderr: " << err.toStdString();
        EXPECT_TRUE(WIFSIGNALED(*status))
            << "exited with " << WEXITSTATUS(*status) << "; " << err.toStdString();
        if (WIFSIGNALED(*status)) {
            EXPECT_EQ(WTERMSIG(*status), signal) << err.toStdString();
        }
        EXPECT_EQ(hiddenFiles().join(", ").toStdString(), "");
        EXPECT_EQ(printBytes(), olderBytes);
        EXPECT_TRUE(err.endsWith(QString("Interrupted (%1): \"out/p.png\" was not written.\n").arg(name)))
            << err.toStdString();
        EXPECT_FALSE(err.contains("Magick:")) << err.toStdString();
        EXPECT_FALSE(err.contains("Print written")) << err.toStdString();
    }

    QTemporaryDir temp;
    QString root;
    pid_t pid = -1;
    const QByteArray olderBytes =
        QByteArray("an older print, which must outlive an interrupted run\n").repeated(100);
};

TEST_F(InterlaceInterruption, EachTerminationSignalStopsTheWriteAndLeavesNoHiddenFile) {
    const struct {
        int signal;
        const char* name;
        int count; // a second one while the job stops ends the run at once
    } cases[] = {
        {SIGINT, "SIGINT", 1},
        {SIGTERM, "SIGTERM", 1},
        {SIGHUP, "SIGHUP", 1},
        {SIGINT, "SIGINT", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.count));
        start(slowPrint());
        ASSERT_TRUE(waitForTheWrite()) << standardError().toStdString();
        for (int k = 0; k < c.count; ++k)
            ::kill(pid, c.signal);
        expectInterruptedBy(waitForEnd(60000), c.signal, c.name);
    }
}

TEST_F(InterlaceInterruption, AHangupIgnoredAtTheStartStaysIgnored) {
    // Under nohup a closed terminal must not end the run: the write goes on until a kill.
    start(slowPrint(), true);
    ASSERT_TRUE(waitForTheWrite()) << standardError().toStdString();
    const qint64 before = hiddenFileSize();
    ::kill(pid, SIGHUP);
    EXPECT_TRUE(pollUntil([&] { return hiddenFileSize() > before || !running(); }, 60000));
    ASSERT_TRUE(running()) << standardError().toStdString();
    ::kill(pid, SIGTERM);
    expectInterruptedBy(waitForEnd(60000), SIGTERM, "SIGTERM");
}

TEST_F(InterlaceInterruption, AnUninterruptedRunSaysThePrintWasWritten) {
    start(quickPrint());
    const WaitStatus status = waitForEnd(180000);
    const QString err = standardError();
    ASSERT_TRUE(status.has_value()) << err.toStdString();
    ASSERT_TRUE(WIFEXITED(*status)) << err.toStdString();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("Print written to \"out/p.png\"\n")) << err.toStdString();
    EXPECT_LT(err.indexOf("Print planned in"), err.indexOf("Print written to")) << err.toStdString();
    EXPECT_FALSE(err.contains("Magick:")) << err.toStdString();
    EXPECT_EQ(hiddenFiles().join(", ").toStdString(), "");
    // Two inches at 300 pixels per inch across, as high as the views along the lenses.
    EXPECT_EQ(QImage(print()).size(), QSize(600, 120));
}

} // namespace
