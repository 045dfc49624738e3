#include "common/StatusBuilder.h"
#include "common/StatusController.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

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
