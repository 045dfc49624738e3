// Job dialog: fixed size from the 60 "X" floor, who counts as cancelling, self-deletion;
// message boxes' width floor; main window fitted to the screen.
#include "ModalDriver.h"

#include "QtPrinters.h"

#include "common/StatusController.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/SimpleMainWindow.h"
#include "common/gui/SimpleMessageBox.h"
#include "common/gui/WaitingWidget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

int xWidth(const QWidget* widget, int count) {
    // Width in pixels of count 'X' characters in the widget's own font. The dialog floor uses 60
    // of them and the message boxes use 40.
    return widget->fontMetrics().horizontalAdvance(QString(count, QLatin1Char('X')));
}

// What the window system delivers when the user clicks the title bar's close button. (A
// QWindow::close() call would count as the program closing the window.)
void clickCloseButton(QWidget* window) {
    QCloseEvent event;
    // windowHandle() is null until the native window exists, so this helper is only called on
    // windows that have been shown.
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

// Deferred deletions run only when control returns to an event loop of the right depth.
void flushDeletes() {
    // Runs the posted deleteLater calls first, then whatever other events are pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}

TEST(SimpleDialogTest, NarrowContentGetsTheSixtyXWidthAndAFixedSize) {
    auto* content = new QLabel("Hi");
    QPointer<SimpleDialog> dialog = new SimpleDialog(content, nullptr);
    // A two-letter label is narrower than 60 X, so the dialog width is raised to that floor.
    EXPECT_EQ(dialog->width(), xWidth(dialog, 60));
    // Equal minimum and maximum sizes make the dialog size fixed.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // The dialog becomes the content's parent, so deleting the dialog also deletes the label.
    EXPECT_EQ(content->parent(), dialog.data());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // Of the title-bar buttons, only close is kept: maximize, minimize and context help are all
    // off.
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    delete dialog;
}

TEST(SimpleDialogTest, WideContentKeepsItsWidthAndTheSizeCannotChange) {
    auto* content = new QWidget;
    // A throwaway dialog measures the 60 X floor in the dialog's own font before the content
    // minimum is chosen above it.
    QPointer<SimpleDialog> probe = new SimpleDialog(new QWidget, nullptr);
    const int floor = xWidth(probe, 60);
    delete probe;
    // The content is 150 pixels wider than the floor, so the content and not the floor sets the
    // width.
    content->setMinimumSize(floor + 150, 40);
    auto* dialog = new SimpleDialog(content, nullptr);
    // The dialog adds no width of its own: its width equals the content minimum exactly.
    EXPECT_EQ(dialog->width(), floor + 150);
    const QSize fixed = dialog->size();
    // Neither resize nor showMaximized may change the fixed size.
    dialog->resize(fixed.width() + 200, fixed.height() + 200);
    EXPECT_EQ(dialog->size(), fixed);
    dialog->showMaximized();
    EXPECT_EQ(dialog->size(), fixed);
    delete dialog;
}

TEST(SimpleDialogTest, CloseButtonCancelsOnceAndDeletesDialogAndContent) {
    auto* waiting = new WaitingWidget;
    auto controller = std::make_shared<StatusController>();
    waiting->setStatusController(controller);
    // Tracks the content separately, to check that it is deleted along with the dialog.
    QPointer<QWidget> content = waiting;
    QPointer<SimpleDialog> dialog = new SimpleDialog(waiting, nullptr);
    // This connection is the cancel chain: the dialog's cancelRequested reaches the waiting
    // widget's cancel slot, and the expectations below see the controller interrupted.
    QObject::connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);
    QSignalSpy cancelled(dialog.data(), &SimpleDialog::cancelRequested);
    QSignalSpy interrupted(controller.get(), &StatusController::interrupted);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    // A user close must emit cancelRequested once and produce one interruption. Both widgets are
    // gone once the deferred deletions have run.
    clickCloseButton(dialog);
    flushDeletes();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_TRUE(controller->isInterrupted());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(content.isNull());
}

TEST(SimpleDialogTest, ClosingBecauseTheJobFinishedDoesNotInterrupt) {
    auto controller = std::make_shared<StatusController>();
    // Two jobs share one controller. Had the first close interrupted it, the second job would
    // start out interrupted.
    for (int job = 0; job < 2; ++job) {
        auto* waiting = new WaitingWidget;
        waiting->setStatusController(controller);
        QPointer<SimpleDialog> dialog = new SimpleDialog(waiting, nullptr);
        QObject::connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);
        QSignalSpy cancelled(dialog.data(), &SimpleDialog::cancelRequested);
        dialog->show();
        EXPECT_FALSE(controller->isInterrupted()) << "job " << job << " starts interrupted";
        // A close() made by the program is not a user cancel, so cancelRequested stays silent, yet
        // the dialog still deletes itself.
        dialog->close();
        flushDeletes();
        EXPECT_EQ(cancelled.count(), 0);
        EXPECT_TRUE(dialog.isNull());
    }
    EXPECT_FALSE(controller->isInterrupted());
}

TEST(SimpleDialogTest, CancelButtonThenCloseButtonInterruptsOnce) {
    auto* waiting = new WaitingWidget;
    auto controller = std::make_shared<StatusController>();
    waiting->setStatusController(controller);
    QPointer<SimpleDialog> dialog = new SimpleDialog(waiting, nullptr);
    QObject::connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);
    QSignalSpy interrupted(controller.get(), &StatusController::interrupted);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The waiting widget's own button, named pushButton, cancels first. The close-button click
    // after it must not add a second interruption.
    waiting->findChild<QAbstractButton*>("pushButton")->click();
    clickCloseButton(dialog);
    flushDeletes();
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_TRUE(dialog.isNull());
}

TEST(SimpleDialogTest, EscapeIsTheUsersCancelToo) {
    auto* waiting = new WaitingWidget;
    auto controller = std::make_shared<StatusController>();
    waiting->setStatusController(controller);
    QPointer<SimpleDialog> dialog = new SimpleDialog(waiting, nullptr);
    QObject::connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);
    QSignalSpy cancelled(dialog.data(), &SimpleDialog::cancelRequested);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Escape counts as a user cancel: one cancelRequested, the controller interrupted, and the
    // dialog deleted.
    QTest::keyClick(dialog, Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(controller->isInterrupted());
    EXPECT_TRUE(dialog.isNull());
}

TEST(SimpleDialogTest, ExecEndsWithTheCloseButtonAsRejected) {
    QPointer<SimpleDialog> dialog = new SimpleDialog(new QLabel("Form"), nullptr);
    QSignalSpy cancelled(dialog.data(), &SimpleDialog::cancelRequested);
    // The callback receives the modal window while exec() runs its loop, and closes it through the
    // window, so exec() ends as Rejected.
    ModalDriver driver({[](QWidget* modal) { clickCloseButton(modal); }});
    const int result = dialog->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    flushDeletes();
    // A rejection by the close button counts as a cancel, unlike the accept in the next test.
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(dialog.isNull());
}

TEST(SimpleDialogTest, ExecReturnsAcceptedWhenTheContentAccepts) {
    QPointer<SimpleDialog> dialog = new SimpleDialog(new QLabel("Form"), nullptr);
    QSignalSpy cancelled(dialog.data(), &SimpleDialog::cancelRequested);
    // accept() ends exec() with Accepted and emits no cancelRequested. The dialog still deletes
    // itself on close.
    ModalDriver driver({[](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); }});
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    flushDeletes();
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_TRUE(dialog.isNull());
}

// One row per message-box function: the function to call, the icon it must set, the buttons and
// default button it is given, and the button the callback clicks, which is also the expected
// return value.
struct BoxCase {
    // All four SimpleMessageBox functions share this signature, so the table can hold a pointer to
    // each.
    QMessageBox::StandardButton (*show)(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton);
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton pressed;
};

TEST(SimpleMessageBoxTest, BoxesHaveIconTextButtonsAndTheFortyXWidth) {
    const BoxCase cases[] = {
        {&SimpleMessageBox::question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         QMessageBox::Yes},
        {&SimpleMessageBox::critical, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok},
        {&SimpleMessageBox::warning, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
         QMessageBox::Cancel},
        {&SimpleMessageBox::information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok},
    };
    for (const BoxCase& c : cases) {
        bool checked = false;
        // ASSERT_NE inside the lambda returns only from the lambda. checked then stays false and
        // EXPECT_TRUE(checked) reports it, which also catches a box that never reached the
        // callback.
        ModalDriver driver({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            checked = true;
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowTitle(), "Title");
            EXPECT_EQ(box->text(), "Ok?");
            EXPECT_EQ(box->standardButtons(), c.buttons);
            // defaultButton() returns a QPushButton, so it is cast to QAbstractButton to compare
            // it with button().
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
            // At least the 40 X floor, not exactly it, since the text and buttons can need more
            // width.
            EXPECT_GE(box->width(), xWidth(box, 40));
            box->button(c.pressed)->click();
        }});
        // The return value must be the button the callback clicked.
        EXPECT_EQ(c.show(nullptr, "Title", "Ok?", c.buttons, c.defaultButton), c.pressed);
        EXPECT_TRUE(checked);
    }
}

TEST(SimpleMessageBoxTest, QuestionClosedWithoutAnswerIsNotYes) {
    // Closing the box without choosing must not read as Yes; any other returned value passes.
    ModalDriver driver({[](QWidget* modal) { clickCloseButton(modal); }});
    EXPECT_NE(SimpleMessageBox::question(nullptr, "Confirm", "Really?", QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No),
              QMessageBox::Yes);
}

TEST(SimpleMainWindowTest, ShowMaximizedFitsThePrimaryScreen) {
    SimpleMainWindow window;
    window.resize(200, 100);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isMaximized());
    // The frame, decorations included, must match the primary screen's available geometry, so the
    // earlier 200 x 100 size does not survive.
    EXPECT_EQ(window.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
}
