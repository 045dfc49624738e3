// Log lines: format, file recreation, flushing, fatal messages and handler removal.
#include "ChildProcess.h"

#include "common/LogManager.h"
#include "common/Logger.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Returns no lines for a file that cannot be opened or is empty. Otherwise it drops one trailing
// newline before splitting, so the final line break adds no empty entry.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

// Matches the "HH:MM:SS " time prefix, 9 characters, which is why the tests compare line.mid(9).
const QRegularExpression timePrefix(R"(^\d\d:\d\d:\d\d )");

// Does nothing; it serves as a handler whose address the restoration test can recognise.
void silentHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

// A line is "time Level: message (file:line, function)". A default context shows as "(:0, )". Text
// such as %1 inside the message must appear unchanged.
TEST(Logger, FormatsEveryLevel) {
    const QMessageLogContext none;
    const QMessageLogContext located("src/Worker.cpp", 42, "void Worker::run()", "default");
    struct Case {
        QtMsgType type;
        const QMessageLogContext* context;
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {QtWarningMsg, &none, "Cannot open", "09:05:07 Warning: Cannot open (:0, )"},
        {QtDebugMsg, &located, "step", "09:05:07 Debug: step (src/Worker.cpp:42, void Worker::run())"},
        {QtCriticalMsg, &none, "bad", "09:05:07 Critical: bad (:0, )"},
        {QtFatalMsg, &none, "end", "09:05:07 Fatal: end (:0, )"},
        {QtInfoMsg, &none, "Log initialized", "09:05:07 Info: Log initialized (:0, )"},
        // Placeholder-like text inside the message is not replaced again.
        {QtWarningMsg, &none, "100%1 done %2", "09:05:07 Warning: 100%1 done %2 (:0, )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logger::formatLine(c.type, *c.context, c.message, "09:05:07"), c.expected) << c.message;
}

// setLogFile must delete an old file before writing. Each writeLog must be readable from the file
// at once, while the logger is still open.
TEST(Logger, RecreatesTheFileAndFlushesEveryLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("line of the previous run\n");
    }
    Logger logger;
    logger.setLogFile(path);
    EXPECT_TRUE(readLines(path).isEmpty()) << "an existing file is removed first";

    logger.writeLog(QtWarningMsg, QMessageLogContext(), "Cannot open");
    // Read while the logger is still alive: the line must already be in the file.
    QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(timePrefix.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[0].mid(9), "Warning: Cannot open (:0, )");

    logger.writeLog(QtDebugMsg, QMessageLogContext(), "ünïcode");
    lines = readLines(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].mid(9), "Debug: ünïcode (:0, )");
}

// 4 threads × 200 messages must give exactly 800 lines, each matching the whole pattern, so no two
// lines may be mixed together.
TEST(Logger, LinesFromManyThreadsNeverInterleave) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    Logger logger;
    logger.setLogFile(path);
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&logger, t] {
            for (int i = 0; i < 200; ++i)
                logger.writeLog(QtDebugMsg, QMessageLogContext(), QString("thread %1 message %2 %3").arg(t).arg(i).arg(QString(40, 'x')));
        });
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 800);
    const QRegularExpression whole(R"(^\d\d:\d\d:\d\d Debug: thread \d message \d+ x{40} \(:0, \)$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

// qInstallMessageHandler returns the handler it replaces. After the Logger is destroyed, the
// current handler must again be silentHandler, and the test then puts back the handler from before
// it started.
TEST(Logger, DestructionRestoresThePreviousHandler) {
    QTemporaryDir dir;
    const QtMessageHandler before = qInstallMessageHandler(&silentHandler);
    {
        Logger logger;
        logger.setLogFile(dir.filePath("log.txt"));
        logger.installHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    const QtMessageHandler after = qInstallMessageHandler(before);
    EXPECT_EQ(after, &silentHandler);
}

// Child side of the tests below; does nothing unless started by them.
TEST(LogManagerChild, DISABLED_Run) {
    // Skips unless the parent set the log path, so a normal run of the disabled test writes
    // nothing.
    const QString path = qEnvironmentVariable("TAVRIMOND_LOG_PATH");
    if (path.isEmpty())
        GTEST_SKIP();
    LogManager::init(path);
    qInfo("Log initialized");
    QThread* worker = QThread::create([] { qWarning("from a worker"); });
    worker->start();
    worker->wait();
    delete worker;
    qDebug() << "value" << 3;
    // qFatal ends the process, so the critical message below is logged only when no fatal run was
    // asked for.
    if (qEnvironmentVariableIsSet("TAVRIMOND_LOG_FATAL"))
        qFatal("fatal %s", "end");
    qCritical("last before normal exit");
}

// The fatal run must end as a crash. Its log must hold the info, worker-thread, debug and fatal
// lines in that order, without the critical line that follows qFatal.
TEST(LogManager, WritesEveryMessageAndEndsOnFatal) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QProcessEnvironment env;
    env.insert("TAVRIMOND_LOG_PATH", path);
    env.insert("TAVRIMOND_LOG_FATAL", "1");
    const ChildResult child = runChild("LogManagerChild", env);
    ASSERT_TRUE(child.started);
    EXPECT_TRUE(child.crashed) << child.output.toStdString();

    QStringList lines = readLines(path);
    for (QString& line : lines) {
        EXPECT_TRUE(timePrefix.match(line).hasMatch()) << line.toStdString();
        line = line.mid(9);
    }
    EXPECT_EQ(lines, (QStringList{"Info: Log initialized (:0, )", "Warning: from a worker (:0, )",
                                  "Debug: value 3 (:0, )", "Fatal: fatal end (:0, )"}))
        << lines.join('\n').toStdString();
}

// Two normal runs write to one path. Only the second run's four lines, ending with the critical
// one, may remain, because each run recreates the file.
TEST(LogManager, SecondRunKeepsOnlyItsOwnLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QProcessEnvironment env;
    env.insert("TAVRIMOND_LOG_PATH", path);
    for (int run = 0; run < 2; ++run) {
        const ChildResult child = runChild("LogManagerChild", env);
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        ASSERT_FALSE(child.crashed);
    }
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.last().endsWith("Critical: last before normal exit (:0, )"));
}

// A log path inside a missing folder must crash the child and print "Could not create log file."
// in its merged output.
TEST(LogManager, UnwritableLogFileEndsTheProcess) {
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert("TAVRIMOND_LOG_PATH", dir.filePath("missing-folder/log.txt"));
    const ChildResult child = runChild("LogManagerChild", env);
    ASSERT_TRUE(child.started);
    EXPECT_TRUE(child.crashed);
    EXPECT_TRUE(child.output.contains("Could not create log file.")) << child.output.toStdString();
}
