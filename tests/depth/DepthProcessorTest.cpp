// Depth result of one source image: working sizes, blobs and the messages of its failures.
#include "depth/DepthProcessor.h"

#include "DepthTestSupport.h"
#include "common/ImageUtils.h"
#include "data/FileData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Each test gets its own QTemporaryDir, so the files written by photo() vanish with the fixture
// and never clash across tests.
class DepthProcessorTest : public ::testing::Test {
protected:
    // A photograph file of the given size (flat colour, quick to write and read).
    std::shared_ptr<FileData> photo(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(30, 120, 200));
        // The name is fixed, so a second photo() call in the same test overwrites the first file.
        const QString path = folder.filePath("photo.jpg");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile inside functions
        // returning void.
        EXPECT_TRUE(image.save(path));
        return record(path);
    }

    // The record carries only a path, so it works just as well for files that do not exist or are
    // not images.
    static std::shared_ptr<FileData> record(const QString& path) {
        auto file = std::make_shared<FileData>();
        file->setFilePath(path);
        return file;
    }

    // Each call gets a fresh controller unless one is passed in, and result() blocks until the job
    // ends.
    static DepthProcessor::Result run(const std::shared_ptr<FileData>& file, QSize size,
                                      std::shared_ptr<StatusController> status = std::make_shared<StatusController>()) {
        // The processor goes right after run(): the job must not need it.
        return DepthProcessor(status).run(file, size).result();
    }

    QTemporaryDir folder;
};

// One size scenario: the photograph written, the box given to run() ((-1, -1) for full size), the
// expected size of the working image and depth map, and the expected decoded sizes of the
// thumbnail and preview blobs.
struct SizeCase {
    QSize photo;
    QSize box;
    QSize working;
    QSize thumbnail;
    QSize preview;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.photo.width() << "x" << c.photo.height() << " in " << c.box.width() << "x" << c.box.height();
}

class DepthProcessorSizes : public DepthProcessorTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DepthProcessorSizes, WorkingImageDepthAndBlobs) {
    const SizeCase& c = GetParam();
    const auto result = run(photo(c.photo.width(), c.photo.height()), c.box);
    // The streamed message is only built when the assertion fails, so error() is read only when
    // there is no value.
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    EXPECT_EQ(result->image.size(), c.working);
    EXPECT_EQ(result->depth.size(), c.working);
    EXPECT_EQ(result->depth.format(), QImage::Format_Grayscale8);
    // The blobs are decoded back into images so that their dimensions can be compared.
    EXPECT_EQ(ImageUtils::blobToImage(result->depthThumbBlob).size(), c.thumbnail);
    EXPECT_EQ(ImageUtils::blobToImage(result->depthPreviewBlob).size(), c.preview);
}

// In the first case, 4000x3000 scaled by 0.5 to fit 2000x2000 gives 2000x1500. The last case shows
// that the preview blob is enlarged too, with 300x600 becoming 1000x2000, while the working image
// stays at full size.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DepthProcessorSizes,
    ::testing::Values(
        // Fitted into the preview box, keeping the aspect.
        SizeCase{{4000, 3000}, {2000, 2000}, {2000, 1500}, {80, 60}, {2000, 1500}},
        // Full size: the blobs are still fitted.
        SizeCase{{4000, 3000}, {-1, -1}, {4000, 3000}, {80, 60}, {2000, 1500}},
        // A smaller photograph is enlarged into the box.
        SizeCase{{800, 600}, {2000, 2000}, {2000, 1500}, {80, 60}, {2000, 1500}},
        SizeCase{{300, 600}, {-1, -1}, {300, 600}, {40, 80}, {1000, 2000}}),
    [](const auto& info) {
        const SizeCase& c = info.param;
        // Only reached when the width is not negative, so a negative height alone still prints as
        // "full".
        auto side = [](int v) { return v < 0 ? std::string("full") : std::to_string(v); };
        return "photo_" + std::to_string(c.photo.width()) + "x" + std::to_string(c.photo.height()) + "_" +
               (c.box.width() < 0 ? std::string("full_size") : "box_" + side(c.box.width()) + "x" + side(c.box.height()));
    });

TEST_F(DepthProcessorTest, UnreadableFilesGiveTheLoadingError) {
    QFile text(folder.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    // A missing file and a text file with an image suffix must both fail with the same message,
    // carrying the exact path given.
    for (const QString& path : {folder.filePath("missing.png"), text.fileName()}) {
        const auto result = run(record(path), QSize(2000, 2000));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Failed to load image: " + path);
    }
}

TEST_F(DepthProcessorTest, TheRecordIsReadOnTheCallingThreadOnly) {
    // The caller may change or drop the record right after the call: the job already has the
    // path it was called with.
    auto file = photo(40, 30);
    QFuture<DepthProcessor::Result> job = DepthProcessor(std::make_shared<StatusController>()).run(file, QSize(-1, -1));
    file->setFilePath(folder.filePath("changed.jpg"));
    file.reset();
    const auto result = job.result();
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    // 40x30 is the photograph written before the rename, so the job loaded the original path.
    EXPECT_EQ(result->image.size(), QSize(40, 30));
}

TEST_F(DepthProcessorTest, ZeroSizedBoxEndsWithTheInferenceError) {
    // A box with zero width ends not with a loading error but with the message of the inference
    // stage's size check.
    const auto result = run(photo(40, 30), QSize(0, 100));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Input image is null or has zero dimensions");
}

TEST_F(DepthProcessorTest, InterruptedControllerEndsWithTheInterruption) {
    auto status = std::make_shared<StatusController>();
    // Interrupting before run() means the job must stop with its own message rather than a result.
    status->interrupt();
    const auto result = run(photo(40, 30), QSize(2000, 2000), status);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Depth estimation interrupted");
}

TEST_F(DepthProcessorTest, ProgressIsTheInferences) {
    auto status = std::make_shared<StatusController>();
    // The recorder is attached before run(), so it sees every status sent from the worker thread,
    // in order, with nothing between them.
    DepthTestSupport::StatusRecorder recorder(status);
    ASSERT_TRUE(run(photo(40, 30), QSize(-1, -1), status).has_value());
    EXPECT_EQ(recorder.messages(), (QStringList{"Preprocessing image", "Running inference",
                                                "Postprocessing depth map", "Depth estimation complete"}));
}

} // namespace
