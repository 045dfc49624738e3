// Stateless image helpers (see the header).
#include "common/ImageUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace tavrimond {

namespace ImageUtils {

namespace {

// Qt resource path of the placeholder image; when it cannot be read, placeholder() draws a
// substitute instead.
const QString PLACEHOLDER = QStringLiteral(":/resources/images/LoadingImageError.svg");

// Works on an RGB32 copy, so the input is untouched and alpha comes out opaque; the function maps
// each 0xAARRGGBB pixel in place.
template <typename F>
QImage mapPixels(const QImage& image, F function) {
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = function(line[x]);
    }
    return result;
}

// The function receives the left pixel first, then the right; the result covers only the overlap,
// so a 100×80 image and a 90×120 image give 90×80.
template <typename F>
QImage combinePixels(const QImage& left, const QImage& right, F function) {
    const QImage a = left.convertToFormat(QImage::Format_RGB32);
    const QImage b = right.convertToFormat(QImage::Format_RGB32);
    // Only the shared area has two pixels to combine.
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = function(lineA[x], lineB[x]);
    }
    return result;
}

int clampChannel(int value) {
    return std::clamp(value, 0, 255);
}

// Drawn when the compiled-in placeholder is not available (a program without the resources).
QImage drawnPlaceholder(int size) {
    // The side is at least 1; a light grey square with a red cross inset by a quarter of the side,
    // and a pen width of side/12 but never below 1 (for 64, about 5.3).
    const int side = std::max(1, size);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 230, 230));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 40, 40), std::max(1.0, side / 12.0)));
    const double m = side * 0.25;
    painter.drawLine(QPointF(m, m), QPointF(side - m, side - m));
    painter.drawLine(QPointF(side - m, m), QPointF(m, side - m));
    return image;
}

// The placeholder fitted into size × size, or at its own size when size is negative.
QImage placeholder(int size) {
    QImageReader reader(PLACEHOLDER);
    QSize own = reader.size();
    // An invalid size means the resource could not be read at all.
    if (!own.isValid())
        return drawnPlaceholder(size < 0 ? 64 : size);
    if (size >= 0) {
        // An SVG is rendered at the target size rather than scaled afterwards.
        const QSize target = own.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(target);
        QImage image = reader.read();
        return image.isNull() ? drawnPlaceholder(size) : image;
    }
    QImage image = reader.read();
    return image.isNull() ? drawnPlaceholder(64) : image;
}

// Opens a reader on a readable regular file; false means the placeholder is due.
bool openReader(const QString& path, QImageReader& reader) {
    // Directories and missing paths fail here, before any decoder is tried.
    if (!QFileInfo(path).isFile())
        return false;
    reader.setFileName(path);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    // A negative dimension means the reader could not work out the image size.
    return size.width() >= 0 && size.height() >= 0;
}

void limitSize(QImageReader& reader, int size, Qt::AspectRatioMode mode) {
    const QSize full = reader.size();
    // Only shrinks: the scaled size is set only when the requested size is smaller than the longer
    // side. For example, 4000×3000 with 400 and KeepAspectRatio decodes at 400×300, while 5000
    // leaves the full size.
    if (size < std::max(full.width(), full.height())) {
        const QSize target = full.scaled(size, size, mode).expandedTo(QSize(1, 1));
        reader.setScaledSize(target);
    }
}

} // namespace

int grayLevel(QRgb p) {
    // The weights add up to 1, so white stays at 255; the result is truncated, so (100, 200, 50)
    // gives 21 + 144 + 3.5 = 168.5, which becomes 168.
    const float gray = 0.21f * float(qRed(p)) + 0.72f * float(qGreen(p)) + 0.07f * float(qBlue(p));
    return int(gray);
}

QImage red(const QImage& image) {
    // Keeps alpha and red and clears green and blue in the 0xAARRGGBB word.
    return mapPixels(image, [](QRgb p) -> QRgb { return p & 0xFFFF0000u; });
}

QImage cyan(const QImage& image) {
    // Clears red and keeps alpha, green and blue.
    return mapPixels(image, [](QRgb p) -> QRgb { return p & 0xFF00FFFFu; });
}

QImage luminosity(const QImage& image) {
    return mapPixels(image, [](QRgb p) -> QRgb {
        const int g = grayLevel(p);
        return qRgb(g, g, g);
    });
}

QImage colorAnaglyph(const QImage& left, const QImage& right) {
    // Takes red from the left view and green and blue from the right view.
    return combinePixels(left, right, [](QRgb a, QRgb b) -> QRgb { return (a & 0xFFFF0000u) | (b & 0xFF00FFFFu); });
}

QImage balancedAnaglyph(const QImage& left, const QImage& right) {
    return combinePixels(left, right, [](QRgb a, QRgb b) -> QRgb {
        const int rl = qRed(a), gl = qGreen(a), bl = qBlue(a);
        const int rr = qRed(b), gr = qGreen(b), br = qBlue(b);
        // Fixed-point matrix in thousandths; integer division truncates before clamping. Two white
        // pixels give red 999×255/1000 = 254, green 255, and blue 1082×255/1000 = 275, which is
        // clamped to 255.
        const int r = (456 * rl + 500 * gl + 176 * bl - 43 * rr - 88 * gr - 2 * br) / 1000;
        const int g = (-40 * rl - 38 * gl - 16 * bl + 378 * rr + 734 * gr - 18 * br) / 1000;
        const int bb = (-15 * rl + 21 * gl - 5 * bl - 72 * rr - 113 * gr + 1266 * br) / 1000;
        return qRgb(clampChannel(r), clampChannel(g), clampChannel(bb));
    });
}

QImage grayAnaglyph(const QImage& left, const QImage& right) {
    return combinePixels(left, right, [](QRgb a, QRgb b) -> QRgb {
        const int gl = grayLevel(a);
        // The left view's grey level goes into red and the right view's into green and blue.
        const int gr = grayLevel(b);
        return qRgb(gl, gr, gr);
    });
}

QImage mix(const QImage& left, const QImage& right, double t) {
    return combinePixels(left, right, [t](QRgb a, QRgb b) -> QRgb {
        // t weights the right image: 0 gives the left, 1 the right, and 0.25 blends 200 and 100
        // into 175; the mask keeps only the low byte.
        auto channel = [t](int ca, int cb) { return int(ca * (1.0 - t) + cb * t) & 0xFF; };
        return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
    });
}

QImage duplicate(const QImage& image, int rows, int cols) {
    if (image.isNull())
        return {};
    QImage result(image.size(), image.format());
    // Indexed and monochrome images cannot be painted on; those come back as ARGB.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        result = QImage(image.size(), QImage::Format_ARGB32);
    // Starts fully transparent, so any area the tiles do not reach stays empty.
    result.fill(Qt::transparent);
    if (rows < 1 || cols < 1)
        return result;
    // Cell sizes use integer division, so leftover pixels stay transparent: 100 pixels wide in 3
    // columns gives cells of 33, leaving the last column blank. Each cell receives the whole image
    // scaled down.
    const int cellWidth = image.width() / cols;
    const int cellHeight = image.height() / rows;
    QPainter painter(&result);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            painter.drawImage(QRect(c * cellWidth, r * cellHeight, cellWidth, cellHeight), image);
    return result;
}

QImage loadImage(const QString& path, const int& size, Qt::AspectRatioMode mode) {
    QImageReader reader;
    // On an unreadable path, the placeholder is fitted to the same size the image would have had.
    if (!openReader(path, reader))
        return placeholder(size);
    limitSize(reader, size, mode);
    return reader.read();
}

QImage loadImage(const QString& path) {
    QImageReader reader;
    if (!openReader(path, reader))
        return placeholder(-1);
    return reader.read();
}

QPixmap loadPixmap(const QString& path, const int& size, Qt::AspectRatioMode mode) {
    QImageReader reader;
    // The placeholder here is a fixed 24 pixels, whatever size was asked for.
    if (!openReader(path, reader))
        return QPixmap::fromImage(placeholder(24));
    limitSize(reader, size, mode);
    // Decodes directly into the pixmap, using the scaled size that limitSize may have set.
    return QPixmap::fromImageReader(&reader);
}

QPixmap loadPixmap(const QString& path) {
    QImageReader reader;
    if (!openReader(path, reader))
        return QPixmap::fromImage(placeholder(-1));
    return QPixmap::fromImageReader(&reader);
}

QImage errorImage(int size) {
    // Sizes below 1 are raised to 1.
    return placeholder(std::max(1, size));
}

QByteArray imageToBlob(const QImage& image) {
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG at quality 90, so any alpha is dropped; an empty array means a null image or
    // a failed encode.
    if (!image.save(&buffer, "jpg", 90))
        bytes.clear();
    return bytes;
}

QImage blobToImage(const QByteArray& blob) {
    QImage image;
    // An empty blob gives a null image; otherwise the format is detected from the bytes
    // themselves.
    if (!blob.isEmpty())
        image.loadFromData(blob);
    return image;
}

} // namespace ImageUtils

} // namespace tavrimond
