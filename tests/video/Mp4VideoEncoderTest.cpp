// MP4 specifics: key frames, no B-frames and exact frame times.
#include "VideoTestSupport.h"

#include "video/Mp4VideoEncoder.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

using namespace VideoTestSupport;

namespace {

TEST(Mp4VideoEncoderTest, KeyFramesAtLeastEveryTwelveFramesAndNoBFrames) {
    if (!haveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.mp4");
    Mp4VideoEncoder encoder(path, 64, 48, 24, false, dir.filePath("encoder"));
    ASSERT_TRUE(encoder.begin());
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(encoder.addFrame(quadrantFrame(i % 3))); // nearly static: no scene cuts help
    ASSERT_TRUE(encoder.end());

    // has_b_frames of "0" means the stream declares no frame reordering.
    EXPECT_EQ(probeStream(path, "has_b_frames"), "0");
    // compact=p=0 prints one line per decoded frame as key=value pairs separated by '|', with no
    // section name in front.
    const QStringList lines = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "frame=key_frame,pict_type,best_effort_timestamp_time", "-of",
                                              "compact=p=0", path})
                                  .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 40);
    int sinceKey = 0;
    for (int i = 0; i < 40; ++i) {
        QMap<QString, QString> fields;
        for (const QString& field : lines[i].trimmed().split('|'))
            fields.insert(field.section('=', 0, 0), field.section('=', 1));
        const bool key = fields.value("key_frame") == "1";
        EXPECT_EQ(fields.value("pict_type"), key ? "I" : "P") << "frame " << i;
        // Frame i must sit at i/24 s within 1 ms; for example, frame 12 falls at 0.5 s.
        EXPECT_NEAR(fields.value("best_effort_timestamp_time").toDouble(), i / 24.0, 1e-3) << "frame " << i;
        if (i == 0) {
            EXPECT_TRUE(key);
        }
        // sinceKey counts frames since the last key frame. Keeping it below 12 means a key frame
        // at 0 allows at most frames 1–11 without another one.
        sinceKey = key ? 0 : sinceKey + 1;
        EXPECT_LT(sinceKey, 12) << "frame " << i;
    }
}

TEST(Mp4VideoEncoderTest, FramesAndEndWithoutBeginAreRefusedWithTheirLogLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.mp4");
    Mp4VideoEncoder encoder(path, 64, 48, 24, false, dir.filePath("encoder"));
    {
        LogCapture log;
        EXPECT_FALSE(encoder.addFrame(quadrantFrame(0)));
        EXPECT_FALSE(encoder.addFrame(quadrantFrame(1)));
        EXPECT_FALSE(encoder.end());
        // Two refused addFrame calls must log two warnings, and the refused end must log one
        // critical, each with its exact text.
        EXPECT_EQ(LogCapture::lines().count("warning: MP4 Encoder: Skipping addFrame - encoder not initialized"), 2)
            << LogCapture::lines().join(" | ").toStdString();
        EXPECT_EQ(LogCapture::lines().count("critical: MP4 Encoder Error: Cannot encode - encoder not properly initialized"),
                  1)
            << LogCapture::lines().join(" | ").toStdString();
    }
    // A refused end neither marks the encoder finished nor creates the output file.
    EXPECT_FALSE(encoder.isFinished());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
