// Under a real X server without a window manager (xvfb-run with QT_QPA_PLATFORM=xcb): once a modal
// dialog is closed with a key, the window it blocked has the keyboard again, and a shortcut typed
// next reaches it instead of the root window.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "tests/tavrimond/actions/ActionTestSupport.h"

#include "tests/support/EventLoopWaits.h"
#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Types the keys as the X server's own input (XTEST), to whichever window has the focus; given a
// window, gives it the focus first, as a click into it would.
bool typeKeys(const QString& keys, const QWidget* into = nullptr) {
    QStringList arguments;
    if (into)
        arguments = {"windowfocus", "--sync", QString::number(into->winId())};
    QProcess xdotool;
    xdotool.start("xdotool", arguments << "key" << keys);
    return xdotool.waitForFinished(30000) && xdotool.exitCode() == 0;
}

class ModalFocusOnDisplayTest : public ActionTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs xdotool";
        ActionTest::SetUp();
    }
};

TEST_F(ModalFocusOnDisplayTest, AKeyTypedAfterADialogClosedReachesTheWindow) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>(QWidget*)> make;
    };
    const Case cases[] = {
        {"file dialog",
         [](QWidget* parent) {
             // As the program's own file dialogs are.
             auto dialog = std::make_unique<QFileDialog>(parent, "Select images");
             dialog->setOption(QFileDialog::DontUseNativeDialog);
             return std::unique_ptr<QDialog>(std::move(dialog));
         }},
        {"message box",
         [](QWidget* parent) {
             return std::unique_ptr<QDialog>(std::make_unique<QMessageBox>(
                 QMessageBox::Question, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No, parent));
         }},
    };
    TavrimondWindow window{QString()};
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction probe(&window);
    probe.setShortcut(QKeySequence("Ctrl+Alt+P"));
    window.addAction(&probe);
    QSignalSpy typed(&probe, &QAction::triggered);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make(&window);
        bool escapeTyped = false;
        bool closedByKey = true;
        QTimer::singleShot(0, dialog.get(), [&] {
            escapeTyped = QTest::qWaitForWindowExposed(dialog.get()) && typeKeys("Escape", dialog.get());
            // A key that went astray must not leave the test waiting for ever.
            QTimer::singleShot(10000, dialog.get(), [&] {
                closedByKey = false;
                dialog->reject();
            });
        });
        dialog->exec();
        EXPECT_TRUE(escapeTyped);
        EXPECT_TRUE(closedByKey);

        ASSERT_TRUE_WITHIN(QGuiApplication::focusWindow() == window.windowHandle(), 10000);
        const qsizetype before = typed.count();
        ASSERT_TRUE(typeKeys("ctrl+alt+p"));
        ASSERT_TRUE_WITHIN(typed.count() == before + 1, 10000);
    }
    window.getProject()->setSaved(true);
}

} // namespace
