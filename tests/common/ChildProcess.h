// Runs one disabled test of this very test program in a child process, for behaviour that
// needs a second process (single-instance guard) or ends the process (fatal log messages).
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace tavrimond {

struct ChildResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray output;
};

// Starts "<this program> --gtest_filter=<suite>.DISABLED_Run" with the given environment
// additions. workingDirectory may be empty.
inline QProcess* startChild(const QString& suite, const QProcessEnvironment& extra,
                            const QString& workingDirectory = QString()) {
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    process->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=" + suite + ".DISABLED_Run"});
    return process;
}

inline ChildResult finishChild(QProcess* process, int timeoutMs = 20000) {
    ChildResult result;
    result.started = process->waitForStarted(10000);
    if (result.started && !process->waitForFinished(timeoutMs))
        process->kill(), process->waitForFinished(2000);
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = process->exitCode();
    result.output = process->readAll();
    delete process;
    return result;
}

inline ChildResult runChild(const QString& suite, const QProcessEnvironment& extra,
                            const QString& workingDirectory = QString()) {
    return finishChild(startChild(suite, extra, workingDirectory));
}

} // namespace tavrimond
