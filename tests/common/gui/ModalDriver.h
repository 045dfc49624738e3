// Test helper that answers the modal windows a blocking call opens, one scripted step per
// window, so that file dialogs and message boxes can run without a person.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tavrimond {

class ModalDriver {
public:
    using Step = std::function<void(QWidget* modal)>;

    explicit ModalDriver(std::vector<Step> steps) : steps(std::move(steps)) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    // Windows the script leaves alone (the waiting dialog of a job, which closes itself).
    void ignore(std::function<bool(QWidget*)> predicate) { ignored = std::move(predicate); }

    // Steps not yet run; a modal window shown after the script ran out is rejected so that
    // a failing test cannot hang.
    int remaining() const { return int(steps.size() - next); }
    int unexpectedWindows() const { return unexpected; }
    // Both counts, for one assertion at the end of a test.
    void expectDone() const {
        EXPECT_EQ(remaining(), 0) << "modal windows expected but never shown";
        EXPECT_EQ(unexpected, 0) << "modal windows shown that the script did not expect";
    }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == acted || (ignored && ignored(modal)))
            return;
        acted = modal;
        if (next >= steps.size()) {
            ++unexpected;
            modal->close();
            return;
        }
        steps[next++](modal);
    }

    std::vector<Step> steps;
    size_t next = 0;
    int unexpected = 0;
    QPointer<QWidget> acted;
    std::function<bool(QWidget*)> ignored;
    QTimer timer;
};

} // namespace tavrimond
