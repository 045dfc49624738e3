// Reads a source image for the window's thumbnails and previews through the interlacing job's own
// reader, so that the window refuses what the job refuses, in the same words. A file that decodes
// only in part (a truncated JPEG) gives the part that was decoded along with the reason.
#pragma once

#include <QImage>
#include <QString>

namespace tavrimond {

class ViewImageLoader {
public:
    struct Result {
        // Fitted into the size asked for, never enlarged; null when nothing could be decoded.
        QImage image;
        // Why the file could not be read as a whole; empty when it was.
        QString failure;
    };

    // Needs GraphicsMagick set up, as the program's start does. Safe on any thread.
    static Result load(const QString& path, int size);
};

} // namespace tavrimond
