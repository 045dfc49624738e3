// A kill while the window writes a print: the program interrupts the job and waits for it before
// the window and the temporary folder go, so it ends with status 0, its folder removed and
// neither the print nor its temporary file left in the output folder. The job is started as a
// user does, through the menu and the save dialog, on an X server of the test's own.
#include "ProgramRunner.h"
#include "XvfbDisplay.h"

#include "common/SaveFile.h"
#include "data/DataSerializer.h"
#include "data/FileData.h"
#include "data/FilesData.h"
#include "data/ImageData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace tavrimond;

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class SignalDuringInterlacingOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::toolsPresent())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(display.start());
        environment = isolatedEnvironment(temp.filePath("run"));
        environment.insert("DISPLAY", display.name());
        outputFolder = temp.filePath("out");
        ASSERT_TRUE(QDir().mkpath(outputFolder));
    }

    QString home() const { return environment.value("XDG_DATA_HOME") + "/Brindlecote/Tavrimond"; }
    QString log() const { return readText(home() + "/log.txt"); }

    // A project whose print takes long to write: a large print at a printer's resolution from a
    // few small views.
    QString writeProject() {
        EXPECT_TRUE(QDir(temp.path()).mkpath("views"));
        const std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
        const std::shared_ptr<PrintData> print = project->print();
        print->setOpticalPitch("40");
        print->setHorizontalResolution("1200");
        print->setVerticalResolution("1200");
        print->setWidth("60");
        print->setHeight("45");
        for (int i = 0; i < 4; ++i) {
            const QString path = temp.filePath(QString("views/view%1.png").arg(i));
            EXPECT_TRUE(writeGreyView(path, 160, 120, 40 + 50 * i));
            auto file = std::make_shared<FileData>();
            file->setFileName(QFileInfo(path).fileName());
            file->setFilePath(path);
            print->image()->files()->append(file);
        }
        const QString path = temp.filePath("large.tavrimond");
        EXPECT_TRUE(DataSerializer::writeProject(*project, path).has_value());
        return path;
    }

    // Runs xdotool on the display; true when it succeeded.
    bool xdotool(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start("xdotool", arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The one visible window titled exactly so, or empty.
    QString windowNamed(const QString& title) const {
        return display.windowsNamed("^" + title + "$").value(0);
    }

    // Files of every kind in the output folder, hidden ones too.
    QStringList outputEntries() const {
        return QDir(outputFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QStringList leftoverFolders() const {
        return QDir(environment.value("TMPDIR")).entryList({"tavrimond-tmp-*"}, QDir::Dirs | QDir::Hidden);
    }

    QTemporaryDir temp;
    XvfbDisplay display;
    QProcessEnvironment environment;
    QString outputFolder;
};

TEST_F(SignalDuringInterlacingOnDisplayTest, SigtermWhileThePrintIsWrittenEndsCleanlyAndLeavesNoFile) {
    const QString project = writeProject();
    // The save dialog opens in the output folder.
    ASSERT_TRUE(QDir().mkpath(home()));
    {
        QSettings settings(home() + "/settings.ini", QSettings::IniFormat);
        settings.setValue("lastOpenDir", outputFolder);
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), {project});
    ASSERT_TRUE(process.waitForStarted(30000));
    const qint64 pid = process.processId();
    QString window;
    ASSERT_TRUE(pollUntil(
        [&] {
            window = display.windowsOf(pid).value(0);
            return !window.isEmpty() || hasEnded(process);
        },
        180000))
        << describeRunning(process);
    ASSERT_EQ(process.state(), QProcess::Running) << describeRunning(process);
    ASSERT_TRUE(pollUntil([&] { return log().contains("Root tmp directory"); }, 120000))
        << log().toStdString();
    ASSERT_EQ(leftoverFolders().size(), 1);

    // Tools > Interlace...: the File menu by its mnemonic, then the next menu, whose first entry
    // is the interlacing.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
    QString saveDialog;
    for (int attempt = 0; attempt < 5 && saveDialog.isEmpty(); ++attempt) {
        // Escape first closes a menu a slow start may have left open.
        ASSERT_TRUE(xdotool({"key", "--delay", "300", "Escape", "alt+f", "Right", "Return"}));
        pollUntil([&] { return !(saveDialog = windowNamed("Save")).isEmpty() || hasEnded(process); }, 30000);
    }
    ASSERT_FALSE(saveDialog.isEmpty()) << describeRunning(process);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", saveDialog}));
    ASSERT_TRUE(xdotool({"type", "--delay", "50", "print"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));

    // The job has planned its bands and opens its file next: the bytes are being written.
    ASSERT_TRUE(pollUntil([&] { return log().contains("Print planned in") || hasEnded(process); }, 180000))
        << log().toStdString() << describeRunning(process);
    ASSERT_EQ(process.state(), QProcess::Running) << describeRunning(process);
    ASSERT_FALSE(windowNamed("Interlacing").isEmpty());

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000)) << describeRunning(process);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString text = log();
    EXPECT_TRUE(text.contains("Closing on SIGTERM")) << text.toStdString();
    EXPECT_FALSE(text.contains("did not stop in time")) << text.toStdString();
    EXPECT_FALSE(text.contains("Print written")) << text.toStdString();
    EXPECT_TRUE(leftoverFolders().isEmpty());
    // Neither the print nor the temporary file it was written to.
    EXPECT_TRUE(outputEntries().isEmpty())
        << outputEntries().join(", ").toStdString() << " (temporary files are named "
        << SaveFile::temporaryPrefix(outputFolder + "/print.png").toStdString() << "...)";
}

} // namespace
