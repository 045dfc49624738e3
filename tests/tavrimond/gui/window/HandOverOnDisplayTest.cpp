// Under a real X server without a window manager (xvfb-run with QT_QPA_PLATFORM=xcb): a project
// handed over while a job's waiting dialog is up opens at once, and the window that comes to the
// front for it does not bury the dialog, which would leave the user a window that takes no input.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "tests/tavrimond/actions/ActionTestSupport.h"

#include "tests/support/EventLoopWaits.h"
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// The display's top-level windows, the top-most first.
QStringList stackingOrder() {
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-root", "-children"});
    if (!xwininfo.waitForFinished(30000))
        return {};
    QStringList windows;
    static const QRegularExpression child(R"(^\s+(0x[0-9a-f]+) )");
    for (const QString& line : QString::fromLatin1(xwininfo.readAllStandardOutput()).split('\n')) {
        if (const QRegularExpressionMatch match = child.match(line); match.hasMatch())
            windows << match.captured(1);
    }
    return windows;
}

QString windowId(const QWidget& widget) {
    return "0x" + QString::number(widget.winId(), 16);
}

class HandOverOnDisplayTest : public ActionTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable("xwininfo").isEmpty())
            GTEST_SKIP() << "needs xwininfo";
        ActionTest::SetUp();
    }
};

TEST_F(HandOverOnDisplayTest, AJobsWaitingDialogStaysInFrontOfTheWindowThatOpensTheProject) {
    const QString projectFile = path("handed.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*smallProject({writeImage("a.png")}), projectFile).has_value());
    TavrimondWindow window{QString()};
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // As a job shows it: modal, and nobody waits for it in a loop of its own.
    QDialog waiting(&window);
    waiting.setWindowTitle("Interlacing");
    waiting.setModal(true);
    waiting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting));
    const QString dialogId = windowId(waiting);
    const QString windowIdText = windowId(window);
    const auto dialogOnTop = [&] {
        const QStringList order = stackingOrder();
        return order.indexOf(dialogId) >= 0 && order.indexOf(dialogId) < order.indexOf(windowIdText);
    };
    ASSERT_TRUE_WITHIN(dialogOnTop(), 10000);

    const std::shared_ptr<ProjectData> before = window.getProject();
    window.receiveProject(projectFile);
    EXPECT_NE(window.getProject(), before);
    EXPECT_EQ(window.getProject()->print()->image()->files()->size(), 1);
    // The window's raise reaches the server first; give the dialog's a moment to follow.
    QTest::qWait(500);
    EXPECT_TRUE(dialogOnTop()) << stackingOrder().join(' ').toStdString();
    window.getProject()->setSaved(true);
}

} // namespace
