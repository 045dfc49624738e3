// The built program interlaces under an address-space limit (ulimit -v): held to less memory
// than the views take whole, it works in bands and writes the pixels it writes without a limit,
// or, held to too little, fails with a message that names memory; it is never killed.
#include "ProgramRunner.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>

using namespace tavrimond;

namespace {

struct LimitedRun {
    bool normalExit = false;
    int exitCode = -1;
    QString err;
};

// The interlace command with its address space limited to `kilobytes` (0: no limit).
LimitedRun interlaceWithin(const QString& root, const QString& output, std::uint64_t kilobytes) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    if (kilobytes > 0)
        process.setChildProcessModifier([kilobytes] {
            const rlimit limit{rlim_t(kilobytes) * 1024, rlim_t(kilobytes) * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    // Horizontal lenticules: the views are turned and held whole, or in bands of their columns.
    process.start(programPath(), {"--cmd", "interlace", "-i", root + "/views", "-o", output, "--op", "40", "--hr",
                                  "600", "--vr", "600", "--lo", "horizontal", "--iw", "5", "--ih", "4", "-m",
                                  "outside", "--mw", "0.2", "--mh", "0.2", "--ts", "5", "-s", "-f"});
    LimitedRun run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(InterlaceMemoryLimit, CompletesInBandsWithTheSamePixelsOrFailsNamingMemory) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.path();
    ASSERT_TRUE(QDir(root).mkpath("views"));
    // Eight photographs of 2000 x 3000: 144 MB of turned rows held whole.
    for (int k = 0; k < 8; ++k) {
        QImage view(2000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < view.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
            for (int x = 0; x < view.width(); ++x)
                line[x] = qRgb((x / 7 + k * 40) % 256, (y / 5 + x / 11) % 256, (k * 60 + (x ^ y)) % 256);
        }
        ASSERT_TRUE(view.save(root + QString("/views/view%1.jpg").arg(k), "jpeg", 90));
    }

    const QString free = root + "/free.png";
    const LimitedRun unlimited = interlaceWithin(root, free, 0);
    ASSERT_TRUE(unlimited.normalExit);
    ASSERT_EQ(unlimited.exitCode, 0) << unlimited.err.toStdString();
    const QImage expected = QImage(free).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());

    // From room for the whole views down to less than the program needs beside its libraries.
    int completed = 0;
    for (const std::uint64_t kilobytes : {1500000u, 800000u, 750000u, 650000u}) {
        SCOPED_TRACE(kilobytes);
        const QString output = root + QString("/limited%1.png").arg(kilobytes);
        const LimitedRun run = interlaceWithin(root, output, kilobytes);
        ASSERT_TRUE(run.normalExit) << "killed: " << run.err.right(400).toStdString();
        if (run.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("memory")) << run.err.right(400).toStdString();
            EXPECT_FALSE(QFile::exists(output));
            continue;
        }
        ++completed;
        const QImage actual = QImage(output).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(actual.size(), expected.size());
        for (int y = 0; y < actual.height(); ++y)
            ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), std::size_t(actual.width()) * 4), 0)
                << "row " << y;
    }
    EXPECT_GE(completed, 1);
}

} // namespace
