// Loads a whole video file or image sequence into memory as RGB888 frames, with progress
// and cancellation through a StatusController.
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QList>
#include <QString>
#include <expected>
#include <memory>
#include <vector>

namespace tavrimond {

class VideoReader {
public:
    // Decodes the first video stream. Frames keep their own size when it changes mid-stream.
    // A read error is a failure with a message, not a shorter video; an interrupted
    // controller gives "Cancelled".
    static std::expected<std::vector<QImage>, QString> readVideoFile(const QString& path,
                                                                     std::shared_ptr<StatusController> controller);

    // Reads the files in list order; the first file that does not decode ends the call.
    static std::expected<std::vector<QImage>, QString> readImageSequence(const QList<QString>& files,
                                                                         std::shared_ptr<StatusController> controller);
};

} // namespace tavrimond
