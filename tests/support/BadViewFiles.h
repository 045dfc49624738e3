// Small view files the window cannot read, made by the tests themselves: an empty file, a text
// file named like a picture, a JPEG cut short, headers that claim impossible images, a link to a
// device, a pipe and a folder.
#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

namespace tavrimond::testing {

// A picture with a pattern in every part, so that a cut-short copy shows where decoding stopped.
inline QImage patternImage(QSize size = QSize(160, 120)) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 8; ++band)
        painter.fillRect(QRect(0, band * size.height() / 8, size.width(), size.height() / 8 + 1),
                         QColor::fromHsv(band * 45, 200, 230));
    painter.end();
    return image;
}

inline QString writeImageFile(const QString& path, QSize size = QSize(160, 120)) {
    EXPECT_TRUE(patternImage(size).save(path)) << path.toStdString();
    return path;
}

inline QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

inline QString writeEmptyFile(const QString& path) { return writeBytes(path, {}); }

inline QString writeTextFile(const QString& path) { return writeBytes(path, "These are words, not pixels.\n"); }

// A baseline JPEG that ends part-way through its pixels: its top decodes, its bottom does not.
inline QString writeTruncatedJpeg(const QString& path, QSize size = QSize(160, 120)) {
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(patternImage(size).save(&buffer, "JPG", 95));
    }
    return writeBytes(path, whole.left(whole.size() / 2));
}

// A PNG of one header chunk, well formed down to its checksum, that claims this size and bit
// depth (8 is the only sound one for its RGB colour type): no decoder can make an image of it.
// With `rows`, the pixels of that many black rows follow, and the file ends there.
inline QByteArray pngClaiming(std::uint32_t width, std::uint32_t height, char bitDepth = 8,
                              std::uint32_t rows = 0) {
    auto bigEndian = [](std::uint32_t value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        const QByteArray body = type + data;
        std::uint32_t crc = 0xffffffffu;
        for (const char byte : body) {
            crc ^= std::uint8_t(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return bigEndian(std::uint32_t(data.size())) + body + bigEndian(~crc);
    };
    // Colour type 2 (RGB), deflate, adaptive filtering, no interlacing.
    const char rest[] = {bitDepth, 2, 0, 0, 0};
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray(rest, 5);
    QByteArray pixels;
    if (rows > 0) // a zlib stream: qCompress's without its length in front
        pixels =
            chunk("IDAT", qCompress(QByteArray(qsizetype(rows) * (1 + 3 * qsizetype(width)), '\0')).mid(4));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + pixels + chunk("IEND", {});
}

// A JPEG that stops right after its start marker.
inline QByteArray jpegStartOnly() {
    return QByteArray("\xff\xd8", 2);
}

inline QString linkToDevice(const QString& path, const QString& device = QStringLiteral("/dev/zero")) {
    EXPECT_TRUE(QFile::link(device, path)) << path.toStdString();
    return path;
}

inline QString makePipe(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

inline QString makeFolder(const QString& path) {
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

} // namespace tavrimond::testing
