// Reading videos and image sequences back into memory.
#include "VideoTestSupport.h"

#include "video/Mp4VideoEncoder.h"
#include "video/VideoReader.h"
#include "video/WebmVideoEncoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

using namespace VideoTestSupport;

namespace {

// Records every status the controller emits, in emission order: the bare value in `values` and the
// whole status in `statuses`. It must be built before the read starts so that the connection
// already exists when the first status arrives.
struct StatusLog {
    explicit StatusLog(const std::shared_ptr<StatusController>& controller) {
        QObject::connect(controller.get(), &StatusController::status,
                         [this](const Status& s) { values.push_back(s.getValue()), statuses.push_back(s); });
    }
    std::vector<int> values;
    std::vector<Status> statuses;
};

class VideoReaderTest : public ::testing::Test {
protected:
    // Qt picks the image format from the suffix, so ".png" and ".jpg" really write PNG and JPEG.
    // The path is returned even when saving failed, because the expectation does not stop the
    // test.
    QString writeImage(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    template <typename Encoder>
    QString writeVideo(const QString& name, int frames) {
        const QString path = dir.filePath(name);
        // The arguments are the output path, a 64 x 48 frame size, 24 frames per second, no
        // back-and-forth and the encoder's temporary folder. Frame i is quadrantFrame(i), so the
        // order of frames can be checked after decoding.
        Encoder encoder(path, 64, 48, 24, false, dir.filePath("encoder"));
        EXPECT_TRUE(encoder.begin());
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE(encoder.addFrame(quadrantFrame(i)));
        EXPECT_TRUE(encoder.end());
        return path;
    }
    // Each test gets its own temporary folder, so the fixed names never collide.
    QString writeWebm(int frames) { return writeVideo<WebmVideoEncoder>("clip.webm", frames); }
    QString writeMp4(int frames) { return writeVideo<Mp4VideoEncoder>("clip.mp4", frames); }
    QTemporaryDir dir;
    // Each test gets a fresh controller, so a connection made in one test cannot see statuses from
    // another.
    std::shared_ptr<StatusController> controller = std::make_shared<StatusController>();
};

// The files are listed as c, a, b, out of name order, so the result must follow the list and not
// sort it.
TEST_F(VideoReaderTest, SequenceIsReadInListOrderWithProgress) {
    const QList<QString> files{writeImage("c.png", quadrantFrame(2)), writeImage("a.png", quadrantFrame(0)),
                               writeImage("b.jpg", quadrantFrame(1))};
    StatusLog log(controller);
    auto images = VideoReader::readImageSequence(files, controller);
    ASSERT_TRUE(images) << images.error().toStdString();
    ASSERT_EQ(images->size(), 3u);
    // PNG is lossless, so the colours come back exact.
    EXPECT_EQ(quadrantError((*images)[0], 2), 0);
    EXPECT_EQ(quadrantError((*images)[1], 0), 0);
    // JPEG is lossy, so this frame is allowed a channel difference of up to 8.
    EXPECT_LE(quadrantError((*images)[2], 1), 8);
    // The values are whole percentages after each image, truncated: 1 * 100 / 3 = 33, 2 * 100 / 3
    // = 66, 3 * 100 / 3 = 100.
    EXPECT_EQ(log.values, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(log.statuses.front().getMessage(), "%p%");
    EXPECT_FALSE(log.statuses.front().isIndeterminate());
}

// An empty list succeeds with no images and sends no status at all, not even a final 100.
TEST_F(VideoReaderTest, EmptySequenceIsEmptyWithoutProgress) {
    StatusLog log(controller);
    auto images = VideoReader::readImageSequence({}, controller);
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->empty());
    EXPECT_TRUE(log.values.empty());
}

// The file has a PNG name but text contents. The good first image is not returned on its own; the
// whole read fails and names the broken path. A null controller is accepted.
TEST_F(VideoReaderTest, UnreadableFileEndsTheSequenceWithItsPath) {
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    auto images = VideoReader::readImageSequence({writeImage("a.png", quadrantFrame(0)), broken}, nullptr);
    ASSERT_FALSE(images);
    EXPECT_EQ(images.error(), "Failed to load image: " + broken);
}

TEST_F(VideoReaderTest, InterruptedSequenceIsCancelled) {
    // Interrupts as soon as the first progress status arrives. The read must then fail with
    // "Cancelled" rather than return the images read so far.
    QObject::connect(controller.get(), &StatusController::status, [&] { controller->interrupt(); });
    auto images = VideoReader::readImageSequence(
        {writeImage("a.png", quadrantFrame(0)), writeImage("b.png", quadrantFrame(1))}, controller);
    ASSERT_FALSE(images);
    EXPECT_EQ(images.error(), "Cancelled");
}

// With a stream duration, progress comes from packet time stamps while decoding. 100 is only sent
// once decoding has ended.
TEST_F(VideoReaderTest, VideoProgressRunsUpToNinetyNineThenHundred) {
    // MP4 gives its video stream a duration, which the packets' time stamps are measured against.
    const QString path = writeMp4(30);
    StatusLog log(controller);
    auto frames = VideoReader::readVideoFile(path, controller);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    EXPECT_EQ(frames->size(), 30u);
    ASSERT_GE(log.values.size(), 2u);
    EXPECT_EQ(log.values.back(), 100);
    // Every value except the last stays at or below 99.
    for (std::size_t i = 0; i + 1 < log.values.size(); ++i)
        EXPECT_LE(log.values[i], 99);
    EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
}

// Without a stream duration there is nothing to measure the time stamps against. A single
// determinate status of 100 is then the only progress.
TEST_F(VideoReaderTest, StreamWithoutDurationReportsOnlyTheEnd) {
    // WebM stores the duration of the file, not of its video stream.
    const QString path = writeWebm(12);
    StatusLog log(controller);
    auto frames = VideoReader::readVideoFile(path, controller);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    EXPECT_EQ(frames->size(), 12u);
    EXPECT_EQ(log.values, std::vector<int>{100});
    ASSERT_EQ(log.statuses.size(), 1u);
    EXPECT_EQ(log.statuses[0].getMessage(), "%p%");
    EXPECT_FALSE(log.statuses[0].isIndeterminate());
}

// MP4 gives intermediate progress, so the interrupt fires partway through the clip. The reader
// must fail instead of returning the frames decoded so far.
TEST_F(VideoReaderTest, InterruptedVideoIsCancelledNotShortened) {
    const QString path = writeMp4(10);
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        if (s.getValue() > 50)
            controller->interrupt();
    });
    auto frames = VideoReader::readVideoFile(path, controller);
    ASSERT_FALSE(frames);
    EXPECT_EQ(frames.error(), "Cancelled");
}

// A missing file fails while opening. A WAV file opens but has no picture stream, which gives a
// different message.
TEST_F(VideoReaderTest, ReportsFilesThatAreNoVideo) {
    const QString missing = dir.filePath("missing.webm");
    auto opened = VideoReader::readVideoFile(missing, nullptr);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "Failed to open input file: " + missing);

    // A WAV file: a stream, but no picture.
    const QString wav = dir.filePath("tone.wav");
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 800 mono 16-bit samples at 8000 Hz make 1600 data bytes, a tenth of a second of silence.
    const quint32 samples = 800;
    // Copies the raw bytes of the value in memory order.
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // A PCM WAV header: the RIFF size is 36 + 1600 = 1636, the fmt chunk is 16 bytes long, format
    // 1, one channel, 8000 Hz, 16000 bytes per second (8000 * 2), 2 bytes per frame and 16 bits
    // per sample.
    file.write("RIFF" + le32(36 + samples * 2) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
               le32(16000) + le16(2) + le16(16) + "data" + le32(samples * 2) + QByteArray(int(samples) * 2, '\0'));
    file.close();
    auto audio = VideoReader::readVideoFile(wav, nullptr);
    ASSERT_FALSE(audio);
    EXPECT_EQ(audio.error(), "No video stream or decoder found in: " + wav);
}

// Three frames with three sizes and three source formats. Each frame must keep its own size and
// still come back as RGB888.
TEST_F(VideoReaderTest, FramesKeepTheirOwnSizeAndFormatWhenTheyChangeMidStream) {
    // An image-file pattern is a video whose frames may differ in size and pixel format.
    QImage grey(48, 36, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    QImage rgba(20, 30, QImage::Format_ARGB32);
    rgba.fill(QColor(10, 200, 30));
    writeImage("f_001.png", quadrantFrame(0, 32, 24));
    writeImage("f_002.png", grey);
    writeImage("f_003.png", rgba);
    auto frames = VideoReader::readVideoFile(dir.filePath("f_%03d.png"), nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ((*frames)[0].size(), QSize(32, 24));
    // The first PNG is read back through a decoder and colour conversion, so a difference of 2 is
    // allowed.
    EXPECT_LE(quadrantError((*frames)[0], 0), 2);
    EXPECT_EQ((*frames)[1].size(), QSize(48, 36));
    // A grey value of 90 must come back as RGB 90, 90, 90.
    EXPECT_EQ((*frames)[1].pixelColor(24, 18), QColor(90, 90, 90));
    EXPECT_EQ((*frames)[2].size(), QSize(20, 30));
    EXPECT_EQ((*frames)[2].pixelColor(10, 15), QColor(10, 200, 30));
    for (const QImage& frame : *frames)
        EXPECT_EQ(frame.format(), QImage::Format_RGB888);
}

// Opening the directory named like an image works, but reading it fails. The read error must fail
// the whole call, not end the video after one frame.
TEST_F(VideoReaderTest, ReadErrorIsAFailureNotAShorterVideo) {
    // The second "image" of the pattern is a folder: opening it works, reading it fails.
    writeImage("f_001.png", quadrantFrame(0, 32, 24));
    ASSERT_TRUE(QDir(dir.path()).mkdir("f_002.png"));
    writeImage("f_003.png", quadrantFrame(2, 32, 24));
    const QString path = dir.filePath("f_%03d.png");
    auto frames = VideoReader::readVideoFile(path, nullptr);
    // frames->size() is only evaluated when the assertion fails, that is when frames holds a
    // value.
    ASSERT_FALSE(frames) << frames->size() << " frames";
    EXPECT_TRUE(frames.error().startsWith("Failed to read " + path)) << frames.error().toStdString();
}

// Puts an audio stream first and a video stream second in the file. The reader must pick the video
// stream, not stream 0.
TEST_F(VideoReaderTest, DecodesTheVideoStreamBehindAnAudioStream) {
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = dir.filePath("audio-first.mkv");
    QProcess process;
    // The colour source runs for 1 s at 10 frames per second, so there are 10 frames. FFV1 is
    // lossless, so the colour only shifts through the pixel format conversion.
    process.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i",
                             "color=c=0x2080C0:size=32x24:rate=10:duration=1", "-map", "0:a", "-map", "1:v", "-c:v",
                             "ffv1", "-pix_fmt", "bgr0", "-c:a", "pcm_s16le", path});
    // Gives ffmpeg up to 60 seconds to finish.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    auto frames = VideoReader::readVideoFile(path, nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    ASSERT_EQ(frames->size(), 10u);
    EXPECT_EQ(frames->front().size(), QSize(32, 24));
    const QColor colour = frames->front().pixelColor(16, 12);
    EXPECT_NEAR(colour.red(), 0x20, 3);
    EXPECT_NEAR(colour.green(), 0x80, 3);
    EXPECT_NEAR(colour.blue(), 0xC0, 3);
}

} // namespace
