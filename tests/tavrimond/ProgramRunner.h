// Runs the built tavrimond program with a private data folder and collects its output.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavrimond {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString programPath() {
    return QCoreApplication::applicationDirPath() + "/tavrimond";
}

// dataHome stands in for the user's data folder, so runs never touch the real one.
inline ProgramRun runProgram(const QStringList& arguments, const QString& dataHome,
                             const QString& workingDirectory = QString()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(programPath(), arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A uniform grey view of the given size.
inline bool writeGreyView(const QString& path, int width, int height, int grey) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image.save(path);
}

} // namespace tavrimond
