// The windowed program as a process: its command-line answers, the settings and log it writes,
// the temporary folder of the running instance and the hand-over of a project by a second start.
#include "ProgramRunner.h"

#include "data/DataSerializer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace tavrimond;

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class WindowedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        dataHome = temp.filePath("data");
        tmpRoot = temp.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(tmpRoot));
    }

    QString home() const { return dataHome + "/Brindlecote/Tavrimond"; }
    QString settingsFile() const { return home() + "/settings.ini"; }
    QString logFile() const { return home() + "/log.txt"; }
    QVariant setting(const QString& key) const { return QSettings(settingsFile(), QSettings::IniFormat).value(key); }

    // Its own home, data, runtime and temporary folders: the guard of a start here meets no
    // other test's window and no window of the user's.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = isolatedEnvironment(temp.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Starts the window and waits until it has set up its temporary folder.
    void startPrimary(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment());
        process.start(programPath(), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        ASSERT_TRUE(pollUntil([&] { return readText(logFile()).contains("Root tmp directory"); }, 120000))
            << readText(logFile()).toStdString();
    }

    ProgramRun runSecondary(const QStringList& arguments) { return runProgramIn(environment(), arguments); }

    static void stop(QProcess& process) {
        process.kill();
        process.waitForFinished(30000);
    }

    QTemporaryDir temp;
    QString dataHome;
    QString tmpRoot;
};

TEST_F(WindowedStartTest, CommandLineAnswersAndExitsBeforeTheLogIsTouched) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString output;
    };
    const std::vector<Case> cases{
        {{"--version"}, 0, "Tavrimond 3.1.1"},
        {{"--help"}, 0, "Project file to open."},
        {{"--no-such-option"}, 1, "Unknown option 'no-such-option'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runProgram(c.arguments, dataHome);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE((run.out + run.err).contains(c.output)) << (run.out + run.err).toStdString();
        // The home folder and the defaults exist by then; the log does not.
        EXPECT_EQ(setting("theme").toString(), "Light");
        EXPECT_EQ(setting("onlineSamples").toInt(), 40);
        EXPECT_EQ(setting("length-unit").toString(), "inch");
        EXPECT_FALSE(QFile::exists(logFile()));
    }
}

TEST_F(WindowedStartTest, OneInstanceRunsAndASecondStartHandsItsProjectOver) {
    QProcess primary;
    startPrimary(primary);
    const QString tmpFolder = setting("deleteDir").toString();
    EXPECT_TRUE(QFileInfo(tmpFolder).isDir()) << tmpFolder.toStdString();
    EXPECT_TRUE(QFileInfo(tmpFolder).fileName().startsWith("tavrimond-tmp-"));
    EXPECT_EQ(QFileInfo(tmpFolder).absolutePath(), QDir(tmpRoot).absolutePath());
    const QString firstLog = readText(logFile());
    EXPECT_TRUE(firstLog.contains("Log initialized"));

    // A second start without a project ends at once, says why and leaves the running log alone.
    const ProgramRun bare = runSecondary({});
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_EQ(bare.out, "Tavrimond is already running on this display.\n");
    EXPECT_EQ(bare.err, QString());

    const QString project = temp.filePath("handed.tavrimond");
    const std::shared_ptr<ProjectData> data = DataSerializer::createDefaultProject();
    ASSERT_TRUE(DataSerializer::writeProject(*data, project).has_value());
    // Given relative to its own working folder, the path still reaches the running window.
    QProcess secondary;
    secondary.setProcessEnvironment(environment());
    secondary.setWorkingDirectory(temp.path());
    secondary.start(programPath(), {"handed.tavrimond"});
    ASSERT_TRUE(secondary.waitForFinished(60000));
    EXPECT_EQ(secondary.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(secondary.readAllStandardOutput()),
              "Tavrimond is already running on this display: handed \"" + project + "\" over to its window.\n");

    EXPECT_TRUE(pollUntil([&] { return setting("recentFiles").toStringList().value(0) == project; }, 120000))
        << setting("recentFiles").toStringList().join(", ").toStdString();
    EXPECT_TRUE(readText(logFile()).startsWith(firstLog.left(firstLog.indexOf('\n'))));
    EXPECT_TRUE(QFileInfo(tmpFolder).isDir());

    // A folder left by an instance that did not end normally goes at the next start.
    stop(primary);
    ASSERT_TRUE(QFileInfo(tmpFolder).isDir());
    // The old log holds the line startPrimary waits for: wait for the new folder instead.
    QProcess next;
    next.setProcessEnvironment(environment());
    next.start(programPath(), {});
    ASSERT_TRUE(next.waitForStarted(30000));
    ASSERT_TRUE(pollUntil([&] {
        const QString folder = setting("deleteDir").toString();
        return !folder.isEmpty() && folder != tmpFolder;
    }, 120000));
    EXPECT_FALSE(QFileInfo::exists(tmpFolder));
    EXPECT_TRUE(QFileInfo(setting("deleteDir").toString()).isDir());
    stop(next);
}

} // namespace
