// Image sequences written whole or not at all.
#include "video/StagedImageVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace tavrimond {

StagedImageVideoEncoder::StagedImageVideoEncoder(const QString& outputPath)
    : outputPath(QFileInfo(outputPath).absoluteFilePath()), named(this->outputPath) {}

StagedImageVideoEncoder::~StagedImageVideoEncoder() = default;

QString StagedImageVideoEncoder::stagingPath() const {
    return staging ? staging->path() : QString();
}

std::expected<void, QString> StagedImageVideoEncoder::begin() {
    const QFileInfo info(outputPath);
    if (!QFileInfo(info.absolutePath()).isDir())
        return std::unexpected(QStringLiteral("Output folder does not exist: %1").arg(info.absolutePath()));
    // In the output folder, so that end() only renames; hidden and plainly ours should a killed
    // run leave it behind.
    auto dir = std::make_unique<QTemporaryDir>(info.absolutePath() + "/." + info.completeBaseName() +
                                               ".tavrimond-frames-XXXXXX");
    if (!dir->isValid())
        return std::unexpected(
            QStringLiteral("Cannot write the frames in %1: %2").arg(info.absolutePath(), dir->errorString()));
    staging = std::move(dir);
    staged = std::make_unique<ImageVideoEncoder>(staging->filePath(info.fileName()));
    frames = 0;
    finished = false;
    failure.reset();
    return {};
}

std::expected<void, QString> StagedImageVideoEncoder::addFrame(const QImage& image) {
    if (failure)
        return std::unexpected(*failure);
    if (!staged)
        return std::unexpected(QStringLiteral("The image sequence %1 was not started.").arg(outputPath));
    if (auto written = staged->addFrame(image); !written) {
        failure = written.error();
        return written;
    }
    ++frames;
    return {};
}

std::expected<void, QString> StagedImageVideoEncoder::end() {
    if (failure)
        return std::unexpected(*failure);
    if (!staged)
        return std::unexpected(QStringLiteral("The image sequence %1 was not started.").arg(outputPath));
    // Names of the new frames, to keep them when the old sequence's leftovers go.
    QSet<QString> written;
    for (std::uint32_t number = 1; number <= frames; ++number) {
        const QString target = named.frameFileName(number);
        std::error_code error;
        // A rename replaces an older file of that name in one step.
        std::filesystem::rename(staged->frameFileName(number).toStdString(), target.toStdString(), error);
        if (error) {
            for (const QString& moved : written)
                QFile::remove(moved);
            failure = QStringLiteral("Cannot write image \"%1\": %2")
                          .arg(target, QString::fromStdString(error.message()));
            return std::unexpected(*failure);
        }
        written.insert(target);
    }
    for (const QString& old : replacedFiles)
        if (!written.contains(QFileInfo(old).absoluteFilePath()))
            QFile::remove(old);
    staged.reset();
    staging.reset();
    finished = true;
    return {};
}

} // namespace tavrimond
