#pragma once
// Waits that keep the event loop running until a condition holds, and fail the test when the
// bound runs out. Qt's own QTRY_* macros report through QtTest's result logger, which a
// GoogleTest program never starts: a timeout there returns from the test silently and the test
// passes. Use these instead.
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

// Fails (and leaves the current function) unless `condition` becomes true within `timeoutMs`.
#define ASSERT_TRUE_WITHIN(condition, timeoutMs)                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(condition); }, (timeoutMs)))      \
        << "still false after " << (timeoutMs) << " ms: " #condition

// Fails (and leaves the current function) unless `actual == expected` within `timeoutMs`;
// the failure shows both values as they were when the bound ran out.
#define ASSERT_EQ_WITHIN(actual, expected, timeoutMs)                                              \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&]() { return (actual) == (expected); }, (timeoutMs)));  \
        ASSERT_EQ((actual), (expected)) << "after waiting " << (timeoutMs) << " ms";               \
    } while (false)
