// Runs the built tavrimond program with a private data folder and collects its output.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <string>
#include <utility>

namespace tavrimond {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString programPath() {
    return QCoreApplication::applicationDirPath() + "/tavrimond";
}

// An environment of its own under root: home, data, configuration, cache, session runtime
// folder and temporary folder, with no display and no Qt platform chosen. Runs in such
// environments meet neither each other nor a window the user has open.
inline QProcessEnvironment isolatedEnvironment(const QString& root) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(name);
    const QList<std::pair<const char*, const char*>> folders{
        {"HOME", "home"},           {"XDG_DATA_HOME", "data"},     {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}};
    for (const auto& [name, folder] : folders) {
        const QString path = QDir(root).absoluteFilePath(folder);
        QDir().mkpath(path);
        environment.insert(name, path);
    }
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(environment.value("XDG_RUNTIME_DIR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return environment;
}

// Runs the program to its end (bounded) in the environment.
inline ProgramRun runProgramIn(const QProcessEnvironment& environment, const QStringList& arguments,
                               int timeoutMs = 120000, const QString& workingDirectory = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(programPath(), arguments);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Polls the condition until it holds or the bound runs out; true when it held.
inline bool pollUntil(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Whether a started program has ended. Without an event loop QProcess notices the end only in
// one of its waits, so this asks with a wait that does not wait.
inline bool hasEnded(QProcess& process) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

// What a started program that does not get on is doing, for the failure message: its output so
// far and, where gdb is installed, the stacks of its threads.
inline std::string describeRunning(QProcess& process) {
    QString text = "stdout: " + QString::fromLocal8Bit(process.readAllStandardOutput()) +
                   "\nstderr: " + QString::fromLocal8Bit(process.readAllStandardError());
    if (process.state() == QProcess::Running && !QStandardPaths::findExecutable("gdb").isEmpty()) {
        QProcess gdb;
        gdb.start("gdb", {"-batch", "-ex", "thread apply all bt", "-p", QString::number(process.processId())});
        if (gdb.waitForFinished(60000))
            text += "\nstacks:\n" + QString::fromLocal8Bit(gdb.readAllStandardOutput());
    }
    return text.toStdString();
}

// dataHome stands in for the user's data folder, so runs never touch the real one.
inline ProgramRun runProgram(const QStringList& arguments, const QString& dataHome,
                             const QString& workingDirectory = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return runProgramIn(environment, arguments, 60000, workingDirectory);
}

// A uniform grey view of the given size.
inline bool writeGreyView(const QString& path, int width, int height, int grey) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image.save(path);
}

} // namespace tavrimond
