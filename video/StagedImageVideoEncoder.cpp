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

namespace {

// A rename replaces a file of the target's name in one step.
std::error_code move(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    return error;
}

} // namespace

std::expected<void, QString> StagedImageVideoEncoder::end() {
    if (failure)
        return std::unexpected(*failure);
    if (!staged)
        return std::unexpected(QStringLiteral("The image sequence %1 was not started.").arg(outputPath));

    // Older frames of the same names step aside into the staging folder first, so that a move
    // that fails half-way can put everything back as it was.
    QList<std::pair<QString, QString>> asideFiles; // {real name, name aside}
    QStringList moved;
    const auto rollBack = [&](const QString& target, const std::error_code& error) {
        for (const QString& file : moved)
            QFile::remove(file);
        for (const auto& [real, aside] : asideFiles)
            move(aside, real);
        failure = QStringLiteral("Cannot write image \"%1\": %2").arg(target, QString::fromStdString(error.message()));
        return std::unexpected(*failure);
    };
    const QString asideFolder = staging->filePath(QStringLiteral("replaced"));
    QDir().mkpath(asideFolder);
    for (std::uint32_t number = 1; number <= frames; ++number) {
        const QString target = named.frameFileName(number);
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            continue;
        const QString aside = asideFolder + "/" + QFileInfo(target).fileName();
        if (const std::error_code error = move(target, aside))
            return rollBack(target, error);
        asideFiles.append({target, aside});
    }
    for (std::uint32_t number = 1; number <= frames; ++number) {
        const QString target = named.frameFileName(number);
        if (const std::error_code error = move(staged->frameFileName(number), target))
            return rollBack(target, error);
        moved << target;
    }

    // The older sequence's frames that no new frame took over go with it.
    const QSet<QString> written(moved.begin(), moved.end());
    for (const QString& old : replacedFiles)
        if (!written.contains(QFileInfo(old).absoluteFilePath()))
            QFile::remove(old);
    staged.reset();
    staging.reset();
    finished = true;
    return {};
}

} // namespace tavrimond
