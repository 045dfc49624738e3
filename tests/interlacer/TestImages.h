// Helpers of the interlacer tests: small image files and canvases made by the tests themselves.
#pragma once

#include "interlacer/Image.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <functional>

#include <zlib.h>

namespace tavrimond {

namespace TestImages {

// Writes a width x height image whose pixel (x, y) has the colour f(x, y) (8 bits per channel).
inline bool write(const QString& path, int width, int height, const std::function<QColor(int, int)>& f,
                  const char* format = nullptr) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, f(x, y));
    return image.save(path, format);
}

inline bool writeUniform(const QString& path, int width, int height, QColor color) {
    return write(path, width, height, [color](int, int) { return color; });
}

// The image as PNG followed by a text chunk with a wrong checksum: libpng reads every row and
// warns at the end of the file, where GraphicsMagick reads the image all the same.
inline bool writePngWithABadTrailingChunk(const QString& path, const QImage& image) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "png"))
            return false;
    }
    const QByteArray text("Comment\0damaged", 15);
    QByteArray chunk;
    for (int shift : {24, 16, 8, 0})
        chunk.append(char((text.size() >> shift) & 0xff));
    chunk.append("tEXt").append(text).append("\0\0\0\0", 4);
    bytes.insert(bytes.size() - 12, chunk); // before IEND
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The image as PNG whose pixels are split into two data chunks, the first of `firstBytes`
// bytes with a wrong checksum: libpng gives up within the first rows, where GraphicsMagick
// reads the image all the same.
inline bool writePngWithABadFirstDataChunk(const QString& path, const QImage& image, int firstBytes) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "png"))
            return false;
    }
    auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    auto chunk = [&](const QByteArray& type, const QByteArray& data, bool damaged) {
        const QByteArray body = type + data;
        const auto crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        return bigEndian(quint32(data.size())) + body + bigEndian(damaged ? ~crc : crc);
    };
    // The chunks before the pixels as they are; the pixels' compressed stream gathered.
    QByteArray head = png.left(8);
    QByteArray pixels;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
                               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT")
            pixels += png.mid(at + 8, length);
        else if (type != "IEND")
            head += png.mid(at, 12 + qsizetype(length));
        at += 12 + qsizetype(length);
    }
    if (pixels.size() <= firstBytes)
        return false;
    const QByteArray bytes = head + chunk("IDAT", pixels.left(firstBytes), true) +
                             chunk("IDAT", pixels.mid(firstBytes), false) + chunk("IEND", {}, false);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The image as written by the engine, read back with Qt.
inline QImage read(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace TestImages

} // namespace tavrimond
