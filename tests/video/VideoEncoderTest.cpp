// WebM and MP4 export: what ffprobe and the reader see in the files, and the failure paths
// that must leave an older file at the output path alone.
#include "VideoTestSupport.h"

#include "common/SaveFile.h"
#include "common/StatusBuilder.h"
#include "video/Mp4VideoEncoder.h"
#include "video/VideoReader.h"
#include "video/WebmVideoEncoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace tavrimond;

using namespace VideoTestSupport;

namespace {

enum class Format { Webm, Mp4 };

// Both formats run at 24 frames per second, which the avg_frame_rate check expects as 24/1.
std::unique_ptr<BufferedVideoEncoder> makeEncoder(Format format, const QString& path, unsigned short w,
                                                  unsigned short h, bool backAndForth, const QString& root) {
    if (format == Format::Webm)
        return std::make_unique<WebmVideoEncoder>(path, w, h, 24, backAndForth, root);
    return std::make_unique<Mp4VideoEncoder>(path, w, h, 24, backAndForth, root);
}

QString suffix(Format format) {
    return format == Format::Webm ? "webm" : "mp4";
}

// Returns an empty array when the file cannot be opened, so a comparison with the older content
// fails instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VideoEncoderTest : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString output() const { return dir.filePath("turn." + suffix(GetParam())); }
    // Prefix for the frame buffer folder. Buffer folders are found later by the "encoder*"
    // pattern, which is why leftovers skips these names.
    QString root() const { return dir.filePath("encoder"); }

    // An older file at the output path that the failure paths must keep.
    void writeOldFile(const QByteArray& content) {
        QFile file(output());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes when it goes out of scope, so the content is written out before the
        // encoder runs.
        file.write(content);
    }

    // Files in the output folder besides the old output and the frame buffer.
    QStringList leftovers() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        // Drops the output file and every name starting with "encoder"; anything that remains is a
        // stray file, such as a half-written output.
        names.removeIf([&](const QString& name) { return name == QFileInfo(output()).fileName() || name.startsWith("encoder"); });
        return names;
    }

    QTemporaryDir dir;
};

// Back and forth turns 100 frames into 200: frames 0…99, then 99…0.
TEST_P(VideoEncoderTest, BackAndForthVideoHasEveryFrameTwiceAndReadsBack) {
    if (!haveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";
    auto encoder = makeEncoder(GetParam(), output(), 64, 48, true, root());
    ASSERT_TRUE(encoder->begin());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(encoder->addFrame(quadrantFrame(i)));
    auto ended = encoder->end();
    ASSERT_TRUE(ended) << ended.error().toStdString();
    EXPECT_TRUE(encoder->isFinished());
    // The encoder is destroyed before probing, so the checks see the folder as it stays after the
    // encoder is gone.
    encoder.reset();

    EXPECT_EQ(probeStream(output(), "codec_name"), GetParam() == Format::Webm ? "vp8" : "h264");
    EXPECT_EQ(probeStream(output(), "width"), "64");
    EXPECT_EQ(probeStream(output(), "height"), "48");
    EXPECT_EQ(probeStream(output(), "avg_frame_rate"), "24/1");
    EXPECT_EQ(probeStream(output(), "nb_read_frames", true), "200");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    if (GetParam() == Format::Webm) {
        const std::vector<quint64> ids = segmentChildren(readAll(output()));
        // Requires the WebM segment's top-level children, as segmentChildren reports them, to
        // include the element the failure message calls cues.
        EXPECT_NE(std::find(ids.begin(), ids.end(), 0x1C53BB6B), ids.end()) << "cues";
    }

    auto frames = VideoReader::readVideoFile(output(), nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    ASSERT_EQ(frames->size(), 200u);
    for (int i = 0; i < 200; ++i) {
        const QImage& frame = (*frames)[std::size_t(i)];
        ASSERT_EQ(frame.size(), QSize(64, 48));
        ASSERT_EQ(frame.format(), QImage::Format_RGB888);
        // Frame 100 maps to source 99 and frame 199 to source 0, so the turning frame appears
        // twice in a row.
        const int source = i < 100 ? i : 199 - i;
        // Allows a quadrantError of up to 8, leaving room for lossy coding.
        EXPECT_LE(quadrantError(frame, source), 8) << "frame " << i;
    }
}

// 24 frames played back and forth give 48 encoded images, and each image must report exactly one
// status.
TEST_P(VideoEncoderTest, ReportsEncodingProgressOverTheWholeSequence) {
    auto encoder = makeEncoder(GetParam(), output(), 64, 48, true, root());
    auto controller = std::make_shared<StatusController>();
    encoder->setStatusController(controller);
    std::vector<Status> statuses;
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) { statuses.push_back(s); });
    ASSERT_TRUE(encoder->begin());
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(encoder->addFrame(quadrantFrame(i)));
    ASSERT_TRUE(encoder->end());

    ASSERT_EQ(statuses.size(), 48u);
    for (int k = 1; k <= 48; ++k) {
        const Status& s = statuses[std::size_t(k - 1)];
        // Integer division: k = 2 gives 4, k = 12 gives 25 and k = 48 gives 100.
        EXPECT_EQ(s.getValue(), 100 * k / 48);
        EXPECT_EQ(s.getState(), Status::RUNNING);
        EXPECT_TRUE(s.isInterruptible());
        EXPECT_EQ(s.getDescription(), "Encoding");
    }
    EXPECT_EQ(statuses[1].getValue(), 4);
    EXPECT_EQ(statuses[11].getValue(), 25);
    EXPECT_EQ(statuses.back().getMessage(), "Encoding image 48 of 48");
}

TEST_P(VideoEncoderTest, ReplacesALongerOlderFileCompletely) {
    // A 4 MiB older file: if replacing it did not truncate, its tail would remain after the new,
    // much shorter video.
    writeOldFile(QByteArray(4 * 1024 * 1024, 'x'));
    auto encoder = makeEncoder(GetParam(), output(), 64, 48, false, root());
    ASSERT_TRUE(encoder->begin());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(encoder->addFrame(quadrantFrame(i)));
    ASSERT_TRUE(encoder->end());
    const QByteArray written = readAll(output());
    EXPECT_LT(written.size(), 1024 * 1024);
    // A run of 64 'x' bytes could only come from the older file, so its absence shows no part of
    // that file survived.
    EXPECT_FALSE(written.contains(QByteArray(64, 'x')));
    auto frames = VideoReader::readVideoFile(output(), nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    EXPECT_EQ(frames->size(), 5u);
}

TEST_P(VideoEncoderTest, FramesOfAnotherSizeAreFittedToTheVideo) {
    auto encoder = makeEncoder(GetParam(), output(), 64, 48, false, root());
    ASSERT_TRUE(encoder->begin());
    // A 128×96 ARGB32 frame must be scaled to 64×48 and converted, with the quadrant pattern still
    // recognisable.
    ASSERT_TRUE(encoder->addFrame(quadrantFrame(3, 128, 96).convertToFormat(QImage::Format_ARGB32)));
    ASSERT_TRUE(encoder->end());
    auto frames = VideoReader::readVideoFile(output(), nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front().size(), QSize(64, 48));
    EXPECT_LE(quadrantError(frames->front(), 3), 8);
}

TEST_P(VideoEncoderTest, RowsWithPaddingAreEncodedCorrectly) {
    // 66 pixels of RGB888 take 198 bytes, padded to 200 per row.
    auto encoder = makeEncoder(GetParam(), output(), 66, 50, false, root());
    ASSERT_TRUE(encoder->begin());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(encoder->addFrame(quadrantFrame(i, 66, 50)));
    ASSERT_TRUE(encoder->end());
    auto frames = VideoReader::readVideoFile(output(), nullptr);
    ASSERT_TRUE(frames) << frames.error().toStdString();
    ASSERT_EQ(frames->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*frames)[std::size_t(i)].size(), QSize(66, 50));
        EXPECT_LE(quadrantError((*frames)[std::size_t(i)], i), 8) << "frame " << i;
    }
}

// The three ways an export can fail: each is reported, keeps the older file intact and
// leaves no half-written file beside it.
enum class Failure { UnwritableFolder, EncoderSetUp, Cancel, DestroyedBeforeEnd };

// Each round writes distinct older content, such as "older video 2", so a check cannot pass on the
// file left by the previous round.
TEST_P(VideoEncoderTest, FailuresKeepTheOlderFileAndAreReported) {
    const Failure failures[] = {Failure::UnwritableFolder, Failure::EncoderSetUp, Failure::Cancel,
                                Failure::DestroyedBeforeEnd};
    for (Failure failure : failures) {
        // The trace shows the failure's enum value as a number from 0 to 3.
        SCOPED_TRACE(int(failure));
        const QByteArray old = "older video " + QByteArray::number(int(failure));
        writeOldFile(old);

        QString path = output();
        unsigned short width = 64;
        if (failure == Failure::UnwritableFolder) {
            // Root ignores permissions: make the folder a plain file instead.
            path = output() + "/turn." + suffix(GetParam());
        } else if (failure == Failure::EncoderSetUp) {
            width = 0; // no encoder accepts an empty frame
        }
        auto encoder = makeEncoder(GetParam(), path, width, 48, true, root());
        auto controller = std::make_shared<StatusController>();
        encoder->setStatusController(controller);
        std::vector<Status> statuses;
        QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) { statuses.push_back(s); });

        auto begun = encoder->begin();
        // Set-up failures surface from begin. The same error must be the last status, with state
        // FAILED, and end must repeat it rather than report something new.
        if (failure == Failure::UnwritableFolder || failure == Failure::EncoderSetUp) {
            ASSERT_FALSE(begun);
            EXPECT_FALSE(begun.error().isEmpty());
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses.back().getState(), Status::FAILED);
            EXPECT_EQ(statuses.back().getMessage(), begun.error());
            EXPECT_FALSE(encoder->addFrame(quadrantFrame(0)));
            auto ended = encoder->end();
            ASSERT_FALSE(ended);
            EXPECT_EQ(ended.error(), begun.error());
        } else {
            ASSERT_TRUE(begun) << begun.error().toStdString();
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(encoder->addFrame(quadrantFrame(i)));
            if (failure == Failure::Cancel) {
                // Interrupted while the frames are being encoded.
                QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
                    if (s.getValue() >= 30)
                        controller->interrupt();
                });
                auto ended = encoder->end();
                ASSERT_FALSE(ended);
                EXPECT_EQ(ended.error(), "Cancelled");
                EXPECT_FALSE(encoder->isFinished());
            }
        }
        // DestroyedBeforeEnd never calls end, so its cleanup can only be checked after reset.
        if (failure != Failure::DestroyedBeforeEnd) { // a failed export cleans up at once
            EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        }
        // For DestroyedBeforeEnd, destruction is the only abort, and the older file must still be
        // untouched afterwards.
        encoder.reset();
        EXPECT_EQ(readAll(output()), old);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    }
}

namespace {
// Fails every call with errno set to EIO, whatever descriptor it is given.
int failingSync(int) {
    errno = EIO;
    return -1;
}
} // namespace

TEST_P(VideoEncoderTest, AFailedSyncFailsTheExportAndKeepsTheOlderFile) {
    writeOldFile("older video");
    // setSyncFunction returns the function in place before, which is restored right after end. The
    // restore comes before the assertions because a failing ASSERT returns early and would leave
    // the failing sync installed for later tests.
    const auto previous = tavrimond::SaveFile::setSyncFunction(&failingSync);
    auto encoder = makeEncoder(GetParam(), output(), 64, 48, false, root());
    auto begun = encoder->begin();
    ASSERT_TRUE(begun) << begun.error().toStdString();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(encoder->addFrame(quadrantFrame(i)));
    auto ended = encoder->end();
    tavrimond::SaveFile::setSyncFunction(previous);
    ASSERT_FALSE(ended);
    // The error must name the output path and say it could not be synced.
    EXPECT_TRUE(ended.error().contains(output())) << ended.error().toStdString();
    EXPECT_TRUE(ended.error().contains("synced")) << ended.error().toStdString();
    EXPECT_EQ(readAll(output()), "older video");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// Names the two instances after their suffixes, webm and mp4.
INSTANTIATE_TEST_SUITE_P(Formats, VideoEncoderTest, ::testing::Values(Format::Webm, Format::Mp4),
                         [](const auto& info) { return suffix(info.param).toStdString(); });

TEST(VideoFrameBufferTest, UncreatableTemporaryFolderFailsTheExport) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The buffer folder would sit under plain, which is a file, so it cannot be created. begin
    // must fail with a "temporary folder" error and no output.
    WebmVideoEncoder encoder(dir.filePath("turn.webm"), 64, 48, 24, false, dir.filePath("plain/encoder"));
    auto begun = encoder.begin();
    ASSERT_FALSE(begun);
    EXPECT_TRUE(begun.error().contains("temporary folder"));
    EXPECT_FALSE(QFile::exists(dir.filePath("turn.webm")));
}

TEST(VideoFrameBufferTest, FrameThatCannotBeBufferedFailsTheExport) {
    QTemporaryDir dir;
    WebmVideoEncoder encoder(dir.filePath("turn.webm"), 64, 48, 24, false, dir.filePath("encoder"));
    ASSERT_TRUE(encoder.begin());
    ASSERT_TRUE(encoder.addFrame(quadrantFrame(0)));
    // The buffer folder is the first directory whose name starts with "encoder". value(0) yields
    // an empty name when none exists, which the next assertion catches.
    const QString buffered = QDir(dir.path()).entryList({"encoder*"}, QDir::Dirs).value(0);
    ASSERT_FALSE(buffered.isEmpty());
    ASSERT_TRUE(QDir(dir.filePath(buffered)).removeRecursively());
    // With the buffer folder gone, the second frame cannot be stored. end must then return that
    // same error and create no output.
    auto added = encoder.addFrame(quadrantFrame(1));
    ASSERT_FALSE(added);
    auto ended = encoder.end();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error(), added.error());
    EXPECT_FALSE(QFile::exists(dir.filePath("turn.webm")));
}

TEST(VideoFrameBufferTest, FrameThatCannotBeReadBackFailsTheExport) {
    QTemporaryDir dir;
    Mp4VideoEncoder encoder(dir.filePath("turn.mp4"), 64, 48, 24, false, dir.filePath("encoder"));
    ASSERT_TRUE(encoder.begin());
    ASSERT_TRUE(encoder.addFrame(quadrantFrame(0)));
    ASSERT_TRUE(encoder.addFrame(quadrantFrame(1)));
    const QString buffered = QDir(dir.path()).entryList({"encoder*"}, QDir::Dirs).value(0);
    ASSERT_FALSE(buffered.isEmpty());
    // Removing a buffered frame file after both frames are accepted makes end fail, and its error
    // must name that file.
    QFile::remove(dir.filePath(buffered + "/tmp_001.png"));
    auto ended = encoder.end();
    ASSERT_FALSE(ended);
    EXPECT_TRUE(ended.error().contains("tmp_001.png")) << ended.error().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("turn.mp4")));
}

} // namespace
