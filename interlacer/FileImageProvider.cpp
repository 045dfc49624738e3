// Views decoded from files, turned for horizontal lenticules.
#include "interlacer/FileImageProvider.h"

#include "interlacer/ViewFileReader.h"

#include <QDebug>
#include <QFileInfo>

namespace tavrimond {

// Keeps the path list and the turn as given; every index passed to the methods below must be below
// the number of paths, as `files.at` is used on it.
FileImageProvider::FileImageProvider(const QStringList& files, Rotation rotation) : files(files), rotation(rotation) {}

std::uint16_t FileImageProvider::getNumberOfImages() const {
    return static_cast<std::uint16_t>(files.size());
}

// Delegates to readImage, so the decode and the turn happen in one place. A failure is logged with
// the quoted path and answered with a fresh empty Image, so the caller always gets a non-null
// pointer.
std::unique_ptr<Image> FileImageProvider::getImage(std::uint16_t index) const {
    auto image = readImage(index);
    if (!image) {
        qCritical().noquote() << QStringLiteral("Error reading image file %1: %2").arg(getImageName(index), image.error());
        return std::make_unique<Image>();
    }
    return std::move(*image);
}

std::expected<std::unique_ptr<Image>, QString> FileImageProvider::readImage(std::uint16_t index) const {
    auto image = std::make_unique<Image>();
    if (auto read = image->read(files.at(index)); !read)
        return std::unexpected(read.error());
    // `rotate` records a library error on the image instead of throwing it, so the `hasFailed`
    // check after the turn is what catches a failed quarter turn.
    if (rotation == CLOCKWISE)
        image->rotate(90);
    else if (rotation == COUNTERCLOCKWISE)
        image->rotate(-90);
    if (image->hasFailed())
        return std::unexpected(image->getError());
    return image;
}

// Default costs when the header gives no valid size. Example: 1000 x 800 pixels is 6,400,000 bytes
// of pixels; with a turn the peak is 12,800,000 plus the file's size, and a negative file size
// counts as 0.
ImageProvider::LoadCost FileImageProvider::getLoadCost(std::uint16_t index) const {
    const QString& path = files.at(index);
    const auto size = tavrimond::ViewFileReader::readSize(path);
    if (!size || !size->isValid())
        return {};
    const std::uint64_t pixels = std::uint64_t(size->width()) * std::uint64_t(size->height()) * 8;
    // A quarter turn holds the turned copy beside the decoded one for a moment.
    const std::uint64_t turned = rotation == NONE ? 0 : pixels;
    return {pixels, pixels + turned + std::uint64_t(std::max<qint64>(0, QFileInfo(path).size()))};
}

QString FileImageProvider::getImageName(std::uint16_t index) const {
    // The quoted path, as it appears in log messages.
    return QStringLiteral("\"%1\"").arg(files.at(index));
}

} // namespace tavrimond
