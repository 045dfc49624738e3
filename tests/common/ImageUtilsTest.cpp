// Image transforms, anaglyphs, the grid of copies, bounded loading and the JPEG form.
#include "common/ImageUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Builds a uniformly filled image, 3×2 RGB32 by default, so the tests can read any pixel; (2,1) is
// the bottom-right one.
QImage solid(QRgb pixel, int width = 3, int height = 2, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(pixel);
    return image;
}

// Compares pixels as hex text so a failure shows the channels readably, e.g. 0xFF120000 prints as
// "ff120000".
QString hex(QRgb pixel) {
    return QString::number(pixel, 16);
}

} // namespace

// Each one-image transform gets a solid image and must return RGB32 at the same 3×2 size. red
// keeps only the red byte (0x12 of 0xFF123456) and cyan only green and blue. luminosity copies one
// grey level into all three channels, e.g. pure red gives 53, which is 0x35 in each channel.
TEST(ImageUtils, SingleImageTransforms) {
    struct Case {
        const char* name;
        QImage (*transform)(const QImage&);
        QRgb input;
        QRgb expected;
    };
    const Case cases[] = {
        {"red", &ImageUtils::red, 0xFF123456, 0xFF120000},
        {"cyan", &ImageUtils::cyan, 0xFF123456, 0xFF003456},
        {"luminosity of white", &ImageUtils::luminosity, 0xFFFFFFFF, 0xFFFFFFFF},
        {"luminosity of red", &ImageUtils::luminosity, 0xFFFF0000, 0xFF353535},    // 53
        {"luminosity of green", &ImageUtils::luminosity, 0xFF00FF00, 0xFFB7B7B7},  // 183
        {"luminosity of blue", &ImageUtils::luminosity, 0xFF0000FF, 0xFF111111},   // 17
    };
    for (const Case& c : cases) {
        const QImage out = c.transform(solid(c.input));
        EXPECT_EQ(out.format(), QImage::Format_RGB32) << c.name;
        EXPECT_EQ(out.size(), QSize(3, 2)) << c.name;
        EXPECT_EQ(hex(out.pixel(2, 1)), hex(c.expected)) << c.name;
    }
}

// A half-transparent ARGB32 input (alpha 0x80) must come out with alpha 0xFF and in RGB32, the
// same format the solid cases expect.
TEST(ImageUtils, TranslucentInputComesOutOpaque) {
    const QImage input = solid(qRgba(0x12, 0x34, 0x56, 0x80), 2, 2, QImage::Format_ARGB32);
    const QImage out = ImageUtils::red(input);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0xFF);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
}

// Balanced anaglyph weights, traced for "green blue": red = (500·200 − 2·100)/1000 = 99.8, stored
// as 99; blue = (21·200 + 1266·100)/1000 = 130.8, stored as 130; green's sum is negative and
// clamps to 0. White with white gives red 254, so the red row does not reach 255 on a full input.
TEST(ImageUtils, TwoImageTransforms) {
    struct Case {
        const char* name;
        QRgb left, right, expected;
    };
    const Case balanced[] = {
        {"white white", 0xFFFFFFFF, 0xFFFFFFFF, qRgb(254, 255, 255)},
        {"black black", 0xFF000000, 0xFF000000, qRgb(0, 0, 0)},
        {"white black", 0xFFFFFFFF, 0xFF000000, qRgb(255, 0, 0)},
        {"black white", 0xFF000000, 0xFFFFFFFF, qRgb(0, 255, 255)},
        // Negative sums clamp to 0; the blue row's +21 and 1266 weights show here.
        {"green blue", qRgb(0, 200, 0), qRgb(0, 0, 100), qRgb((500 * 200 - 2 * 100) / 1000, 0, (21 * 200 + 1266 * 100) / 1000)},
    };
    // Reads pixel (1,1) of each result; the inputs are solid, so any pixel would show the same
    // value.
    for (const Case& c : balanced)
        EXPECT_EQ(hex(ImageUtils::balancedAnaglyph(solid(c.left), solid(c.right)).pixel(1, 1)), hex(c.expected))
            << c.name;

    // colorAnaglyph takes red from the left image (0x11) and green and blue from the right one
    // (0x55, 0x66), giving 0xFF115566.
    EXPECT_EQ(hex(ImageUtils::colorAnaglyph(solid(0xFF112233), solid(0xFF445566)).pixel(0, 0)), hex(0xFF115566));
    // grayAnaglyph puts the left image's grey level into red (53 for pure red) and the right
    // image's into green and blue (183 for pure green).
    EXPECT_EQ(hex(ImageUtils::grayAnaglyph(solid(0xFFFF0000), solid(0xFF00FF00)).pixel(0, 0)), hex(qRgb(53, 183, 183)));

    const QImage black = solid(0xFF000000), white = solid(0xFFFFFFFF);
    const QImage a = solid(qRgb(10, 20, 30)), b = solid(qRgb(200, 100, 50));
    // mix at weight 0 returns the first image and at weight 1 the second; halfway between 0 and
    // 255 is 127.5, which must come out as 127.
    EXPECT_EQ(hex(ImageUtils::mix(a, b, 0.0).pixel(0, 0)), hex(qRgb(10, 20, 30)));
    EXPECT_EQ(hex(ImageUtils::mix(a, b, 1.0).pixel(0, 0)), hex(qRgb(200, 100, 50)));
    EXPECT_EQ(hex(ImageUtils::mix(black, white, 0.5).pixel(0, 0)), hex(qRgb(127, 127, 127)));
}

// A Grayscale8 pixel of 100 must be read as grey 100. It lands in red, and the black right image
// gives 0 for green and blue.
TEST(ImageUtils, TwoImageTransformsAcceptOtherFormatsAndSizes) {
    // A grayscale JPEG decodes to 8 bits per pixel; it must not be read as 32-bit pixels.
    QImage gray(4, 4, QImage::Format_Grayscale8);
    gray.fill(100);
    const QImage out = ImageUtils::colorAnaglyph(gray, solid(0xFF000000, 4, 4));
    EXPECT_EQ(hex(out.pixel(3, 3)), hex(qRgb(100, 0, 0)));

    // A smaller right image limits the result to the shared area instead of reading past it.
    const QImage shared = ImageUtils::mix(solid(0xFFFFFFFF, 6, 5), solid(0xFF000000, 4, 3), 0.5);
    // The result takes the smaller width and the smaller height: 6×5 with 4×3 gives 4×3, and 6×5
    // with 8×8 gives 6×5.
    EXPECT_EQ(shared.size(), QSize(4, 3));
    EXPECT_EQ(ImageUtils::balancedAnaglyph(solid(0xFFFFFFFF, 6, 5), solid(0xFF000000, 8, 8)).size(), QSize(6, 5));
}

// duplicate with 2 rows and 3 columns uses integer cell sizes: 100/3 = 33 and 60/2 = 30. Each
// scaled copy shows red near its left edge (x+2) and blue near its right (x+30). Columns reach
// 3·33 = 99, so column 99 keeps the empty transparent fill.
TEST(ImageUtils, DuplicateDrawsAGridOfScaledCopies) {
    // Left half red, right half blue, so each copy shows where it starts.
    QImage source(100, 60, QImage::Format_ARGB32);
    source.fill(0xFF0000FF);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x)
            source.setPixel(x, y, 0xFFFF0000);
    const QImage grid = ImageUtils::duplicate(source, 2, 3);
    EXPECT_EQ(grid.size(), source.size());
    EXPECT_EQ(grid.format(), source.format());
    // Cells are 33 × 30: each starts red and ends blue.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(hex(grid.pixel(c * 33 + 2, r * 30 + 15)), hex(0xFFFF0000)) << r << "," << c;
            EXPECT_EQ(hex(grid.pixel(c * 33 + 30, r * 30 + 15)), hex(0xFF0000FF)) << r << "," << c;
        }
    EXPECT_EQ(qAlpha(grid.pixel(99, 10)), 0) << "the last column is not covered";

    // A 1×1 grid returns the source unchanged. Zero rows gives a transparent image of the source's
    // size, and a null source gives a null result.
    EXPECT_EQ(ImageUtils::duplicate(source, 1, 1), source);
    const QImage none = ImageUtils::duplicate(source, 0, 3);
    EXPECT_EQ(none.size(), source.size());
    EXPECT_EQ(qAlpha(none.pixel(10, 10)), 0);
    EXPECT_TRUE(ImageUtils::duplicate(QImage(), 2, 2).isNull());
}

// loadImage treats size as the bound for the 400×300 photo. 200 kept gives 200×150. 500 does not
// enlarge it. IgnoreAspectRatio gives 200×200. Expanding gives 400·200/300 = 266.67, truncated to
// 266. Size 0 gives 1×1, and leaving the bound out gives full size.
TEST(ImageUtils, LoadImageDecodesAtABoundedSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.png");
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(qRgb(20, 140, 60));
    ASSERT_TRUE(photo.save(path));

    struct Case {
        int size;
        Qt::AspectRatioMode mode;
        QSize expected;
    };
    const Case cases[] = {
        {200, Qt::KeepAspectRatio, {200, 150}},
        {500, Qt::KeepAspectRatio, {400, 300}},
        {400, Qt::KeepAspectRatio, {400, 300}},
        {200, Qt::IgnoreAspectRatio, {200, 200}},
        {200, Qt::KeepAspectRatioByExpanding, {266, 200}},
        {0, Qt::KeepAspectRatio, {1, 1}},
    };
    for (const Case& c : cases) {
        const QImage image = ImageUtils::loadImage(path, c.size, c.mode);
        EXPECT_EQ(image.size(), c.expected) << c.size << " mode " << c.mode;
        EXPECT_EQ(hex(image.pixel(0, 0)), hex(qRgb(20, 140, 60)));
    }
    EXPECT_EQ(ImageUtils::loadImage(path).size(), QSize(400, 300));
    EXPECT_EQ(ImageUtils::loadPixmap(path, 100, Qt::KeepAspectRatio).size(), QSize(100, 75));
    EXPECT_EQ(ImageUtils::loadPixmap(path).size(), QSize(400, 300));
}

// A missing file, a file that is not an image, and a directory all give a non-null placeholder.
// loadImage scales its longer side to the requested 200. loadPixmap's placeholder stays at 24 even
// when 500 is asked for.
TEST(ImageUtils, UnreadableFilesGiveThePlaceholder) {
    QTemporaryDir dir;
    const QString notAnImage = dir.filePath("notes.png");
    {
        QFile file(notAnImage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
    const QString cases[] = {dir.filePath("missing.jpg"), notAnImage, dir.path()};
    for (const QString& path : cases) {
        const QImage image = ImageUtils::loadImage(path, 200, Qt::KeepAspectRatio);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(std::max(image.width(), image.height()), 200) << path.toStdString();
        EXPECT_LE(std::min(image.width(), image.height()), 200);
        EXPECT_FALSE(ImageUtils::loadImage(path).isNull());
        const QPixmap pixmap = ImageUtils::loadPixmap(path, 500, Qt::KeepAspectRatio);
        EXPECT_EQ(std::max(pixmap.width(), pixmap.height()), 24);
    }
}

// imageToBlob must give JPEG data, which starts with the FF D8 marker. Because JPEG is lossy,
// colours are checked within ±6. An empty image gives an empty blob, and empty or garbage bytes
// give a null image. A blob cut to a quarter may either fail or decode at full size, and both are
// accepted.
TEST(ImageUtils, BlobRoundTripAndBadData) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    const QByteArray blob = ImageUtils::imageToBlob(image);
    ASSERT_FALSE(blob.isEmpty());
    EXPECT_TRUE(blob.startsWith("\xFF\xD8")) << "JPEG data";
    const QImage back = ImageUtils::blobToImage(blob);
    ASSERT_EQ(back.size(), image.size());
    const QRgb p = back.pixel(20, 15);
    EXPECT_NEAR(qRed(p), 200, 6);
    EXPECT_NEAR(qGreen(p), 30, 6);

    EXPECT_TRUE(ImageUtils::imageToBlob(QImage()).isEmpty());
    EXPECT_TRUE(ImageUtils::blobToImage(QByteArray()).isNull());
    EXPECT_TRUE(ImageUtils::blobToImage(QByteArray("garbage bytes")).isNull());
    EXPECT_TRUE(ImageUtils::blobToImage(blob.left(blob.size() / 4)).isNull() ||
                ImageUtils::blobToImage(blob.left(blob.size() / 4)).size() == image.size());
    EXPECT_TRUE(ImageUtils::NULL_IMAGE.isNull());
}
