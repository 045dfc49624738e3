// Runs one pitch-test job on the calling thread: canvas at the printer's resolution, the chart
// drawn into it, the PNG file written, with progress and cancellation on one channel. The
// mechanical and optical workers differ only in the chart they draw and how the log names it.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Canvas.h"
#include "interlacer/ChartJobWorker.h"
#include "interlacer/PitchTestWorkerPayload.h"

#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class PitchTestWorker : public ChartJobWorker {
    Q_OBJECT
public:
    // Chart size in pixels.
    unsigned int getWidth() const { return width; }
    unsigned int getHeight() const { return height; }

protected:
    // `title` opens the logged parameters; `type` names the palette there, empty for none.
    PitchTestWorker(const PitchTestWorkerPayload& chart, QString title, QString type);

    // Draws the chart into the canvas of the chart's size, reporting on `channel`.
    virtual std::expected<void, QString> draw(Canvas& canvas, std::shared_ptr<StatusController> channel) const = 0;

    const PitchTestWorkerPayload& chart() const { return payload; }

private:
    std::expected<void, QString> run() override;

    PitchTestWorkerPayload payload;
    QString title;
    QString type;
    unsigned int width;
    unsigned int height;
};

} // namespace tavrimond
