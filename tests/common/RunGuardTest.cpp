// Single-instance guard: roles, message hand-off within one process and between two, complete
// messages only, stale state of a crashed primary, and a missing primary.
#include "ChildProcess.h"

#include "common/RunGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tavrimond;

namespace {

// Lets the primary handle what its sockets already hold (connections, bytes, disconnections):
// rounds of event processing, no timer.
void settle() {
    // Ten rounds let the primary take a chain of steps on its sockets, one event leading to the
    // next, without waiting on any timer.
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A key of its own per test, so that runs and tests never meet.
QString uniqueKey(const char* name) {
    // The process id keeps concurrent runs apart, and the counter keeps tests within one run
    // apart.
    static int counter = 0;
    return QStringLiteral("tavrimond-test-%1-%2-%3").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Collects only critical messages while captureCritical is installed; other messages are dropped.
QStringList criticalLines;
void captureCritical(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg)
        criticalLines << message;
}

} // namespace

// The message holds a space and a non-ASCII character, so the primary must pass the UTF-8 bytes on
// unchanged. settle after the first signal gives a second emission the chance to show before the
// count is checked.
TEST(RunGuard, SecondGuardWithTheSameKeyIsSecondaryAndReachesTheFirst) {
    const QString key = uniqueKey("pair");
    RunGuard primary(key);
    ASSERT_TRUE(primary.isPrimary());
    EXPECT_FALSE(primary.isSecondary());
    QSignalSpy spy(&primary, &RunGuard::messageReceived);

    RunGuard secondary(key);
    ASSERT_TRUE(secondary.isSecondary());
    const QByteArray message = QString("/home/user/projekt ä.tavrimond").toUtf8();
    EXPECT_TRUE(secondary.sendMessage(message));
    ASSERT_TRUE(spy.wait(10000));
    settle();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), message);
}

// XDG_RUNTIME_DIR is pointed at an empty temporary folder. Afterwards it is put back, or unset if
// it had no value, so that later tests see the environment they started with.
TEST(RunGuard, NamesIncludeTheUserIdAndLieInTheSessionsRuntimeFolder) {
    QTemporaryDir runtime;
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    {
        RunGuard guard(uniqueKey("names"));
        EXPECT_TRUE(guard.serverName().endsWith(QStringLiteral("-%1").arg(::getuid())));
        EXPECT_EQ(QFileInfo(guard.serverName()).absolutePath(), QDir(runtime.path()).absolutePath());
        EXPECT_EQ(guard.lockFileName(), guard.serverName() + ".lock");
        // The lock file exists on disk while the guard is alive.
        EXPECT_TRUE(QFileInfo(guard.lockFileName()).isFile());
    }
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

// The screen number in DISPLAY is dropped (":1.0" and ":1" share a scope). On xcb, WAYLAND_DISPLAY
// is ignored, and without DISPLAY the scope is the runtime folder. Wayland without WAYLAND_DISPLAY
// counts as wayland-0. Offscreen without a runtime folder gives an empty scope.
TEST(RunGuard, TheSessionScopeIsTheDisplayTheWindowAppearsOn) {
    struct Case {
        QString platform;
        QStringList variables;  // NAME=value
        QString scope;
    };
    const Case cases[] = {
        {"xcb", {"DISPLAY=:1", "XDG_RUNTIME_DIR=/run/user/7"}, "x11::1"},
        {"xcb", {"DISPLAY=:1.0"}, "x11::1"},
        {"xcb", {"DISPLAY=localhost:10.2"}, "x11:localhost:10"},
        {"xcb", {"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1"}, "x11::1"},
        {"xcb", {"XDG_RUNTIME_DIR=/run/user/7"}, "session:/run/user/7"},
        {"wayland", {"WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0", "XDG_RUNTIME_DIR=/run/user/7"},
         "wayland:wayland-1 in /run/user/7"},
        {"wayland-egl", {"XDG_RUNTIME_DIR=/run/user/7"}, "wayland:wayland-0 in /run/user/7"},
        // The window is not on any display: the session's runtime folder is all there is.
        {"offscreen", {"DISPLAY=:1", "XDG_RUNTIME_DIR=/run/user/7"}, "session:/run/user/7"},
        {"offscreen", {"DISPLAY=:1"}, ""},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        // section('=', 1) runs from the first '=' to the end, so a value that holds '=' stays
        // whole.
        for (const QString& variable : c.variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        // The platform and variables are printed on failure, so the failing row can be told apart.
        EXPECT_EQ(RunGuard::sessionScope(c.platform, environment), c.scope)
            << c.platform.toStdString() << " " << c.variables.join(' ').toStdString();
    }
}

// The scope is passed explicitly here, so the result does not depend on the display the tests run
// under.
TEST(RunGuard, GuardsOfOtherScopesAreIndependentAndTheSameScopeMeets) {
    const QString key = uniqueKey("scopes");
    RunGuard first(key, "x11::1");
    ASSERT_TRUE(first.isPrimary());
    RunGuard otherDisplay(key, "x11::2");
    EXPECT_TRUE(otherDisplay.isPrimary());
    EXPECT_NE(otherDisplay.serverName(), first.serverName());
    RunGuard sameDisplay(key, "x11::1");
    EXPECT_TRUE(sameDisplay.isSecondary());
    EXPECT_EQ(sameDisplay.serverName(), first.serverName());
    // A scope with characters no socket name may hold still gives a usable name.
    RunGuard odd(key, "x11:/tmp/.X11-unix/X3");
    EXPECT_TRUE(odd.isPrimary());
    // The slashes in the scope make no subfolder: the socket still lies in the same folder as the
    // others.
    EXPECT_EQ(QFileInfo(odd.serverName()).absolutePath(), QFileInfo(first.serverName()).absolutePath());
}

// Once first is destroyed, its key is free again, so a later guard with that key becomes primary.
TEST(RunGuard, OtherKeysAndLaterStartsArePrimary) {
    const QString key = uniqueKey("later");
    {
        RunGuard first(key);
        ASSERT_TRUE(first.isPrimary());
        RunGuard other(uniqueKey("other"));
        EXPECT_TRUE(other.isPrimary());
    }
    RunGuard again(key);
    EXPECT_TRUE(again.isPrimary());
}

// A message ends only when the sender disconnects. Bytes from separate writes are joined in order
// into one signal.
TEST(RunGuard, MessageArrivingInPiecesIsEmittedOnceWhole) {
    RunGuard primary(uniqueKey("pieces"));
    ASSERT_TRUE(primary.isPrimary());
    QSignalSpy spy(&primary, &RunGuard::messageReceived);
    QLocalSocket socket;
    socket.connectToServer(primary.serverName());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("/first/half");
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    settle();  // the primary takes the connection and reads the first half
    EXPECT_EQ(spy.count(), 0) << "nothing is emitted before the sender is done";
    socket.write("/second half.tavrimond");
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    // This disconnect is what completes the message.
    socket.disconnectFromServer();
    ASSERT_TRUE(spy.wait(10000));
    settle();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), QByteArray("/first/half/second half.tavrimond"));
}

TEST(RunGuard, OversizedAndEmptyMessagesAreDropped) {
    RunGuard primary(uniqueKey("oversized"));
    ASSERT_TRUE(primary.isPrimary());
    QSignalSpy spy(&primary, &RunGuard::messageReceived);
    // One payload ten bytes over the limit and one that is never written. Each is settled before
    // the next connection, so neither can mix with the message that follows.
    for (const QByteArray& payload : {QByteArray(RunGuard::MAX_MESSAGE_SIZE + 10, 'a'), QByteArray()}) {
        QLocalSocket socket;
        socket.connectToServer(primary.serverName());
        ASSERT_TRUE(socket.waitForConnected(5000));
        if (!payload.isEmpty()) {
            socket.write(payload);
            socket.waitForBytesWritten(5000);
        }
        socket.disconnectFromServer();
        settle();
    }
    // A proper message after them arrives alone: the refused ones were handled before it.
    QLocalSocket socket;
    socket.connectToServer(primary.serverName());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("/after.tavrimond");
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.disconnectFromServer();
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), QByteArray("/after.tavrimond"));
}

// The primary is destroyed after the secondary has taken its role, so the secondary tries to reach
// a server that no longer listens.
TEST(RunGuard, SendingWithoutAListeningPrimaryLogsAndReturns) {
    const QString key = uniqueKey("gone");
    auto primary = std::make_unique<RunGuard>(key);
    RunGuard secondary(key);
    ASSERT_TRUE(secondary.isSecondary());
    primary.reset();

    criticalLines.clear();
    // The previous handler is restored right after the call, so only messages from sendMessage are
    // captured.
    const QtMessageHandler previous = qInstallMessageHandler(&captureCritical);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(secondary.sendMessage("/lost.tavrimond"));
    qInstallMessageHandler(previous);
    // sendMessage must give up within 30 seconds rather than block.
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_EQ(criticalLines.size(), 2) << criticalLines.join('\n').toStdString();
    EXPECT_EQ(criticalLines[0], "Secondary application cannot connect to IPC server.");
    EXPECT_TRUE(criticalLines[1].startsWith("Socker error: ")) << criticalLines[1].toStdString();
}

// Child side of the two-process tests; does nothing unless started by them.
TEST(RunGuardChild, DISABLED_Run) {
    // Without both variables, as in a normal run, the test skips.
    const QString mode = qEnvironmentVariable("TAVRIMOND_GUARD_MODE");
    const QString key = qEnvironmentVariable("TAVRIMOND_GUARD_KEY");
    if (mode.isEmpty() || key.isEmpty())
        GTEST_SKIP();
    if (mode == "secondary") {
        RunGuard guard(key);
        ASSERT_TRUE(guard.isSecondary());
        // A relative path is sent. The parent expects it resolved against the child's working
        // folder.
        guard.sendPath(qEnvironmentVariable("TAVRIMOND_GUARD_PATH"));
    } else if (mode == "crash") {
        // Becomes primary, then ends without any clean-up, like a crashed program.
        auto* guard = new RunGuard(key);
        // stdout is flushed by hand because _exit skips stdio flushing and destructors. The guard
        // is leaked, so its files stay behind as a crash would leave them.
        std::printf("child primary: %d\n", guard->isPrimary() ? 1 : 0);
        std::fflush(stdout);
        ::_exit(0);
    }
}

TEST(RunGuard, SecondaryProcessSendsItsAbsolutePath) {
    const QString key = uniqueKey("process");
    RunGuard primary(key);
    ASSERT_TRUE(primary.isPrimary());
    QSignalSpy spy(&primary, &RunGuard::messageReceived);
    QTemporaryDir workDir;
    QProcessEnvironment env;
    env.insert("TAVRIMOND_GUARD_MODE", "secondary");
    env.insert("TAVRIMOND_GUARD_KEY", key);
    env.insert("TAVRIMOND_GUARD_PATH", "my project.tavrimond");
    // The child runs in workDir, which is where the relative path must resolve.
    QProcess* child = startChild("RunGuardChild", env, workDir.path());
    // The primary must keep serving its event loop while the child sends.
    QElapsedTimer timer;
    timer.start();
    // Short waits keep the primary's event loop turning until a message arrives or 20 seconds
    // pass.
    while (spy.isEmpty() && timer.elapsed() < 20000)
        spy.wait(100);
    const ChildResult result = finishChild(child);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    ASSERT_EQ(spy.count(), 1) << result.output.toStdString();
    EXPECT_EQ(QString::fromUtf8(spy.at(0).at(0).toByteArray()),
              QDir(workDir.path()).absoluteFilePath("my project.tavrimond"));
}

TEST(RunGuard, CrashedPrimaryLeavesNothingThatBlocksTheNextStart) {
    const QString key = uniqueKey("crash");
    QProcessEnvironment env;
    env.insert("TAVRIMOND_GUARD_MODE", "crash");
    env.insert("TAVRIMOND_GUARD_KEY", key);
    const ChildResult result = runChild("RunGuardChild", env);
    // The child must really have been primary, or the state left behind would prove nothing.
    ASSERT_TRUE(result.output.contains("child primary: 1")) << result.output.toStdString();

    // Starting again with the key the crashed child held must not be blocked by the lock or the
    // socket it left.
    RunGuard next(key);
    EXPECT_TRUE(next.isPrimary());
    // And it serves messages under the name the crashed one left behind.
    QSignalSpy spy(&next, &RunGuard::messageReceived);
    RunGuard secondary(key);
    ASSERT_TRUE(secondary.isSecondary());
    secondary.sendMessage("/after/crash");
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), QByteArray("/after/crash"));
}
