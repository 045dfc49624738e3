// Progress forms: what the bars show for each status, and Cancel interrupting the bound
// controllers exactly once.
#include "QtPrinters.h"

#include "common/StatusBuilder.h"
#include "common/gui/AdvancedWaitingWidget.h"
#include "common/gui/WaitingWidget.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Builds a Status carrying only a message and a value.
Status makeStatus(const QString& message, unsigned char value) {
    return StatusBuilder::builder()->setMessage(message)->setValue(value)->build();
}

// Looks up by object name and returns null when absent. Tests check for null before using the
// result.
QProgressBar* bar(QWidget* widget, const char* name) {
    return widget->findChild<QProgressBar*>(name);
}

QPushButton* cancelButton(QWidget* widget) {
    return widget->findChild<QPushButton*>("pushButton");
}

}

// The widget owns a controller from the start, and its bar starts at 0.
TEST(WaitingWidgetTest, FormHasNamedChildrenAndCentredCancel) {
    WaitingWidget widget;
    EXPECT_EQ(widget.objectName(), "WaitingWidget");
    EXPECT_EQ(widget.size(), QSize(400, 100));
    ASSERT_NE(bar(&widget, "progressBar"), nullptr);
    ASSERT_NE(cancelButton(&widget), nullptr);
    EXPECT_EQ(cancelButton(&widget)->text(), "Cancel");
    EXPECT_EQ(bar(&widget, "progressBar")->value(), 0);
    EXPECT_NE(widget.getStatusController(), nullptr);
}

struct BarCase {
    QString message;
    int value;
    QString expectedText;
    int expectedValue;
};

// The text shows the message verbatim, even when empty, while "%p%" still expands with the new
// value. Cases run in order: 250 lies outside 0..100, so the value stays at the 30 left by the
// case before.
TEST(WaitingWidgetTest, BarShowsMessageAsWholeTextAndValue) {
    const BarCase cases[] = {
        {"Loading images", 40, "Loading images", 40},
        {"", 55, "", 55},                      // no message: no text at all, not a percentage
        {"Step %p%", 30, "Step 30%", 30},      // the bar's own placeholders still expand
        {"Too far", 250, "Too far", 30},       // out of range: text changes, value stays
        {"Done", 100, "Done", 100},
    };
    WaitingWidget widget;
    auto controller = std::make_shared<StatusController>();
    widget.setStatusController(controller);
    QProgressBar* progress = bar(&widget, "progressBar");
    for (const BarCase& c : cases) {
        // 250 still fits in unsigned char, so it reaches the widget unchanged.
        controller->setStatus(makeStatus(c.message, static_cast<unsigned char>(c.value)));
        EXPECT_EQ(progress->text(), c.expectedText) << c.message.toStdString();
        EXPECT_EQ(progress->value(), c.expectedValue) << c.message.toStdString();
        EXPECT_EQ(progress->minimum(), 0);
        EXPECT_EQ(progress->maximum(), 100);
    }
}

// A bar made busy with range 0..0 must be put back to 0..100 by the next status.
TEST(WaitingWidgetTest, BusyBarIsBroughtBackToPercentRange) {
    WaitingWidget widget;
    auto controller = std::make_shared<StatusController>();
    widget.setStatusController(controller);
    QProgressBar* progress = bar(&widget, "progressBar");
    progress->setRange(0, 0);
    controller->setStatus(makeStatus("Working", 10));
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(progress->value(), 10);
}

// Statuses on the widget's own controller are not displayed, but Cancel still interrupts it.
TEST(WaitingWidgetTest, OwnControllerIsNotShownButCancelInterruptsIt) {
    WaitingWidget widget;
    QProgressBar* progress = bar(&widget, "progressBar");
    const QString before = progress->text();
    auto own = widget.getStatusController();
    own->setStatus(makeStatus("Hidden", 70));
    EXPECT_EQ(progress->text(), before);
    EXPECT_EQ(progress->value(), 0);
    cancelButton(&widget)->click();
    EXPECT_TRUE(own->isInterrupted());
}

// The first Cancel interrupts the controller, disables the button and emits cancelRequested once.
// Later slot calls and clicks must add nothing.
TEST(WaitingWidgetTest, CancelInterruptsOnceAndAnnouncesOnce) {
    WaitingWidget widget;
    auto controller = std::make_shared<StatusController>();
    widget.setStatusController(controller);
    QSignalSpy interrupted(controller.get(), &StatusController::interrupted);
    QSignalSpy cancelled(&widget, &WaitingWidget::cancelRequested);

    cancelButton(&widget)->click();
    EXPECT_TRUE(controller->isInterrupted());
    EXPECT_FALSE(cancelButton(&widget)->isEnabled());
    // The host dialog's close leads to the same slot; it must not interrupt a second time.
    widget.onCancelButtonPressed();
    // QAbstractButton::click does nothing on a disabled button, so only the slot call above tests
    // the guard.
    cancelButton(&widget)->click();
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_EQ(cancelled.count(), 1);

    // The job's final status still reaches the bar after Cancel.
    controller->setStatus(StatusBuilder::builder()->setMessage("Interrupted")->setValue(60)
                              ->setState(Status::INTERRUPTED)->build());
    EXPECT_EQ(bar(&widget, "progressBar")->text(), "Interrupted");
    EXPECT_EQ(bar(&widget, "progressBar")->value(), 60);
}

// reset clears the interruption, re-enables Cancel and zeroes the value but keeps the last text.
// After that, Cancel interrupts exactly once again.
TEST(WaitingWidgetTest, ResetMakesTheWidgetReadyForAnotherRun) {
    WaitingWidget widget;
    auto controller = std::make_shared<StatusController>();
    widget.setStatusController(controller);
    controller->setStatus(makeStatus("Half way", 50));
    widget.onCancelButtonPressed();
    ASSERT_TRUE(controller->isInterrupted());

    widget.reset();
    EXPECT_FALSE(controller->isInterrupted());
    EXPECT_TRUE(cancelButton(&widget)->isEnabled());
    EXPECT_EQ(bar(&widget, "progressBar")->value(), 0);
    EXPECT_EQ(bar(&widget, "progressBar")->text(), "Half way");

    QSignalSpy interrupted(controller.get(), &StatusController::interrupted);
    cancelButton(&widget)->click();
    EXPECT_EQ(interrupted.count(), 1);
}

// After rebinding, the first controller's statuses are ignored and Cancel interrupts only the
// second controller.
TEST(WaitingWidgetTest, RebindingStopsTheEarlierController) {
    WaitingWidget widget;
    auto first = std::make_shared<StatusController>();
    auto second = std::make_shared<StatusController>();
    widget.setStatusController(first);
    widget.setStatusController(second);
    EXPECT_EQ(widget.getStatusController(), second);
    first->setStatus(makeStatus("Old job", 90));
    EXPECT_EQ(bar(&widget, "progressBar")->value(), 0);
    second->setStatus(makeStatus("New job", 20));
    EXPECT_EQ(bar(&widget, "progressBar")->text(), "New job");
    widget.onCancelButtonPressed();
    EXPECT_FALSE(first->isInterrupted());
    EXPECT_TRUE(second->isInterrupted());
}

// A single Status object is changed after each send, so the expected values 1 to 20 show that each
// delivery carried a copy taken at send time.
TEST(WaitingWidgetTest, StatusesFromAWorkerThreadArriveInOrderAsCopies) {
    WaitingWidget widget;
    auto controller = std::make_shared<StatusController>();
    widget.setStatusController(controller);
    QProgressBar* progress = bar(&widget, "progressBar");
    std::vector<int> seen;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });

    QThread* worker = QThread::create([controller] {
        Status status;
        for (int v = 1; v <= 20; ++v) {
            status.setMessage(QString("Step %1").arg(v));
            status.setValue(static_cast<unsigned char>(v));
            controller->setStatus(status);
        }
    });
    worker->start();
    // Waiting for the thread guarantees all 20 statuses were sent before the checks run.
    worker->wait();
    delete worker;
    EXPECT_TRUE(seen.empty()); // queued until the GUI thread runs its events
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(seen[i], i + 1);
    EXPECT_EQ(progress->text(), "Step 20");
}

// Two bars, each with its own default controller.
TEST(AdvancedWaitingWidgetTest, FormHasTwoBarsAndCancel) {
    AdvancedWaitingWidget widget;
    EXPECT_EQ(widget.objectName(), "AdvancedWaitingWidget");
    EXPECT_EQ(widget.size(), QSize(400, 110));
    ASSERT_NE(bar(&widget, "primaryProgressBar"), nullptr);
    ASSERT_NE(bar(&widget, "secondaryProgressBar"), nullptr);
    EXPECT_EQ(cancelButton(&widget)->text(), "Cancel");
    EXPECT_NE(widget.getPrimaryStatusController(), widget.getSecondaryStatusController());
}

// Each bar follows only its own controller, and "%p%" expands with that bar's value, 80.
TEST(AdvancedWaitingWidgetTest, EachBarFollowsItsOwnController) {
    AdvancedWaitingWidget widget;
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    widget.setPrimaryStatusController(primary);
    widget.setSecondaryStatusController(secondary);
    primary->setStatus(makeStatus("Window 2 of 4", 25));
    secondary->setStatus(makeStatus("Tile %p%", 80));
    EXPECT_EQ(bar(&widget, "primaryProgressBar")->text(), "Window 2 of 4");
    EXPECT_EQ(bar(&widget, "primaryProgressBar")->value(), 25);
    EXPECT_EQ(bar(&widget, "secondaryProgressBar")->text(), "Tile 80%");
    EXPECT_EQ(bar(&widget, "secondaryProgressBar")->value(), 80);
}

// Cancel interrupts primary before secondary, and the extra slot call interrupts neither again.
TEST(AdvancedWaitingWidgetTest, CancelInterruptsPrimaryThenSecondaryOnce) {
    AdvancedWaitingWidget widget;
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    widget.setPrimaryStatusController(primary);
    widget.setSecondaryStatusController(secondary);
    std::vector<std::string> order;
    QObject::connect(primary.get(), &StatusController::interrupted, [&] { order.push_back("primary"); });
    QObject::connect(secondary.get(), &StatusController::interrupted, [&] { order.push_back("secondary"); });

    cancelButton(&widget)->click();
    widget.onCancelButtonPressed();
    EXPECT_EQ(order, (std::vector<std::string>{"primary", "secondary"}));
    EXPECT_TRUE(primary->isInterrupted());
    EXPECT_TRUE(secondary->isInterrupted());
    EXPECT_FALSE(cancelButton(&widget)->isEnabled());
}

// With one controller bound to both bars, Cancel must emit interrupted only once.
TEST(AdvancedWaitingWidgetTest, OneControllerOnBothBarsIsInterruptedOnce) {
    AdvancedWaitingWidget widget;
    auto shared = std::make_shared<StatusController>();
    widget.setPrimaryStatusController(shared);
    widget.setSecondaryStatusController(shared);
    QSignalSpy interrupted(shared.get(), &StatusController::interrupted);
    widget.onCancelButtonPressed();
    EXPECT_EQ(interrupted.count(), 1);
}
