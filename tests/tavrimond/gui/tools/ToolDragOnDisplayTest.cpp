// Under a real X server (xvfb-run with QT_QPA_PLATFORM=xcb) the depth ruler and the focus tool
// are driven with the real pointer through xdotool: a ruler drag hides the pointer and gives it
// back on the ruler column where the drag began.
#include "tavrimond/gui/tools/BokehPlugin.h"
#include "tavrimond/gui/tools/DepthToolPlugin.h"

#include "common/SessionSettings.h"
#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

// Each test gets a 500 by 400 host at screen position 30,30, with a centred 400 by 300 page, so
// page pixels map 1:1 to widget pixels offset by 50 on each side.
class ToolDragOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips before any window is made, so a headless run without X or xdotool reports a skip
        // rather than a failure.
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
        xdotool = QStandardPaths::findExecutable("xdotool");
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool";
        ASSERT_TRUE(dir.isValid());
        // Settings go to a file in the temporary folder, which is removed when the fixture ends.
        SessionSettings::init(dir.filePath("settings.ini"));
        host = makeHost(QSize(500, 400), QSize(400, 300));
        host->move(30, 30);
        host->show();
        host->activateWindow();
        // xdotool acts on screen coordinates, so the window must be mapped and exposed before any
        // pointer script runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Runs an xdotool script without blocking the event loop, which must serve the pointer.
    void pointer(const QStringList& arguments) {
        QProcess process;
        process.start(xdotool, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        // Polls for the process to end rather than blocking on it; a non-zero exit fails with
        // xdotool's error output.
        ASSERT_TRUE_WITHIN(process.state() == QProcess::NotRunning, 30000);
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QStringList moveTo(QPoint local) const {
        const QPoint p = host->mapToGlobal(local);
        // The short sleep after each move lets the application receive it as its own motion event
        // before the next command.
        return {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1"};
    }

    void saveScreen(const QString& name) {
        QCoreApplication::processEvents();
        const QPoint origin = host->mapToGlobal(QPoint(0, 0));
        // Grabs the screen area under the widget rather than the widget itself, so the picture
        // shows what is really displayed; processEvents first flushes pending repaints.
        saveShot(host->screen()->grabWindow(0, origin.x(), origin.y(), host->width(), host->height()).toImage(), name);
    }

    QString xdotool;
    QTemporaryDir dir;
    std::unique_ptr<ImageWidget> host;
};

TEST_F(ToolDragOnDisplayTest, RulerDragHidesThePointerAndGivesItBackOnTheRuler) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720", .files = 5});
    auto* tool = new DepthToolPlugin;
    host->addPlugin(tool);
    tool->setModel(project);
    tool->setLeftIndex(0);
    tool->setRightIndex(4);
    tool->getDepthToolAction()->trigger();
    tool->setRulerEnabled(true);
    host->repaint();

    // The press lands on the ruler column at x = 10; the two further moves drag it down and away
    // from the column.
    pointer(moveTo(QPoint(10, 200)) + QStringList{"mousedown", "1", "sleep", "0.2"} + moveTo(QPoint(14, 240)) +
            moveTo(QPoint(40, 280)));
    // Pointer events reach the widget asynchronously through the X server, hence waiting rather
    // than checking at once.
    ASSERT_EQ_WITHIN(tool->getGrabState(), DepthToolPlugin::RULER_GRABBED, 10000);
    ASSERT_TRUE_WITHIN(std::abs(tool->depthToParallax(tool->getCrosses()[0].z) - 2) < 1e-9, 10000);
    EXPECT_EQ(host->cursor().shape(), Qt::BlankCursor);
    // Panning is off during the grab so the drag does not also move the page.
    EXPECT_FALSE(host->panEnabled);
    saveScreen("depth-ruler-drag-screen.png");

    pointer(moveTo(QPoint(120, 300)) + QStringList{"mouseup", "1", "sleep", "0.2"});
    ASSERT_EQ_WITHIN(tool->getGrabState(), DepthToolPlugin::IDLE, 10000);
    EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(host->panEnabled);
    // Back on the ruler column where the press was, at the height of the release.
    const QPoint expected = host->mapToGlobal(QPoint(10, 300));
    // The pointer is moved back by the tool, also asynchronously: x = 10 from the press, y = 300
    // from the release.
    ASSERT_EQ_WITHIN(QCursor::pos(), expected, 10000);
    saveScreen("depth-ruler-after-screen.png");
}

TEST_F(ToolDragOnDisplayTest, FocusCrossFollowsThePointerAndCommitsOnRelease) {
    // A 4 by 3 inch page on the 400 by 300 pixmap gives 100 pixels per inch.
    auto project = makeProject({.width = "4", .height = "3"});
    auto* tool = new BokehPlugin;
    host->addPlugin(tool);
    tool->setModel(project);
    tool->getControlsAction()->setChecked(true);
    host->repaint();

    // The cross starts at the page centre (250, 200); drag it one inch right and half down.
    pointer(moveTo(QPoint(252, 201)) + QStringList{"mousedown", "1", "sleep", "0.2"} + moveTo(QPoint(300, 230)) +
            moveTo(QPoint(352, 251)));
    ASSERT_EQ_WITHIN(tool->getGrabState(), BokehPlugin::CROSS_GRABBED, 10000);
    // The cross moves by the pointer's travel, 100 px right and 50 down, so it ends one inch right
    // of centre.
    ASSERT_TRUE_WITHIN(std::abs(tool->getCrossLocation().x - 1) < 1e-9, 10000);
    EXPECT_EQ(host->cursor().shape(), Qt::BlankCursor);
    saveScreen("focus-cross-drag-screen.png");
    pointer(QStringList{"mouseup", "1", "sleep", "0.2"});
    ASSERT_EQ_WITHIN(tool->getGrabState(), BokehPlugin::IDLE, 10000);
    EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);
    // Committed as a page fraction: x = (2 + 1) / 4 = 0.750, y = (1.5 + 0.5) / 3 = 0.667.
    EXPECT_EQ(project->bokeh()->focusPoint(), Position2DData("0.750", "0.667"));
    saveScreen("focus-cross-after-screen.png");
}

} // namespace
