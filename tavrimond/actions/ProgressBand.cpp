#include "tavrimond/actions/ProgressBand.h"

#include "common/StatusBuilder.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

// The renderer hands its progress to the thread it lives on through queued calls; a marker
// queued behind them tells when the last one of a render has been relayed. Bounded, so that a
// GUI thread that no longer runs its events (the program ending) never holds the job.
void drainQueuedProgress(QObject& renderer) {
    if (renderer.thread() == QThread::currentThread())
        return;
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(&renderer, [done] { done->release(); }, Qt::QueuedConnection);
    done->tryAcquire(1, 10000);
}

} // namespace

unsigned char ProgressBand::map(unsigned char value) const {
    return static_cast<unsigned char>(std::clamp(std::round(offset + factor * value), 0.0, 100.0));
}

QMetaObject::Connection ProgressBand::relay(StatusController& stage, std::shared_ptr<StatusController> bar) const {
    return QObject::connect(
        &stage, &StatusController::status, &stage,
        [bar = std::move(bar), band = *this](const Status& s) {
            bar->setStatus(StatusBuilder::builder()
                               ->setState(s.getState())
                               ->setMessage(band.message)
                               ->setDescription(s.getDescription())
                               ->setValue(band.map(s.getValue()))
                               ->build());
        },
        Qt::DirectConnection);
}

std::optional<QImage> ProgressBand::render(FileImageRenderer& renderer, std::uint16_t width, std::uint16_t height,
                                           StatusController& stage, std::shared_ptr<StatusController> bar) const {
    const QMetaObject::Connection connection = relay(stage, std::move(bar));
    std::optional<QImage> image = renderer.render(width, height);
    drainQueuedProgress(renderer);
    QObject::disconnect(connection);
    return image;
}

} // namespace tavrimond
