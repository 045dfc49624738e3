// Loaders of the video tab: thin wrappers over VideoReader that own a copy of their input.
#include "tavrimond/gui/forms/FrameLoaderUtils.h"

#include "video/VideoReader.h"

#include <QFileInfo>

namespace tavrimond {

FrameLoader FrameLoaderUtils::videoFileLoader(const QString& path) {
    return [path](std::shared_ptr<StatusController> controller) {
        return VideoReader::readVideoFile(path, std::move(controller));
    };
}

FrameLoader FrameLoaderUtils::imageSequenceLoader(const QList<QString>& paths) {
    return [paths](std::shared_ptr<StatusController> controller) {
        return VideoReader::readImageSequence(paths, std::move(controller));
    };
}

bool FrameLoaderUtils::isVideoFile(const QString& path) {
    // The text after the file name's last dot: "clip.v2.MP4" is a video.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("webm");
}

std::optional<FrameLoader> FrameLoaderUtils::loaderForSelection(const QStringList& files) {
    if (files.isEmpty())
        return std::nullopt;
    if (isVideoFile(files.first()))
        return videoFileLoader(files.first());
    return imageSequenceLoader(files);
}

} // namespace tavrimond
