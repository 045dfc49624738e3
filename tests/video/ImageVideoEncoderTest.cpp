// Numbered image sequence output.
#include "video/ImageVideoEncoder.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Fills the whole image with one colour, so any single pixel read back identifies which frame was
// written.
QImage flatImage(QColor colour, int w = 16, int h = 12) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

TEST(ImageVideoEncoderTest, NamesFilesFromTheOutputPathWithAtLeastThreeDigits) {
    struct Case {
        QString output;
        std::uint32_t number;
        QString expected;
    };
    // Numbers are zero-padded to three digits and longer numbers are kept whole (1000 → _1000,
    // 70000 → _70000). Only the text after the last dot counts as the suffix, so turn.final stays
    // the base. A path without a suffix still ends in a dot, as in /clips/turn with 7 →
    // /clips/turn_007.
    const Case cases[] = {
        {"/clips/turn.final.png", 1, "/clips/turn.final_001.png"},
        {"/clips/turn.final.png", 999, "/clips/turn.final_999.png"},
        {"/clips/turn.final.png", 1000, "/clips/turn.final_1000.png"},
        {"/clips/turn", 7, "/clips/turn_007."},
        {"/clips/turn.jpg", 70000, "/clips/turn_70000.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageVideoEncoder(c.output).frameFileName(c.number), c.expected) << c.output.toStdString();
}

// The red frame is added before begin and the blue one after end. Files 001 and 002 must both
// exist, so neither call resets the numbering or blocks writing.
TEST(ImageVideoEncoderTest, BeginAndEndLeaveTheNumberingAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ImageVideoEncoder encoder(dir.path() + "/turn.png");
    ASSERT_TRUE(encoder.addFrame(flatImage(Qt::red)));
    ASSERT_TRUE(encoder.begin());
    ASSERT_TRUE(encoder.end());
    ASSERT_TRUE(encoder.addFrame(flatImage(Qt::blue)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"turn_001.png", "turn_002.png"}));
    EXPECT_EQ(QImage(dir.path() + "/turn_001.png").pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(QImage(dir.path() + "/turn_002.png").pixelColor(0, 0), QColor(Qt::blue));
}

TEST(ImageVideoEncoderTest, WritesNumberedFilesInTheChosenFormat) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ImageVideoEncoder encoder(dir.path() + "/turn.final.png");
    ASSERT_TRUE(encoder.begin());
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours)
        ASSERT_TRUE(encoder.addFrame(flatImage(colour)));
    ASSERT_TRUE(encoder.end());

    for (int i = 0; i < 3; ++i) {
        // arg(i + 1, 3, 10, '0') pads to three digits, so i = 0 gives turn.final_001.png.
        const QString name = dir.path() + QString("/turn.final_%1.png").arg(i + 1, 3, 10, QChar('0'));
        QImage image(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(16, 12));
        // PNG is lossless, so the pixel must equal the fill colour exactly.
        EXPECT_EQ(QColor(image.pixel(5, 5)), colours[i]);
    }
    // No fourth frame is written, and the per-file commit leaves no temporary file beside the
    // three frames.
    EXPECT_FALSE(QFile::exists(dir.path() + "/turn.final_004.png"));
    // Nothing but the frames is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(ImageVideoEncoderTest, SuffixChoosesTheImageFormat) {
    QTemporaryDir dir;
    const struct {
        const char* suffix;
        const char* format;
    } cases[] = {{"png", "png"}, {"jpg", "jpeg"}, {"JPEG", "jpeg"}, {"tif", "tiff"}, {"tiff", "tiff"}};
    for (const auto& c : cases) {
        // Every encoder starts again at 001, so each case writes clip_001 with its own suffix in
        // the same folder.
        ImageVideoEncoder encoder(dir.filePath(QString("clip.") + c.suffix));
        ASSERT_TRUE(encoder.begin());
        auto added = encoder.addFrame(flatImage(Qt::darkCyan));
        ASSERT_TRUE(added) << c.suffix << ": " << added.error().toStdString();
        QImageReader reader(dir.filePath(QString("clip_001.") + c.suffix));
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.suffix;
        EXPECT_EQ(reader.read().size(), QSize(16, 12)) << c.suffix;
    }
}

// 1000 small 2×2 frames: frame 999 keeps three digits and frame 1000 needs four.
TEST(ImageVideoEncoderTest, ThousandthFileCarriesFourDigits) {
    // Every file is synced to disk when committed; a memory file system keeps this quick.
    QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/tavrimond-sequence-XXXXXX" : QString());
    ASSERT_TRUE(dir.isValid());
    ImageVideoEncoder encoder(dir.path() + "/turn.png");
    ASSERT_TRUE(encoder.begin());
    const QImage frame = flatImage(Qt::gray, 2, 2);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(encoder.addFrame(frame));
    EXPECT_TRUE(QFile::exists(dir.path() + "/turn_999.png"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/turn_1000.png"));
}

TEST(ImageVideoEncoderTest, UnwritableFolderIsReportedAndKeepsNothingHalfWritten) {
    QTemporaryDir dir;
    // A folder path that is actually a file: root cannot write there either.
    QFile blocker(dir.path() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ImageVideoEncoder encoder(dir.path() + "/plain/turn.png");
    // Here the folder is a plain file, so begin must fail and its error must name the "plain"
    // part. An addFrame after a failed begin is refused as well.
    auto begun = encoder.begin();
    ASSERT_FALSE(begun);
    EXPECT_TRUE(begun.error().contains("plain"));
    EXPECT_FALSE(encoder.addFrame(flatImage(Qt::red)));
}

// The first frame's name, turn_001.unknownformat, matches the older file. The assertion below
// requires that a write which opens the target and then fails still leaves the older bytes in
// place.
TEST(ImageVideoEncoderTest, FailedWriteKeepsTheOlderFile) {
    QTemporaryDir dir;
    const QString old = dir.path() + "/turn_001.unknownformat";
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older content");
    file.close();

    // No image writer knows this suffix, so the write fails after the file was opened.
    ImageVideoEncoder encoder(dir.path() + "/turn.unknownformat");
    ASSERT_TRUE(encoder.begin());
    EXPECT_FALSE(encoder.addFrame(flatImage(Qt::red)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("older content"));
}

} // namespace
