// WebM specifics: the container's elements and block times, and the colour conversion.
#include "VideoTestSupport.h"

#include "video/I420Conversion.h"
#include "video/WebmVideoEncoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

using namespace VideoTestSupport;

namespace {

// Every test writes the same file name into its own temporary folder.
class WebmVideoEncoderTest : public ::testing::Test {
protected:
    // Encodes `count` quadrant frames once into a fresh file.
    QString encode(int count) {
        const QString path = dir.filePath("turn.webm");
        // The arguments are the output path, 64 x 48, 24 frames per second, no back-and-forth and
        // the encoder's temporary folder.
        WebmVideoEncoder encoder(path, 64, 48, 24, false, dir.filePath("encoder"));
        EXPECT_TRUE(encoder.begin());
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(encoder.addFrame(quadrantFrame(i)));
        EXPECT_TRUE(encoder.end());
        return path;
    }
    QTemporaryDir dir;
};

// Walks the top-level EBML elements inside the Segment and requires the four listed IDs. It then
// searches the raw bytes for the codec ID and the other two strings.
TEST_F(WebmVideoEncoderTest, FileHoldsOneVp8TrackWithCues) {
    const QString path = encode(30);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const std::vector<quint64> ids = segmentChildren(data);
    auto has = [&](quint64 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has(0x1549A966)) << "segment info";
    EXPECT_TRUE(has(0x1654AE6B)) << "tracks";
    EXPECT_TRUE(has(0x1F43B675)) << "clusters";
    EXPECT_TRUE(has(0x1C53BB6B)) << "cues";
    EXPECT_TRUE(data.contains("V_VP8"));
    EXPECT_TRUE(data.contains("vpxenc"));
    EXPECT_TRUE(data.contains("webm"));
}

// The expected time stamps are i * 1000 / 24 truncated, for example 41 for block 1, 83 for block 2
// and 1000 for block 24. Block 0 is the exception and carries 1, not 0.
TEST_F(WebmVideoEncoderTest, BlocksAreStampedInMillisecondsFromOneMillisecond) {
    if (!haveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";
    const QString path = encode(30);
    const QStringList lines = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "packet=pts,flags", "-of", "csv=p=0", path})
                                  .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 30);
    for (int i = 0; i < 30; ++i) {
        const QStringList fields = lines[i].trimmed().split(',');
        ASSERT_GE(fields.size(), 2);
        EXPECT_EQ(fields[0].toLongLong(), i == 0 ? 1 : i * 1000 / 24) << "block " << i;
    }
    // ffprobe marks key packets with K in the flags column.
    EXPECT_TRUE(lines[0].contains('K')) << "the first block is a key frame";
}

// The expected values are what the fixed-point arithmetic gives. For white, 28141 * 255 >> 15 =
// 218, plus 16 gives 234. Its U sum is -255, and -255 >> 15 = -1, so U is 127, not 128.
TEST(I420ConversionTest, ConvertsReferenceColours) {
    struct Case {
        int r, g, b;
        int y, u, v;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},
        {255, 255, 255, 234, 127, 127},
        {255, 0, 0, 81, 90, 239},
        {0, 0, 255, 40, 239, 109},
    };
    for (const Case& c : cases) {
        const I420Conversion::Yuv p = I420Conversion::fromRgb(c.r, c.g, c.b);
        EXPECT_EQ(p.y, c.y) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(p.u, c.u) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(p.v, c.v) << c.r << "," << c.g << "," << c.b;
    }
}

// With a 3 x 3 image the chroma planes are 2 x 2. u[0] averages the full block of one red and
// three black pixels, u[1] the two pixels of column 2 in rows 0 and 1, u[2] the two pixels of row
// 2 in columns 0 and 1, and u[3] the blue corner alone.
TEST(I420ConversionTest, AveragesChromaOverTwoByTwoBlocksIncludingOddEdges) {
    // 3 x 3 pixels: one full block, two half blocks and a single corner pixel.
    QImage image(3, 3, QImage::Format_RGB888);
    image.fill(Qt::black);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(2, 2, QColor(0, 0, 255));
    std::uint8_t y[9], u[4], v[4];
    // The luma stride is 3 and the chroma strides are 2, so the planes are packed with no padding.
    I420Conversion::convert(image, y, 3, u, 2, v, 2);

    EXPECT_EQ(y[0], 81);
    EXPECT_EQ(y[4], 16);
    EXPECT_EQ(y[8], 40);
    // The red pixel's U of 90 plus three black 128s is 474, and 474 >> 2 = 118.
    EXPECT_EQ(u[0], (90 + 3 * 128) >> 2);
    EXPECT_EQ(v[0], (239 + 3 * 128) >> 2);
    EXPECT_EQ(u[1], 128);
    EXPECT_EQ(u[2], 128);
    EXPECT_EQ(u[3], 239);
    EXPECT_EQ(v[3], 109);
}

// The bitrate is proportional to the frame area. 3840 x 2160 has nine times the pixels of 1280 x
// 720 and gets nine times the rate, which in turn is four times that of 640 x 360.
TEST(WebmVideoEncoderBitrateTest, ScalesWithTheFrameArea) {
    EXPECT_EQ(WebmVideoEncoder::targetBitrate(3840, 2160), 97200u);
    EXPECT_EQ(WebmVideoEncoder::targetBitrate(1280, 720), 10800u);
    EXPECT_EQ(WebmVideoEncoder::targetBitrate(640, 360), 2700u);
}

// A frame rate of 0 makes begin() fail. The failure must be logged as critical, end() must fail
// too, and no output file may appear.
TEST(WebmVideoEncoderSetUpTest, EncoderThatCannotBeSetUpFailsTheExport) {
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.webm");
    WebmVideoEncoder encoder(path, 64, 48, 0, false, dir.filePath("encoder")); // no frame rate
    // The capture starts before begin(), so it catches the critical line that fail() writes.
    LogCapture log;
    auto begun = encoder.begin();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error(), "Failed to initialize encoder");
    EXPECT_TRUE(LogCapture::lines().contains("critical: Failed to initialize encoder"))
        << LogCapture::lines().join(" | ").toStdString();
    // After a failed begin(), end() keeps refusing.
    EXPECT_FALSE(encoder.end());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
