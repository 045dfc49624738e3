// Safe reading of the user's view files: only regular files are read (a link to a device or a
// pipe could be read forever), sizes come from the header alone, and a file that its decoder
// reports as truncated or corrupt is refused rather than printed with a grey band.
#pragma once

#include <Magick++.h>

#include <QFile>
#include <QSize>
#include <QString>

#include <expected>

namespace tavrimond {

class ViewFileReader {
public:
    // At most this much of a file is read to learn its size when Qt cannot read its header.
    static constexpr qint64 HEADER_BYTES = 16LL * 1024 * 1024;

    // Opens the file for reading when it is a regular file (links are followed); otherwise, or
    // when it cannot be opened, the reason.
    static std::expected<void, QString> openRegularFile(QFile& file);

    // The width and height stored in the file's header, without decoding the pixels.
    static std::expected<QSize, QString> readSize(const QString& path);

    // Decodes the whole file into the image. A file that is not regular, that cannot be read,
    // or whose decoder reports it truncated or corrupt gives the reason; warnings that leave a
    // whole image (such as a colour profile that libpng dislikes) are let through.
    static std::expected<void, QString> decode(const QString& path, Magick::Image& image);
};

} // namespace tavrimond
