// Source images for the window, decoded as the interlacing job decodes them.
#include "tavrimond/gui/imagelist/ViewImageLoader.h"

#include "interlacer/ViewFileReader.h"

#include <Magick++.h>

#include <algorithm>

namespace tavrimond {

namespace {

QImage toQImage(const Magick::Image& image) {
    const int width = static_cast<int>(image.columns());
    const int height = static_cast<int>(image.rows());
    const bool alpha = image.matte();
    QImage result(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull())
        return result;
    // Row by row: the rows of a QImage are padded to whole words.
    auto& source = const_cast<Magick::Image&>(image);
    for (int y = 0; y < height; ++y)
        source.write(0, y, static_cast<unsigned int>(width), 1, alpha ? "RGBA" : "RGB", Magick::CharPixel,
                     result.scanLine(y));
    return result;
}

} // namespace

ViewImageLoader::Result ViewImageLoader::load(const QString& path, int size) {
    Result result;
    try {
        Magick::Image image;
        // A JPEG larger than the size is decoded straight at a fraction of its size (at least
        // the size asked for) when the decoder is given the size: far less time and memory.
        const auto header = ViewFileReader::readSize(path);
        const bool larger = header && size > 0 && std::max(header->width(), header->height()) > size;
        if (larger)
            image.size(Magick::Geometry(static_cast<unsigned int>(size), static_cast<unsigned int>(size)));
        if (const auto decoded = ViewFileReader::decode(path, image); !decoded)
            result.failure = decoded.error();
        // After a failure the image holds either the part a decoder made of a damaged file, or
        // nothing: the size given above alone has no decoder's name.
        if (image.isValid() && !image.magick().empty())
            result.image = toQImage(image);
    } catch (const std::exception& e) {
        if (result.failure.isEmpty())
            result.failure = QString::fromUtf8(e.what());
        result.image = QImage();
    }
    if (size > 0 && std::max(result.image.width(), result.image.height()) > size)
        result.image = result.image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return result;
}

} // namespace tavrimond
