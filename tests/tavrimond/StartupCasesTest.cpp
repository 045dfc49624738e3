// The program's first contact as a user meets it: every start-up case with and without a
// display (status, first line printed, whether a window appeared), one window per display with
// the hand-over of a project on the same display, and the end by a signal.
#include "ProgramRunner.h"
#include "XvfbDisplay.h"

#include "data/DataSerializer.h"
#include "data/FileData.h"
#include "data/ProjectData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace tavrimond;

namespace {

const QString NO_DISPLAY = "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the window needs one; "
                           "\"--cmd interlace\" works without one.";
const QString NO_X_DISPLAY = "No X display found (DISPLAY is not set): the window needs one; "
                             "\"--cmd interlace\" works without one.";

struct StartupCase {
    const char* name;
    QStringList arguments;  // "{views}", "{out}" and "{folder}" stand for the fixture's paths
    bool windowed;          // shows the window where there is a display
    int status;             // of the answer; a window that cannot open ends with 1
    bool onStdout;          // where the answer's first line goes
    QString firstLine;      // its beginning
    QString box;            // title of a box the window shows over itself
    bool writesPrint = false;
};

const std::vector<StartupCase>& startupCases() {
    static const std::vector<StartupCase> cases{
        {"no arguments", {}, true, 1, false, NO_DISPLAY, ""},
        {"help", {"--help"}, false, 0, true, "Usage: ", ""},
        {"version", {"--version"}, false, 0, true, "Tavrimond 3.1.1", ""},
        {"interlace help", {"--cmd", "interlace", "--help"}, false, 0, true, "Usage: ", ""},
        {"interlace, bad option",
         {"--cmd", "interlace", "-i", "{views}", "-o", "{out}", "--optical-pitch", "abc"},
         false,
         1,
         false,
         "Optical pitch is not a number.",
         ""},
        {"interlace, good options",
         {"--cmd", "interlace", "-i",   "{views}", "-o",   "{out}",    "--op", "40",
          "--hr",  "300",       "--vr", "300",     "--lo", "vertical", "--iw", "1",
          "--ih",  "0.5",       "-m",   "outside", "--ts", "5",        "-s"},
         // What the job logs reaches standard error; the command itself writes nothing.
         false,
         0,
         false,
         "Interlacing image with parameters:",
         "",
         true},
        {"unknown command", {"--cmd", "foo"}, false, 2, false, "Unknown command \"foo\" after --cmd.", ""},
        {"project that is a folder", {"{folder}"}, true, 1, false, NO_DISPLAY, "Error"},
        // Qt's own options, which Qt reads with one dash or two.
        {"style, two dashes", {"--style", "fusion"}, true, 1, false, NO_DISPLAY, ""},
        {"style, two dashes and \"=\"", {"--style=fusion"}, true, 1, false, NO_DISPLAY, ""},
        {"platform, two dashes, and a project",
         {"--platform", "xcb", "{folder}"},
         true,
         1,
         false,
         NO_X_DISPLAY,
         "Error"},
        {"platform, two dashes, and help",
         {"--platform", "offscreen", "--help"},
         false,
         0,
         true,
         "Usage: ",
         ""},
        {"platform, two dashes, and version",
         {"--platform", "offscreen", "--version"},
         false,
         0,
         true,
         "Tavrimond 3.1.1",
         ""},
        // Help and version need no display, whatever Qt options stand beside them.
        {"style, two dashes, and version",
         {"--style", "fusion", "--version"},
         false,
         0,
         true,
         "Tavrimond 3.1.1",
         ""},
        {"style, one dash, and version",
         {"-style", "fusion", "--version"},
         false,
         0,
         true,
         "Tavrimond 3.1.1",
         ""},
        {"style with \"=\" and version",
         {"--style=fusion", "--version"},
         false,
         0,
         true,
         "Tavrimond 3.1.1",
         ""},
        {"style, two dashes, and help", {"--style", "fusion", "--help"}, false, 0, true, "Usage: ", ""},
        {"title and geometry, one dash, and help",
         {"-title", "Prints", "-geometry", "800x600", "-h"},
         false,
         0,
         true,
         "Usage: ",
         ""},
        {"style and an option nobody knows",
         {"--style", "fusion", "--no-such-option"},
         false,
         1,
         false,
         "Tavrimond: Unknown option 'no-such-option'.",
         ""},
        // Qt leaves this form on the line.
        {"platform with \"=\"",
         {"--platform=offscreen"},
         false,
         1,
         false,
         "Tavrimond: Unknown option 'platform'.",
         ""},
    };
    return cases;
}

QString firstLine(const QString& text) {
    return text.section('\n', 0, 0);
}

QStringList leftoverFolders(const QProcessEnvironment& environment) {
    return QDir(environment.value("TMPDIR")).entryList({"tavrimond-tmp-*"}, QDir::Dirs | QDir::Hidden);
}

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath("views"));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writeGreyView(temp.filePath(QString("views/v%1.png").arg(i)), 24, 12, 60 * i));
        ASSERT_TRUE(QDir(temp.path()).mkpath("folder.tavrimond"));
    }

    // A run folder of its own: its own home, runtime folder and output.
    QProcessEnvironment freshEnvironment() {
        return isolatedEnvironment(temp.filePath(QString("run-%1").arg(++runs)));
    }

    QStringList argumentsFor(const StartupCase& c, const QProcessEnvironment& environment) const {
        QStringList arguments;
        for (QString argument : c.arguments) {
            argument.replace("{views}", temp.filePath("views"));
            argument.replace("{out}", environment.value("HOME") + "/print.png");
            argument.replace("{folder}", temp.filePath("folder.tavrimond"));
            arguments << argument;
        }
        return arguments;
    }

    void expectAnswer(const StartupCase& c, const ProgramRun& run, const QProcessEnvironment& environment) {
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        const QString& stream = c.onStdout ? run.out : run.err;
        EXPECT_TRUE(firstLine(stream).startsWith(c.firstLine)) << stream.toStdString();
        EXPECT_EQ(QFileInfo(environment.value("HOME") + "/print.png").isFile(), c.writesPrint);
        // No window means no temporary folder either.
        EXPECT_TRUE(leftoverFolders(environment).isEmpty());
    }

    QTemporaryDir temp;
    int runs = 0;
};

class StartupWithoutDisplayTest : public StartupFixture {};

TEST_F(StartupWithoutDisplayTest, EachCaseAnswersOnTheConsoleAndNothingAborts) {
    for (const StartupCase& c : startupCases()) {
        SCOPED_TRACE(c.name);
        const QProcessEnvironment environment = freshEnvironment();
        const ProgramRun run = runProgramIn(environment, argumentsFor(c, environment));
        expectAnswer(c, run, environment);
        if (c.windowed) {
            // One line, nothing else.
            EXPECT_EQ(run.err, c.firstLine + "\n");
            EXPECT_EQ(run.out, QString());
        }
    }
    // A display that is named but not there is told the same way, named in the environment or
    // with Qt's option on the line.
    const QList<std::pair<QString, QStringList>> namings{{":987", {}}, {"", {"--display", ":987"}}};
    for (const auto& [variable, arguments] : namings) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcessEnvironment environment = freshEnvironment();
        if (!variable.isEmpty())
            environment.insert("DISPLAY", variable);
        const ProgramRun run = runProgramIn(environment, arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "Cannot open the display (DISPLAY=:987, WAYLAND_DISPLAY not set): the window needs one; "
                  "\"--cmd interlace\" works without one.\n");
    }
}

class StartupOnDisplayTest : public StartupFixture {
protected:
    void SetUp() override {
        if (!XvfbDisplay::toolsPresent())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        StartupFixture::SetUp();
    }

    // Starts the program on the display and waits for its window (and the box, when named).
    static void startWindow(QProcess& process, const XvfbDisplay& display, QProcessEnvironment environment,
                            const QStringList& arguments, const QString& box = QString()) {
        environment.insert("DISPLAY", display.name());
        process.setProcessEnvironment(environment);
        process.start(programPath(), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        const qint64 pid = process.processId();
        ASSERT_TRUE(pollUntil([&] { return !display.windowsOf(pid).isEmpty() || hasEnded(process); },
                              180000))
            << describeRunning(process);
        ASSERT_EQ(process.state(), QProcess::Running) << describeRunning(process);
        if (!box.isEmpty()) {
            ASSERT_TRUE(pollUntil([&] { return !display.windowsNamed("^" + box + "$").isEmpty(); }, 120000))
                << describeRunning(process);
        }
    }

    // Ends the window with SIGTERM, as a logout does: status 0, nothing printed, its folder gone
    // (the folders of other windows that share the environment stay).
    static void terminate(QProcess& process, const QProcessEnvironment& environment, qsizetype othersRunning = 0) {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(120000)) << describeRunning(process);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()), QString());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(err, QString());
        EXPECT_EQ(leftoverFolders(environment).size(), othersRunning);
    }
};

TEST_F(StartupOnDisplayTest, EachCaseOnAnXServer) {
    XvfbDisplay display;
    ASSERT_TRUE(display.start());
    for (const StartupCase& c : startupCases()) {
        SCOPED_TRACE(c.name);
        const QProcessEnvironment environment = freshEnvironment();
        if (c.windowed) {
            QProcess process;
            startWindow(process, display, environment, argumentsFor(c, environment), c.box);
            terminate(process, environment);
            continue;
        }
        QProcessEnvironment withDisplay = environment;
        withDisplay.insert("DISPLAY", display.name());
        QProcess process;
        process.setProcessEnvironment(withDisplay);
        process.start(programPath(), argumentsFor(c, environment));
        ASSERT_TRUE(process.waitForStarted(30000));
        const qint64 pid = process.processId();
        bool windowSeen = false;
        ASSERT_TRUE(pollUntil(
            [&] {
                windowSeen = windowSeen || !display.windowsOf(pid).isEmpty();
                return hasEnded(process);
            },
            180000))
            << describeRunning(process);
        EXPECT_FALSE(windowSeen);
        ProgramRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        expectAnswer(c, run, environment);
    }
}

TEST_F(StartupOnDisplayTest, OneWindowPerDisplayAndASecondStartOnTheSameOneHandsItsProjectOver) {
    XvfbDisplay first;
    XvfbDisplay second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    // The same user, home and session: only the display differs.
    const QProcessEnvironment environment = freshEnvironment();

    QProcess one;
    startWindow(one, first, environment, {});
    QProcess two;
    startWindow(two, second, environment, {});
    EXPECT_FALSE(first.windowsOf(one.processId()).isEmpty());
    EXPECT_FALSE(second.windowsOf(two.processId()).isEmpty());
    // The second start did not take the first one's temporary folder for a leftover.
    EXPECT_EQ(leftoverFolders(environment).size(), 2);

    const QString project = temp.filePath("handed.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*DataSerializer::createDefaultProject(), project).has_value());
    QProcessEnvironment onFirst = environment;
    onFirst.insert("DISPLAY", first.name());
    const ProgramRun handOver = runProgramIn(onFirst, {project});
    EXPECT_EQ(handOver.exitCode, 0) << handOver.err.toStdString();
    EXPECT_EQ(handOver.out, "Tavrimond is already running on this display: handed \"" + project +
                                "\" over to its window.\n");
    EXPECT_EQ(handOver.err, QString());
    // The window on that display opens it, which puts it first among the recent projects.
    const QString settings = environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond/settings.ini";
    EXPECT_TRUE(pollUntil(
        [&] { return QSettings(settings, QSettings::IniFormat).value("recentFiles").toStringList().value(0) == project; },
        120000));

    QProcessEnvironment onSecond = environment;
    onSecond.insert("DISPLAY", second.name());
    const ProgramRun bare = runProgramIn(onSecond, {});
    EXPECT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    EXPECT_EQ(bare.out, "Tavrimond is already running on this display.\n");

    EXPECT_FALSE(hasEnded(one));
    EXPECT_FALSE(hasEnded(two));
    terminate(one, environment, 1);
    terminate(two, environment);
}

// Qt's display option, with one dash or two, opens the window on that display whatever DISPLAY
// says, and a second start naming it hands over to that window.
TEST_F(StartupOnDisplayTest, QtsDisplayOptionChoosesTheDisplay) {
    XvfbDisplay display;
    ASSERT_TRUE(display.start());
    for (const QString option : {"-display", "--display"}) {
        SCOPED_TRACE(option.toStdString());
        const QProcessEnvironment environment = freshEnvironment();
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(programPath(), {option, display.name()});
        ASSERT_TRUE(window.waitForStarted(30000));
        ASSERT_TRUE(pollUntil(
            [&] { return !display.windowsOf(window.processId()).isEmpty() || hasEnded(window); }, 180000))
            << describeRunning(window);
        ASSERT_EQ(window.state(), QProcess::Running) << describeRunning(window);
        const ProgramRun second = runProgramIn(environment, {option, display.name()});
        EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
        EXPECT_EQ(second.out, "Tavrimond is already running on this display.\n");
        terminate(window, environment);
    }
}

// A hand-over that arrives while the window waits for the answer to a box is held back until the
// box is answered, then goes on as it would have (here: the box for a project that is gone); a
// later hand-over replaces a waiting one. The second start does not wait for any of this.
TEST_F(StartupOnDisplayTest, AHandOverWaitsForTheOpenBoxAndTheLatestOneGoesOnAfterIt) {
    XvfbDisplay display;
    ASSERT_TRUE(display.start());
    const QProcessEnvironment environment = freshEnvironment();
    QProcess window;
    startWindow(window, display, environment, {});
    QProcessEnvironment onDisplay = environment;
    onDisplay.insert("DISPLAY", display.name());
    const QString home = environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond";
    const auto logText = [&] {
        QFile file(home + "/log.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const auto recentFiles = [&] {
        return QSettings(home + "/settings.ini", QSettings::IniFormat).value("recentFiles").toStringList();
    };
    const auto handOver = [&](const QString& project) {
        const ProgramRun run = runProgramIn(onDisplay, {project});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "Tavrimond is already running on this display: handed \"" + project +
                               "\" over to its window.\n");
    };
    const auto errorBoxes = [&] { return display.windowsNamed("^Error$"); };

    // The box for a project that is gone is the one the next hand-overs meet.
    handOver(temp.filePath("gone.tavrimond"));
    ASSERT_TRUE(pollUntil([&] { return errorBoxes().size() == 1; }, 120000)) << describeRunning(window);
    const QString firstBox = errorBoxes().value(0);

    const QString alsoGone = temp.filePath("also-gone.tavrimond");
    handOver(alsoGone);
    ASSERT_TRUE(pollUntil(
        [&] { return logText().contains("waits until the open dialogs are closed: " + alsoGone); }, 120000))
        << logText().toStdString();
    EXPECT_EQ(errorBoxes(), QStringList({firstBox}));
    // Answered, the box makes way for the waiting hand-over's own.
    ASSERT_TRUE(display.pressKey(firstBox, "Return"));
    ASSERT_TRUE(pollUntil(
        [&] {
            const QStringList boxes = errorBoxes();
            return boxes.size() == 1 && boxes.first() != firstBox;
        },
        120000));
    const QString secondBox = errorBoxes().value(0);

    // Two projects of eight views under that box: neither opens while it is there, and only the
    // later one afterwards.
    QStringList projects;
    for (const QString name : {"earlier", "later"}) {
        const std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
        for (int i = 0; i < 8; ++i) {
            const QString view = temp.filePath(QString("%1-%2.png").arg(name).arg(i));
            ASSERT_TRUE(writeGreyView(view, 24, 12, 30 * i));
            auto file = std::make_shared<FileData>();
            file->setFilePath(view);
            file->setFileName(QFileInfo(view).fileName());
            project->print()->image()->files()->append(file);
        }
        projects << temp.filePath(name + ".tavrimond");
        ASSERT_TRUE(DataSerializer::writeProject(*project, projects.last()).has_value());
    }
    handOver(projects[0]);
    handOver(projects[1]);
    ASSERT_TRUE(
        pollUntil([&] { return logText().contains("replaces the waiting one: " + projects[1]); }, 120000))
        << logText().toStdString();
    EXPECT_EQ(errorBoxes(), QStringList({secondBox}));
    EXPECT_TRUE(recentFiles().isEmpty());
    ASSERT_TRUE(display.pressKey(secondBox, "Return"));
    ASSERT_TRUE(pollUntil([&] { return !recentFiles().isEmpty(); }, 120000));
    EXPECT_EQ(recentFiles(), QStringList({projects[1]}));
    EXPECT_TRUE(errorBoxes().isEmpty());

    EXPECT_FALSE(hasEnded(window));
    terminate(window, environment);
}

// The end of a session, a kill or Ctrl+C: the window ends through its event loop, as a normal
// close would, without a question and with nothing on the console but what the log shows.
class StartupTest : public StartupFixture {};

TEST_F(StartupTest, ASignalEndsTheWindowLikeANormalClose) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcessEnvironment environment = freshEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString log = environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond/log.txt";
        const auto logText = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QProcess process;
        process.setProcessEnvironment(environment);
        // A folder for a project: an error box waits for an answer when the signal comes.
        process.start(programPath(), {temp.filePath("folder.tavrimond")});
        ASSERT_TRUE(process.waitForStarted(30000));
        ASSERT_TRUE(pollUntil(
            [&] { return logText().contains("Root tmp directory") || hasEnded(process); }, 180000));
        ASSERT_EQ(process.state(), QProcess::Running) << describeRunning(process);
        ASSERT_TRUE(logText().contains("Root tmp directory")) << logText().toStdString() << describeRunning(process);
        ASSERT_EQ(leftoverFolders(environment).size(), 1);

        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(120000)) << describeRunning(process);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()), QString());
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), QString());
        EXPECT_TRUE(leftoverFolders(environment).isEmpty());
        const QSettings settings(environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond/settings.ini",
                                 QSettings::IniFormat);
        EXPECT_TRUE(settings.value("deleteDir").isNull());
        const QString name = signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
        EXPECT_TRUE(logText().contains("Closing on " + name)) << logText().toStdString();
    }
}

// Qt's platform option, with one dash or two, in front of a project: the window opens on that
// platform, needs no display and opens the project.
TEST_F(StartupTest, QtsPlatformOptionInFrontOfAProjectOpensIt) {
    const QString project = temp.filePath("given.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*DataSerializer::createDefaultProject(), project).has_value());
    for (const QString option : {"-platform", "--platform"}) {
        SCOPED_TRACE(option.toStdString());
        const QProcessEnvironment environment = freshEnvironment();
        const QString settings = environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond/settings.ini";
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(programPath(), {option, "offscreen", project});
        ASSERT_TRUE(process.waitForStarted(30000));
        const auto opened = [&] {
            return QSettings(settings, QSettings::IniFormat).value("recentFiles").toStringList().value(0) ==
                   project;
        };
        ASSERT_TRUE(pollUntil([&] { return opened() || hasEnded(process); }, 180000));
        ASSERT_EQ(process.state(), QProcess::Running) << describeRunning(process);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(120000)) << describeRunning(process);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), QString());
    }
}

} // namespace
