// Test helper that answers the modal windows a blocking call opens, one scripted step per
// window, so that file dialogs and message boxes can run without a person.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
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

    // Steps not yet run; a modal window shown after the script ran out is rejected so that
    // a failing test cannot hang.
    int remaining() const { return int(steps.size() - next); }
    int unexpectedWindows() const { return unexpected; }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == acted)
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
    QTimer timer;
};

} // namespace tavrimond
