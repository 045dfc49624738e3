// The loaders behind the video tab's "Load video" entries: a load is one call that decodes a
// whole video file or image sequence into memory on a worker thread, reporting on, and
// stopping at, the controller it is given.
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrimond {

// Decodes frames, frame 0 first, or answers with the text shown to the user.
using FrameLoader =
    std::function<std::expected<std::vector<QImage>, QString>(std::shared_ptr<StatusController>)>;

namespace FrameLoaderUtils {

// Loads the first video stream of the file.
FrameLoader videoFileLoader(const QString& path);
// Loads the images in the given order; nothing is sorted.
FrameLoader imageSequenceLoader(const QList<QString>& paths);

// A suffix of "mp4" or "webm", in any case, names a video.
bool isVideoFile(const QString& path);

// What a selection from the load dialog means: a first file that is a video is loaded alone,
// otherwise every file is an image of the sequence, in the selection's order. Nothing for an
// empty selection.
std::optional<FrameLoader> loaderForSelection(const QStringList& files);

} // namespace FrameLoaderUtils

} // namespace tavrimond
