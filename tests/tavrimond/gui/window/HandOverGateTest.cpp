// The gate in front of a handed-over project: it waits for a message box until the code that
// asked the question has its answer, lets the latest of several paths through once, and lets a
// job's modal waiting dialog (shown without waiting for an answer) hold nothing back.
#include "tavrimond/gui/window/HandOverGate.h"

#include "tests/support/EventLoopWaits.h"
#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

class HandOverGateTest : public ::testing::Test {
protected:
    // Lets the gate look at its waiting path again, on its own timer, at least `times` times:
    // a path it would let through too early goes through in one of these looks.
    void letTheGateLookAgain(int times = 3) {
        auto* looks = gate.findChild<QTimer*>();
        ASSERT_NE(looks, nullptr);
        ASSERT_TRUE(looks->isActive());
        QSignalSpy seen(looks, &QTimer::timeout);
        // A gate that lets the path through stops looking: the events then tell the fault.
        ASSERT_TRUE_WITHIN(seen.count() >= times || !looks->isActive(), 60000);
    }

    QStringList events;
    HandOverGate gate{[this](const QString& path) { events << "received " + path; }};
};

TEST_F(HandOverGateTest, NothingOpenLetsThePathThroughAtOnce) {
    gate.offer("a.tavrimond");
    EXPECT_EQ(events, QStringList({"received a.tavrimond"})) << events.join(", ").toStdString();
    EXPECT_FALSE(gate.isHolding());
}

TEST_F(HandOverGateTest, AQuestionHoldsThePathUntilItsCallerHasTheAnswerAndTheLatestPathPasses) {
    QTimer::singleShot(0, [this] {
        QMessageBox box(QMessageBox::Question, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, &box, [this, &box] {
            gate.offer("first.tavrimond");
            gate.offer("second.tavrimond");
            events << "offered";
            EXPECT_TRUE(gate.isHolding());
            box.done(QMessageBox::Yes);
            // The box is gone, but its loop has not returned to the caller: a slow return must
            // not let the path through in between.
            letTheGateLookAgain();
            events << "closed";
        });
        box.exec();
        events << "answered";
    });
    // The box's loop and its caller have returned by the time this loop looks again.
    ASSERT_TRUE_WITHIN(events.size() >= 4, 10000);
    EXPECT_EQ(events, QStringList({"offered", "closed", "answered", "received second.tavrimond"}))
        << events.join(", ").toStdString();
    EXPECT_FALSE(gate.isHolding());
}

TEST_F(HandOverGateTest, APathArrivingBetweenTheAnswerAndItsCallerWaitsForTheCaller) {
    QTimer::singleShot(0, [this] {
        QMessageBox box(QMessageBox::Question, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, &box, [this, &box] {
            box.done(QMessageBox::Yes);
            gate.offer("late.tavrimond");
            letTheGateLookAgain();
            events << "closed";
        });
        box.exec();
        events << "answered";
    });
    ASSERT_TRUE_WITHIN(events.size() >= 3, 10000);
    EXPECT_EQ(events, QStringList({"closed", "answered", "received late.tavrimond"}))
        << events.join(", ").toStdString();
}

TEST_F(HandOverGateTest, NestedQuestionsHoldThePathUntilTheOutermostHasBeenAnswered) {
    QTimer::singleShot(0, [this] {
        QMessageBox outer(QMessageBox::Question, "Outer", "Go on?", QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, &outer, [this, &outer] {
            QMessageBox inner(QMessageBox::Warning, "Inner", "Sure?", QMessageBox::Ok);
            QTimer::singleShot(0, &inner, [this, &inner] {
                gate.offer("handed.tavrimond");
                inner.done(QMessageBox::Ok);
            });
            inner.exec();
            // Still under the outer question.
            letTheGateLookAgain();
            events << "inner answered";
            outer.done(QMessageBox::Yes);
        });
        outer.exec();
        events << "outer answered";
    });
    ASSERT_TRUE_WITHIN(events.size() >= 3, 10000);
    EXPECT_EQ(events, QStringList({"inner answered", "outer answered", "received handed.tavrimond"}))
        << events.join(", ").toStdString();
}

// Each path held back is told at once, before anything is answered, with the windows that hold
// it in the order they were shown; a path that passes is not.
TEST(HandOverGateNoticeTest, EachHeldPathTellsTheWindowsThatHoldIt) {
    QStringList events;
    QList<QStringList> notices; // the titles of the windows told
    HandOverGate gate([&](const QString& path) { events << "received " + path; },
                      [&](const QList<QWidget*>& holding) {
                          QStringList titles;
                          for (const QWidget* window : holding)
                              titles << window->windowTitle();
                          notices << titles;
                          events << "held";
                      });
    gate.offer("free.tavrimond");
    EXPECT_TRUE(notices.isEmpty());

    QTimer::singleShot(0, [&] {
        QMessageBox outer(QMessageBox::Question, "Outer", "Go on?", QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, &outer, [&] {
            QMessageBox inner(QMessageBox::Warning, "Inner", "Sure?", QMessageBox::Ok);
            QTimer::singleShot(0, &inner, [&] {
                gate.offer("first.tavrimond");
                gate.offer("second.tavrimond");
                events << "offered";
                inner.done(QMessageBox::Ok);
            });
            inner.exec();
            outer.done(QMessageBox::Yes);
        });
        outer.exec();
    });
    ASSERT_TRUE_WITHIN(events.contains("received second.tavrimond"), 10000);
    EXPECT_EQ(events, QStringList({"received free.tavrimond", "held", "held", "offered",
                                   "received second.tavrimond"}))
        << events.join(", ").toStdString();
    EXPECT_EQ(notices, QList<QStringList>({{"Outer", "Inner"}, {"Outer", "Inner"}}));
}

TEST_F(HandOverGateTest, AModalWindowShownWithoutWaitingForItHoldsNothingBack) {
    // As the waiting dialog of a job: modal, but nobody waits in a loop of its own for it.
    QDialog waiting;
    waiting.setModal(true);
    waiting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting));
    gate.offer("during-job.tavrimond");
    EXPECT_EQ(events, QStringList({"received during-job.tavrimond"})) << events.join(", ").toStdString();
}

} // namespace
