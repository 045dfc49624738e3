// The built program meets faults made on purpose in its writer (TAVRIMOND_WRITER_FAULT): every one
// ends the job with status 2 and its reason, leaves no file, and never ends the program otherwise.
#include "ProgramRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

class InterlaceWriterFault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(QDir(root).mkpath("views"));
        ASSERT_TRUE(QDir(root).mkpath("prints"));
        // Three hundred rows across 600 pixels: many strips on any number of cores.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(writeGreyView(root + QString("/views/view%1.png").arg(i), 60, 300, 30 + 30 * i));
    }

    ProgramRun interlaceWithFault(const QString& fault) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", root + "/data");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TAVRIMOND_WRITER_FAULT", fault);
        return runProgramIn(environment,
                            {"--cmd", "interlace", "-i",   root + "/views", "-o",   output(),   "--op", "40",
                             "--hr",  "300",       "--vr", "300",           "--lo", "vertical", "--iw", "2",
                             "--ih",  "1",         "-m",   "outside",       "--ts", "5"},
                            180000);
    }

    QString output() const { return root + "/prints/print.png"; }

    QTemporaryDir temp;
    QString root;
};

TEST_F(InterlaceWriterFault, EveryFaultEndsTheJobWithItsReasonAndNoFile) {
    const struct {
        const char* fault;
        const char* reason; // after "not written to "<output>""
    } cases[] = {
        {"hand-on:out-of-memory:2", ": Not enough memory to interlace this print."},
        {"hand-on:error:2", ": Unexpected error: a fault made on purpose by a test"},
        {"scheduling:out-of-memory:3", ": Not enough memory to interlace this print."},
        {"scheduling:error:3", ": Unexpected error: a fault made on purpose by a test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const ProgramRun run = interlaceWithFault(c.fault);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(
            run.err.contains("The interlaced image was not written to \"" + output() + "\"" + c.reason))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Print written")) << run.err.toStdString();
        // Neither the print nor the temporary file beside it.
        EXPECT_EQ(QDir(root + "/prints").entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(InterlaceWriterFault, AnInterruptionOfEitherChannelStopsTheWrite) {
    // The seam interrupts a channel as the second strip is handed on, and makes the job fail with
    // an error if a later strip is handed on all the same. The command observes neither channel,
    // which is how the window leaves the primary one when it only shows the secondary.
    for (const char* fault : {"hand-on:interrupt-primary:2", "hand-on:interrupt-secondary:2"}) {
        SCOPED_TRACE(fault);
        const ProgramRun run = interlaceWithFault(fault);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("The interlaced image was not written to \"" + output() + "\".\n"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Print written")) << run.err.toStdString();
        EXPECT_EQ(QDir(root + "/prints").entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(InterlaceWriterFault, AFaultTheSeamCannotArmEndsTheRunNamingIt) {
    // An interruption at the scheduling point, which passes no channels, was taken and did
    // nothing: the test that set it passed without its fault.
    for (const char* fault :
         {"scheduling:interrupt-primary:2", "scheduling:interrupt-secondary:2", "hand-on:x:2"}) {
        SCOPED_TRACE(fault);
        const ProgramRun run = interlaceWithFault(fault);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString("TAVRIMOND_WRITER_FAULT=%1 cannot be armed.").arg(fault)))
            << run.err.toStdString();
        EXPECT_EQ(QDir(root + "/prints").entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(InterlaceWriterFault, WithoutAFaultThePrintIsWritten) {
    // The seam, unset or set to nothing, changes nothing.
    const ProgramRun run = interlaceWithFault(QString());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(output()).size(), QSize(600, 300));
}

} // namespace
