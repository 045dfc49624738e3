/*
 * Checks the Status values built by StatusBuilder and the StatusController that sends statuses and
 * interruptions as signals. Builder defaults and chaining are tested first. Then come the
 * controller's signal rules: interrupt emits on each call, reset clears the flag without emitting,
 * and setStatus emits even for a repeated status. The cross-thread tests emit from a QThread, wait
 * for it, then process events so that queued deliveries to a receiver in the test thread run.
 */
#include "common/StatusBuilder.h"
#include "common/StatusController.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavrimond;

TEST(StatusBuilder, FreshStatusHasDefaults) {
    const Status s = StatusBuilder::builder()->build();
    EXPECT_TRUE(s.getMessage().isEmpty());
    EXPECT_TRUE(s.getDescription().isEmpty());
    EXPECT_EQ(s.getValue(), 0);
    EXPECT_TRUE(s.isIndeterminate());
    EXPECT_FALSE(s.isInterruptible());
    EXPECT_FALSE(s.isInterrupted());
    EXPECT_EQ(s.getState(), Status::NONE);
}

// A value of 250 is kept as given, without clamping. The builder keeps its fields between build()
// calls, so later builds still carry the message.
TEST(StatusBuilder, ChainsAndKeepsUnclampedValue) {
    auto b = StatusBuilder::builder();
    b->setMessage("m")->setValue(250)->setState(Status::RUNNING);
    EXPECT_EQ(b->build().getValue(), 250);
    b->setState(Status::COMPLETED);
    EXPECT_EQ(b->build().getState(), Status::COMPLETED);
    EXPECT_EQ(b->build().getMessage(), "m");
}

TEST(StatusController, InterruptEmitsEveryTimeAndResetIsSilent) {
    StatusController c;
    QSignalSpy spy(&c, &StatusController::interrupted);
    c.interrupt();
    c.interrupt();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(c.isInterrupted());
    c.reset();
    EXPECT_FALSE(c.isInterrupted());
    EXPECT_EQ(spy.count(), 2);
}

TEST(StatusController, SameStatusTwiceEmitsTwice) {
    StatusController c;
    QSignalSpy spy(&c, &StatusController::status);
    const Status s = StatusBuilder::builder()->setMessage("x")->build();
    c.setStatus(s);
    c.setStatus(s);
    EXPECT_EQ(spy.count(), 2);
}

TEST(StatusController, WorkerStatusArrivesAsIndependentCopy) {
    StatusController c;
    QObject receiver;
    QString received;
    // The receiver lives in the test thread while the worker emits, so delivery is queued and the
    // Status is copied into the event. The edit on the worker's local copy afterwards does not
    // reach received.
    QObject::connect(&c, &StatusController::status, &receiver,
                     [&](const Status& s) { received = s.getMessage(); });
    QThread* worker = QThread::create([&] {
        Status s = StatusBuilder::builder()->setMessage("from worker")->build();
        c.setStatus(s);
        s.setMessage("changed afterwards");
    });
    worker->start();
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();
    EXPECT_EQ(received, "from worker");
}

TEST(StatusController, RegistersStatusForQueuedSignals) {
    // Constructing a controller is enough to register Status by name, which queued signals need in
    // order to copy it across threads.
    StatusController c;
    const QMetaType type = QMetaType::fromName("Status");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<Status>());
}

TEST(StatusController, QueuedStatusesArriveInEmissionOrder) {
    StatusController c;
    QObject receiver;
    QList<int> values;
    QObject::connect(&c, &StatusController::status, &receiver, [&](const Status& s) { values << s.getValue(); });
    QThread* worker = QThread::create([&] {
        auto builder = StatusBuilder::builder();
        for (int v = 0; v <= 100; v += 10)
            c.setStatus(builder->setValue(static_cast<unsigned char>(v))->setState(Status::RUNNING)->build());
        // The reused builder still holds value 100, so the final COMPLETED status adds a second
        // 100, for twelve values in all.
        c.setStatus(builder->setState(Status::COMPLETED)->build());
    });
    worker->start();
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();
    EXPECT_EQ(values, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
}
