// Stateless image helpers: colour transforms and anaglyphs for previews and renders, a grid of
// copies, bounded loading with an error placeholder, and the JPEG form kept in memory.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tavrimond {

namespace ImageUtils {

// The shared "nothing to show" image.
inline const QImage NULL_IMAGE;

// Single-image transforms; the result is 32-bit RGB, opaque.
QImage red(const QImage& image);
QImage cyan(const QImage& image);
QImage luminosity(const QImage& image);

// Two-image transforms; both inputs are taken as 32-bit RGB and the result covers the area
// they share (the left image's size when the right one is at least as large).
QImage colorAnaglyph(const QImage& left, const QImage& right);
QImage balancedAnaglyph(const QImage& left, const QImage& right);
QImage grayAnaglyph(const QImage& left, const QImage& right);
QImage mix(const QImage& left, const QImage& right, double t);

// An image of the same size and format holding rows × cols scaled copies of the image. Pixels
// that no cell covers are transparent black.
QImage duplicate(const QImage& image, int rows, int cols);

// Reads the image, decoded directly at a size that fits size × size under mode when it is
// larger; a missing or unreadable file gives the error placeholder fitted into size × size.
QImage loadImage(const QString& path, const int& size, Qt::AspectRatioMode mode);
QImage loadImage(const QString& path);
// The same as pixmaps (GUI thread only); the placeholder is fitted into 24 × 24.
QPixmap loadPixmap(const QString& path, const int& size, Qt::AspectRatioMode mode);
QPixmap loadPixmap(const QString& path);
// The error placeholder the loaders give for an unreadable file, fitted into size × size.
QImage errorImage(int size);

// JPEG at quality 90; empty when the image cannot be encoded.
QByteArray imageToBlob(const QImage& image);
// Decodes any supported format; a null image when the data cannot be decoded.
QImage blobToImage(const QByteArray& blob);

// Gray level used by luminosity and grayAnaglyph: 0.21 R + 0.72 G + 0.07 B, truncated.
int grayLevel(QRgb pixel);

} // namespace ImageUtils

} // namespace tavrimond
