// Regular-file checks, header sizing and strict decoding of view files.
#include "interlacer/ViewFileReader.h"

#include <QImageReader>
#include <QObject>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace tavrimond {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString typeName(mode_t mode) {
    if (S_ISDIR(mode))
        return QObject::tr("it is a folder, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QObject::tr("it is a device, not a regular file");
    if (S_ISFIFO(mode))
        return QObject::tr("it is a pipe, not a regular file");
    if (S_ISSOCK(mode))
        return QObject::tr("it is a socket, not a regular file");
    return QObject::tr("it is not a regular file");
}

// A failure from the decoder: the text GraphicsMagick gives, or the fallback when it gives none.
// GraphicsMagick words it "Magick: <reason> (<detail>) reported by <source>"; the user gets the
// reason and detail.
QString decoderText(const std::exception& e, const QString& fallback) {
    QString text = QString::fromUtf8(e.what());
    if (const qsizetype source = text.indexOf(QLatin1String(" reported by ")); source >= 0)
        text.truncate(source);
    if (text.startsWith(QLatin1String("Magick: ")))
        text.remove(0, 8);
    text = text.trimmed();
    if (text.endsWith(QLatin1String("()")))
        text.chop(2);
    text = text.trimmed();
    return text.isEmpty() ? fallback : text;
}

QString decoderText(const std::exception& e) {
    return decoderText(e, QObject::tr("the decoder failed"));
}

// Neither Qt nor GraphicsMagick could make sense of the first bytes.
QString unreadableHeader(const QString& detail) {
    const QString reason = QObject::tr("not an image, or its header is damaged");
    return detail.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, detail);
}

} // namespace

std::expected<void, QString> ViewFileReader::openRegularFile(QFile& file) {
    // Looked at before opening: opening a pipe for reading waits for a writer.
    struct stat before {};
    if (::stat(QFile::encodeName(file.fileName()).constData(), &before) != 0)
        return std::unexpected(systemReason(errno));
    if (!S_ISREG(before.st_mode))
        return std::unexpected(typeName(before.st_mode));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    // And again on what was opened, in case the name was changed meanwhile.
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        file.close();
        return std::unexpected(typeName(opened.st_mode));
    }
    return {};
}

std::expected<QSize, QString> ViewFileReader::readSize(const QString& path) {
    QFile file(path);
    if (auto opened = openRegularFile(file); !opened)
        return std::unexpected(opened.error());
    // Qt reads the common headers through the device, only as far as it needs.
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    // Qt says "Unknown error" for most damaged headers: its words count only when they say more.
    const QString qtReason = reader.error() != QImageReader::UnknownError ? reader.errorString() : QString();
    // Other formats are asked of GraphicsMagick, which decodes the views later; a header lies
    // within the first bytes.
    if (!file.seek(0))
        return std::unexpected(file.errorString());
    const QByteArray bytes = file.read(HEADER_BYTES);
    if (bytes.isEmpty())
        return std::unexpected(file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QObject::tr("the file is empty"));
    QString detail = qtReason;
    try {
        Magick::Image image;
        image.quiet(true);
        image.ping(Magick::Blob(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (image.columns() > 0 && image.rows() > 0)
            return QSize(static_cast<int>(image.columns()), static_cast<int>(image.rows()));
    } catch (const std::exception& e) {
        detail = decoderText(e, qtReason);
    }
    return std::unexpected(unreadableHeader(detail));
}

std::expected<void, QString> ViewFileReader::decode(const QString& path, Magick::Image& image) {
    QFile file(path);
    if (auto opened = openRegularFile(file); !opened)
        return std::unexpected(opened.error());
    const qint64 size = file.size();
    if (size <= 0)
        return std::unexpected(QObject::tr("the file is empty"));
    // The bytes go straight into the blob GraphicsMagick decodes from: no second copy of a
    // large file.
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!bytes)
        return std::unexpected(QObject::tr("not enough memory to read its %1 bytes").arg(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 read = file.read(bytes.get() + done, size - done);
        if (read < 0)
            return std::unexpected(file.errorString());
        if (read == 0)
            return std::unexpected(QObject::tr("the file became shorter while it was read"));
        done += read;
    }
    file.close();
    try {
        Magick::Blob blob;
        blob.updateNoCopy(bytes.release(), static_cast<std::size_t>(size), Magick::Blob::NewAllocator);
        // Warnings reach us as exceptions, thrown once the image is in place.
        image.quiet(false);
        try {
            image.read(blob);
        } catch (const Magick::WarningCorruptImage& e) {
            return std::unexpected(QObject::tr("the file is truncated or corrupt (%1)").arg(decoderText(e)));
        } catch (const Magick::WarningCoder& e) {
            // The JPEG decoder turns a fatal error of libjpeg into a warning over a partly
            // decoded image.
            if (image.isValid() && image.magick() == "JPEG")
                return std::unexpected(
                    QObject::tr("the file is truncated or corrupt (%1)").arg(decoderText(e)));
        } catch (const Magick::Warning&) {
        }
        if (!image.isValid() || image.columns() == 0 || image.rows() == 0)
            return std::unexpected(QObject::tr("the file holds no image"));
        // CMYK files would otherwise hand their ink channels out as red, green and blue.
        if (image.colorSpace() == Magick::CMYKColorspace)
            image.colorSpace(Magick::RGBColorspace);
    } catch (const std::exception& e) {
        // A header that cannot be read is named as such, rather than by what the decoder
        // tripped over next.
        if (const auto header = readSize(path); !header)
            return std::unexpected(header.error());
        return std::unexpected(decoderText(e));
    }
    return {};
}

} // namespace tavrimond
