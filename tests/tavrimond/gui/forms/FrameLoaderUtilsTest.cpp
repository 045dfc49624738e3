// What a selection in the video tab's load dialog becomes: one video, or a sequence of images
// in the order given.
#include "tavrimond/gui/forms/FrameLoaderUtils.h"

#include "tests/video/VideoTestSupport.h"
#include "video/WebmVideoEncoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

// Each case pairs a path with what isVideoFile must say. The suffix matches in any letter case
// ("MP4", "WebM") and only the last suffix counts ("turn.v2.webm"). A folder named like a video
// ("/a.mp4/frame.png") and a name that merely ends in "mp4" without a dot are not videos.
TEST(FrameLoaderUtilsTest, VideoSuffixesInAnyCase) {
    const struct {
        const char* path;
        bool video;
    } cases[] = {{"/a/turn.mp4", true},      {"/a/turn.MP4", true},     {"/a/turn.WebM", true},
                 {"/a/turn.v2.webm", true},  {"/a/turn.png", false},    {"/a/turn_001.jpg", false},
                 {"/a/mp4", false},          {"/a.mp4/frame.png", false}, {"/a/turnmp4", false}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameLoaderUtils::isVideoFile(c.path), c.video) << c.path;
}

// Three PNG files hold quadrant frames 0 to 2, and a five-frame WebM holds frames 3 to 7, so every
// loaded frame can be traced back to its source number.
TEST(FrameLoaderUtilsTest, SelectionsBecomeOneVideoOrASequenceInTheirOwnOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto image = [&](const QString& name, int frame) {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(VideoTestSupport::quadrantFrame(frame).save(file));
        return file;
    };
    const QString first = image("Video_001.png", 0);
    const QString second = image("Video_002.png", 1);
    const QString third = image("Video_003.png", 2);
    const QString video = dir.filePath("clip.webm");
    {
        WebmVideoEncoder encoder(video, 64, 48, 24, false, dir.filePath("encoder"));
        ASSERT_TRUE(encoder.begin());
        // The offset of 3 keeps the video's frames apart from the images' frames 0 to 2 when
        // quadrantError compares them.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(encoder.addFrame(VideoTestSupport::quadrantFrame(i + 3)));
        ASSERT_TRUE(encoder.end());
    }

    // Only an empty selection gets no loader. Every case below gets one, and a bad file shows up
    // only when that loader runs.
    EXPECT_FALSE(FrameLoaderUtils::loaderForSelection({}).has_value());

    const struct {
        const char* name;
        QStringList files;
        std::vector<int> frames; // source frame numbers, in the loaded order
        QString error;
    } cases[] = {
        {"numbered order", {first, second, third}, {0, 1, 2}, {}},
        {"the dialog's order, unsorted", {third, first, second}, {2, 0, 1}, {}},
        {"a video first loads the video alone", {video, first}, {3, 4, 5, 6, 7}, {}},
        {"a video after images is a bad image", {first, video}, {}, "Failed to load image: " + video},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FrameLoader> loader = FrameLoaderUtils::loaderForSelection(c.files);
        ASSERT_TRUE(loader.has_value());
        const auto frames = (*loader)(std::make_shared<StatusController>());
        // In the error case the video comes second, so it is read as an image and the loader fails
        // with that path in the message.
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(frames.has_value());
            EXPECT_EQ(frames.error(), c.error);
            continue;
        }
        ASSERT_TRUE(frames.has_value()) << frames.error().toStdString();
        ASSERT_EQ(frames->size(), c.frames.size());
        // A tolerance of 24 on quadrantError lets frames pass that do not come back pixel-exact
        // from the PNG or WebM files.
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_LE(VideoTestSupport::quadrantError((*frames)[i], c.frames[i]), 24) << "frame " << i;
    }
}
