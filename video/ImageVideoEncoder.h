// Writes every frame as a numbered image file beside the output path ("turn.png" gives
// "turn_001.png", "turn_002.png", ...); the suffix chooses the image format.
#pragma once

#include "video/VideoEncoder.h"

#include <QString>
#include <cstdint>

namespace tavrimond {

class ImageVideoEncoder : public VideoEncoder {
public:
    explicit ImageVideoEncoder(const QString& outputPath);

    std::expected<void, QString> begin() override;
    std::expected<void, QString> addFrame(const QImage& image) override;
    std::expected<void, QString> end() override;

    // Name of the file that frame `number` (counted from 1) is written to.
    QString frameFileName(std::uint32_t number) const;

private:
    QString outputPath;
    // 32 bits so that long sequences never wrap around onto their own first files.
    std::uint32_t frameCounter = 0;
};

} // namespace tavrimond
