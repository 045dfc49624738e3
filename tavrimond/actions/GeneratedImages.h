// Storing what a depth estimation or a refocus made into an image's record: its thumbnail and its
// preview, marked as generated, in one data change so that the list and the preview repaint once.
// GUI thread only, as every change of a record.
#pragma once

#include <QByteArray>
#include <QSize>

namespace tavrimond {

class FileData;

namespace GeneratedImages {

// Depth maps and refocused images shown in the window are computed at this size; the full size
// is only for exports.
inline const QSize PREVIEW_SIZE(2000, 2000);

void storeDepthMap(FileData& file, const QByteArray& thumbnail, const QByteArray& preview);
void storeRefocusedImage(FileData& file, const QByteArray& thumbnail, const QByteArray& preview);

} // namespace GeneratedImages

} // namespace tavrimond
