// Numbered image sequence output. Each file is written under a temporary name and renamed
// when complete, so a failed write never leaves a truncated image or spoils an older one.
#include "video/ImageVideoEncoder.h"

#include "common/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace tavrimond {

ImageVideoEncoder::ImageVideoEncoder(const QString& outputPath) : outputPath(outputPath) {}

std::expected<void, QString> ImageVideoEncoder::begin() {
    // Only a check: the numbering goes on from wherever it stands.
    const QFileInfo folder(QFileInfo(outputPath).absolutePath());
    if (!folder.isDir())
        return std::unexpected(QStringLiteral("Output folder does not exist: %1").arg(folder.filePath()));
    return {};
}

QString ImageVideoEncoder::frameFileName(std::uint32_t number) const {
    const QFileInfo info(outputPath);
    return info.absolutePath() + "/" + info.completeBaseName() + "_" +
           QString("%1").arg(number, 3, 10, QChar('0')) + "." + info.suffix();
}

std::expected<void, QString> ImageVideoEncoder::addFrame(const QImage& image) {
    ++frameCounter;
    const QString fileName = frameFileName(frameCounter);
    const QByteArray format = QFileInfo(outputPath).suffix().toLower().toLatin1();

    tavrimond::SaveFile file(fileName);
    if (auto opened = file.open(); !opened)
        return opened;
    QImageWriter writer(&file.device(), format);
    if (!writer.write(image)) {
        // A failed write to the disk tells more than the encoder's summary of it.
        const QString reason = file.device().error() != QFileDevice::NoError ? file.device().errorString()
                                                                             : writer.errorString();
        return std::unexpected(QStringLiteral("Cannot write image \"%1\": %2").arg(fileName, reason));
    }
    return file.commit();
}

std::expected<void, QString> ImageVideoEncoder::end() {
    return {};
}

} // namespace tavrimond
