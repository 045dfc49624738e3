// Views decoded from files, turned for horizontal lenticules.
#include "interlacer/FileImageProvider.h"

#include <QDebug>

FileImageProvider::FileImageProvider(const QStringList& files, Rotation rotation) : files(files), rotation(rotation) {}

std::uint16_t FileImageProvider::getNumberOfImages() const {
    return static_cast<std::uint16_t>(files.size());
}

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
    if (rotation == CLOCKWISE)
        image->rotate(90);
    else if (rotation == COUNTERCLOCKWISE)
        image->rotate(-90);
    return image;
}

QString FileImageProvider::getImageName(std::uint16_t index) const {
    return QStringLiteral("\"%1\"").arg(files.at(index));
}
