// An image sequence that appears all at once: the frames are written under hidden names in a
// staging folder beside the output and get their real names ("turn_001.png", ...) only in end(),
// once every frame is on the disk. A cancelled or failed export leaves no frame under a real name,
// so nothing in the folder looks like a finished sequence that is not one.
#pragma once

#include "video/ImageVideoEncoder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace tavrimond {

class StagedImageVideoEncoder : public VideoEncoder {
public:
    explicit StagedImageVideoEncoder(const QString& outputPath);
    // Removes the staging folder with whatever it still holds.
    ~StagedImageVideoEncoder() override;

    // Files of an older sequence that the user agreed to replace: once the new frames are in
    // place, those among them that no new frame took over are removed, so the folder shows one
    // sequence, not the new one trailed by the old one's last frames.
    void setReplacedFiles(const QStringList& files) { replacedFiles = files; }

    // Makes the hidden staging folder in the output folder.
    std::expected<void, QString> begin() override;
    std::expected<void, QString> addFrame(const QImage& image) override;
    // Moves every staged frame onto its real name. When a move fails, the frames already moved
    // are removed again and the error returned.
    std::expected<void, QString> end() override;

    // Real name of frame `number` (counted from 1).
    QString frameFileName(std::uint32_t number) const { return named.frameFileName(number); }
    std::uint32_t frameCount() const { return frames; }
    bool isFinished() const { return finished; }
    // The staging folder while the export runs; empty before begin() and after end().
    QString stagingPath() const;

private:
    QString outputPath;
    // Gives the real names; never writes.
    ImageVideoEncoder named;
    std::unique_ptr<QTemporaryDir> staging;
    std::unique_ptr<ImageVideoEncoder> staged;
    QStringList replacedFiles;
    std::uint32_t frames = 0;
    bool finished = false;
    std::optional<QString> failure;
};

} // namespace tavrimond
