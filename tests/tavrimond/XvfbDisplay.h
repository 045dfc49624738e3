// A private X server for one test (Xvfb picks a free display number itself), the visible
// windows of a process on it and keys typed into a window, through xdotool.
#pragma once

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tavrimond {

class XvfbDisplay {
public:
    // Whether this machine has what the display tests need.
    static bool toolsPresent() {
        return !QStandardPaths::findExecutable("Xvfb").isEmpty() &&
               !QStandardPaths::findExecutable("xdotool").isEmpty();
    }

    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay() {
        server.terminate();
        if (!server.waitForFinished(30000))
            server.kill(), server.waitForFinished(10000);
    }

    // Starts the server and waits until it accepts clients (it then writes its display number).
    bool start() {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(30000))
            return false;
        QDeadlineTimer deadline(60000);
        while (!server.canReadLine()) {
            if (deadline.hasExpired() || server.state() != QProcess::Running)
                return false;
            server.waitForReadyRead(1000);
        }
        const QString number = QString::fromLatin1(server.readLine()).trimmed();
        if (number.isEmpty())
            return false;
        displayName = ":" + number;
        return true;
    }

    QString name() const { return displayName; }

    // Visible top-level windows of the process on this display.
    QStringList windowsOf(qint64 pid) const { return search({"--pid", QString::number(pid)}); }
    // Visible windows whose title matches the pattern.
    QStringList windowsNamed(const QString& pattern) const { return search({"--name", pattern}); }

    // Gives the window the keyboard focus, as a click would, and types the key (xdotool's name,
    // "Return", "Escape", ...) into it. True when xdotool did both.
    bool pressKey(const QString& window, const QString& key) const {
        return xdotool({"windowfocus", "--sync", window, "key", key}).succeeded;
    }

private:
    struct XdotoolRun {
        bool succeeded = false;
        QString output;
    };

    QStringList search(const QStringList& criteria) const {
        // A search that finds nothing fails; its empty output says the same.
        return xdotool(QStringList{"search", "--onlyvisible"} + criteria)
            .output.split('\n', Qt::SkipEmptyParts);
    }

    XdotoolRun xdotool(const QStringList& arguments) const {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", displayName);
        xdotool.setProcessEnvironment(environment);
        xdotool.start("xdotool", arguments);
        if (!xdotool.waitForFinished(30000)) {
            xdotool.kill();
            xdotool.waitForFinished();
            return {};
        }
        return {xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0,
                QString::fromLatin1(xdotool.readAllStandardOutput())};
    }

    QProcess server;
    QString displayName;
};

} // namespace tavrimond
