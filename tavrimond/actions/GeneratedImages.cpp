/*
 * Writes a generated depth map or refocused image into a FileData record. The thumbnail, the
 * preview and the generated flag are set inside one begin/end data change.
 */
#include "tavrimond/actions/GeneratedImages.h"

#include "data/FileData.h"

namespace tavrimond::GeneratedImages {

void storeDepthMap(FileData& file, const QByteArray& thumbnail, const QByteArray& preview) {
    file.beginDataChange();
    file.setDepthThumbnail(thumbnail);
    file.setDepthImage(preview);
    file.setDepthThumbnailGenerated(true);
    file.endDataChange();
}

void storeRefocusedImage(FileData& file, const QByteArray& thumbnail, const QByteArray& preview) {
    file.beginDataChange();
    file.setBokehThumbnail(thumbnail);
    file.setBokehImage(preview);
    file.setBokehImageGenerated(true);
    file.endDataChange();
}

} // namespace tavrimond::GeneratedImages
