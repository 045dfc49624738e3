// Views read from the user's image files, turned a quarter turn for horizontal lenticules.
#pragma once

#include "interlacer/ImageProvider.h"

#include <QStringList>

namespace tavrimond {

class FileImageProvider : public ImageProvider {
public:
    enum Rotation : int { NONE = 0, CLOCKWISE = 1, COUNTERCLOCKWISE = 2 };

    FileImageProvider(const QStringList& files, Rotation rotation);

    std::uint16_t getNumberOfImages() const override;
    // A file that cannot be read yields an image without pixels (the cause is logged).
    std::unique_ptr<Image> getImage(std::uint16_t index) const override;
    std::expected<std::unique_ptr<Image>, QString> readImage(std::uint16_t index) const override;
    // From the file's header: 16-bit quanta of four channels, and the file read into memory whole.
    LoadCost getLoadCost(std::uint16_t index) const override;
    QString getImageName(std::uint16_t index) const override;

private:
    QStringList files;
    Rotation rotation;
};

} // namespace tavrimond
