// Views decoded from files, turned for horizontal lenticules.
#include "interlacer/FileImageProvider.h"

FileImageProvider::FileImageProvider(const QStringList& files, Rotation rotation) : files(files), rotation(rotation) {}

std::uint16_t FileImageProvider::getNumberOfImages() const {
    return static_cast<std::uint16_t>(files.size());
}

std::unique_ptr<Image> FileImageProvider::getImage(std::uint16_t index) const {
    auto image = std::make_unique<Image>();
    if (!image->load(files.at(index)))
        return image;
    if (rotation == CLOCKWISE)
        image->rotate(90);
    else if (rotation == COUNTERCLOCKWISE)
        image->rotate(-90);
    return image;
}

QString FileImageProvider::getImageName(std::uint16_t index) const {
    return QStringLiteral("\"%1\"").arg(files.at(index));
}
