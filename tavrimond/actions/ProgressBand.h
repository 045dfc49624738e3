#pragma once
// One stage of a job as a band of its progress bar, and the offline render shown in such a band.
#include "common/StatusController.h"
#include "renderer/FileImageRenderer.h"

#include <QImage>
#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tavrimond {

// The stage's own 0..100 becomes offset + factor x value on the job's bar, under the band's
// message.
struct ProgressBand {
    QString message;
    double offset = 0.0;
    double factor = 1.0;

    unsigned char map(unsigned char value) const;

    // Passes every status of `stage` on to `bar`, mapped into this band, until the connection
    // is cut. Direct: a renderer reports on its own thread, and setStatus is safe from any.
    QMetaObject::Connection relay(StatusController& stage, std::shared_ptr<StatusController> bar) const;

    // One render at width x height, the renderer's progress (reported on `stage`, the
    // renderer's controller) shown in this band of `bar`. Returns once the last progress of the
    // render has been passed on, so that none lands in the next band. Empty when the renderer
    // gave no frame.
    std::optional<QImage> render(FileImageRenderer& renderer, std::uint16_t width, std::uint16_t height,
                                 StatusController& stage, std::shared_ptr<StatusController> bar) const;
};

} // namespace tavrimond
