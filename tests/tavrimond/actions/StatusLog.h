#pragma once
// The statuses a job publishes on one controller, as they arrive from whichever thread.
#include "common/StatusController.h"

#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tavrimond::testing {

struct StatusLog {
    std::mutex mutex;
    std::vector<Status> statuses;
    // Called on the publishing thread after a status is logged; a test may act on one (for
    // example cancel the job at a chosen moment).
    std::function<void(const Status&)> onStatus;

    void attach(StatusController& controller) {
        QObject::connect(
            &controller, &StatusController::status, &controller,
            [this](const Status& s) {
                {
                    std::lock_guard lock(mutex);
                    statuses.push_back(s);
                }
                if (onStatus)
                    onStatus(s);
            },
            Qt::DirectConnection);
    }
    std::vector<Status> all() {
        std::lock_guard lock(mutex);
        return statuses;
    }
    QStringList messages() {
        QStringList result;
        for (const Status& s : all())
            result << s.getMessage();
        return result;
    }
    // The smallest and largest value shown under a message; {-1, -1} when it never came.
    std::pair<int, int> range(const QString& message) {
        int low = -1, high = -1;
        for (const Status& s : all())
            if (s.getMessage() == message) {
                low = low < 0 ? s.getValue() : std::min(low, int(s.getValue()));
                high = std::max(high, int(s.getValue()));
            }
        return {low, high};
    }
};

} // namespace tavrimond::testing
