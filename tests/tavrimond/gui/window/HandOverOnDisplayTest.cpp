// Under a real X server without a window manager (xvfb-run with QT_QPA_PLATFORM=xcb): a project
// handed over while a job's waiting dialog is up opens at once, and the window that comes to the
// front for it does not bury the dialog, which would leave the user a window that takes no input.
// A hand-over held back by a question brings the window and the question up from under others.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "tests/tavrimond/actions/ActionTestSupport.h"

#include "tests/support/EventLoopWaits.h"
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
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

// Whether the windows are stacked in this order, the top-most first, however many others lie in
// between.
bool stackedTopFirst(const QList<const QWidget*>& windows) {
    const QStringList order = stackingOrder();
    qsizetype above = -1;
    for (const QWidget* window : windows) {
        const qsizetype at = order.indexOf(windowId(*window));
        if (at <= above)
            return false;
        above = at;
    }
    return true;
}

// Once the X server has answered a request sent after them, it has carried out all the window's
// requests before it; the events they caused are then handled.
void roundTripToTheServer() {
    QGuiApplication::sync();
    QCoreApplication::processEvents();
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
    const auto dialogOnTop = [&] { return stackedTopFirst({&waiting, &window}); };
    ASSERT_TRUE_WITHIN(dialogOnTop(), 10000);

    const std::shared_ptr<ProjectData> before = window.getProject();
    window.receiveProject(projectFile);
    EXPECT_NE(window.getProject(), before);
    EXPECT_EQ(window.getProject()->print()->image()->files()->size(), 1);
    roundTripToTheServer();
    EXPECT_TRUE(dialogOnTop()) << stackingOrder().join(' ').toStdString();
    window.getProject()->setSaved(true);
}

// A dialog with a question over it, both buried under another window: a hand-over held back by
// them brings the window, the dialog and the question up in that order, and the question takes the
// keyboard, before anything is answered.
TEST_F(HandOverOnDisplayTest, AHeldHandOverBringsTheWindowAndWhatHoldsItAboveOtherWindows) {
    const QString projectFile = path("handed.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*smallProject({writeImage("a.png")}), projectFile).has_value());
    TavrimondWindow window{QString()};
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::shared_ptr<ProjectData> before = window.getProject();
    QWidget elsewhere;
    elsewhere.setWindowTitle("Elsewhere");
    elsewhere.resize(900, 700);

    QDialog dialog(&window);
    dialog.setWindowTitle("Options");
    ModalScript script({[&](QWidget*) {
                            // Asked from the dialog's own loop, as a dialog asks.
                            QTimer::singleShot(0, &dialog, [&] {
                                QMessageBox question(QMessageBox::Question, "Question", "Go on?",
                                                     QMessageBox::Yes | QMessageBox::No, &dialog);
                                question.exec();
                                dialog.accept();
                            });
                        },
                        [&](QWidget* question) {
                            EXPECT_TRUE(QTest::qWaitForWindowExposed(question));
                            // Another program's window comes over all of them.
                            elsewhere.show();
                            EXPECT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
                            roundTripToTheServer();
                            EXPECT_TRUE(stackedTopFirst({&elsewhere, question, &dialog, &window}))
                                << stackingOrder().join(' ').toStdString();

                            window.receiveProject(projectFile);
                            roundTripToTheServer();
                            EXPECT_TRUE(stackedTopFirst({question, &dialog, &window, &elsewhere}))
                                << stackingOrder().join(' ').toStdString();
                            EXPECT_EQ(QGuiApplication::focusWindow(), question->windowHandle());
                            EXPECT_EQ(window.getProject(), before);
                            static_cast<QMessageBox*>(question)->done(QMessageBox::Yes);
                        }});
    dialog.exec();
    ASSERT_TRUE_WITHIN(window.getProject() != before, 10000);
    script.expectDone();
    window.getProject()->setSaved(true);
}

} // namespace
