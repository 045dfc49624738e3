// Thumbnails and preview images made in the background: placeholders first, the real images
// when their jobs report, one job per file, released files skipped.
#include "ImageListTestSupport.h"

#include "common/ImageUtils.h"
#include "tavrimond/gui/imagelist/ImagesGenerator.h"
#include "tests/support/BadViewFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {
std::shared_ptr<FileData> fileAt(const QString& path) {
    auto file = std::make_shared<FileData>();
    file->setFilePath(path);
    file->setFileName(QFileInfo(path).fileName());
    return file;
}
} // namespace

TEST(ImagesGenerationTest, BlobsAreDecodedOnceAndScaledToEachSize) {
    QTemporaryDir dir;
    struct Case {
        QSize source;
        QSize thumbnail;
        QSize image;
    };
    const Case cases[] = {
        {{50, 30}, {80, 48}, {50, 30}},
        {{4000, 3000}, {80, 60}, {2000, 1500}},
        {{30, 300}, {8, 80}, {30, 300}},
    };
    for (const Case& c : cases) {
        QImage source(c.source, QImage::Format_RGB32);
        source.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString("source-%1.png").arg(c.source.width()));
        ASSERT_TRUE(source.save(path));
        ImagesGenerator generator({80, 2000}, fileAt(path));
        const QList<QByteArray> blobs = generator.generateImages(path, {80, 2000}).blobs;
        ASSERT_EQ(blobs.size(), 2);
        EXPECT_EQ(ImageUtils::blobToImage(blobs[0]).size(), c.thumbnail) << c.source.width();
        EXPECT_EQ(ImageUtils::blobToImage(blobs[1]).size(), c.image) << c.source.width();
    }
}

TEST(ImagesGenerationTest, AViewThatCannotBeReadGivesTheJobsReasonAndWhatCouldBeDecoded) {
    QTemporaryDir dir;
    const QImage pattern = patternImage();
    struct Case {
        QString path;
        QString failure; // the start of it
        bool decodedPart;
    };
    const Case cases[] = {
        {writeImageFile(dir.filePath("good.png")), "", true},
        {writeEmptyFile(dir.filePath("bad.png")), "the file is empty", false},
        {writeTextFile(dir.filePath("text.png")), "", false},
        {writeTruncatedJpeg(dir.filePath("truncated.jpg")),
         "the file is truncated or corrupt (Premature end of JPEG file)", true},
        {linkToDevice(dir.filePath("zero.png")), "it is a device, not a regular file", false},
        {makePipe(dir.filePath("pipe.png")), "it is a pipe, not a regular file", false},
        {dir.filePath("gone.png"), "No such file or directory", false},
    };
    const QImage errorPicture = ImageUtils::blobToImage(ImageUtils::imageToBlob(ImageUtils::errorImage(2000)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ImagesGenerator generator({80, 2000}, fileAt(c.path));
        const GeneratedBlobs made = generator.generateImages(c.path, {80, 2000});
        ASSERT_EQ(made.blobs.size(), 2);
        const bool good = c.path.endsWith("good.png");
        EXPECT_EQ(made.failure.isEmpty(), good) << made.failure.toStdString();
        EXPECT_TRUE(c.failure.isEmpty() || made.failure.startsWith(c.failure)) << made.failure.toStdString();
        const QImage image = ImageUtils::blobToImage(made.blobs[1]);
        ASSERT_FALSE(image.isNull());
        if (c.decodedPart) {
            // The view itself, or its top as far as it decoded: the first band's colour.
            EXPECT_EQ(image.size(), pattern.size());
            const QRgb top = image.pixel(80, 5), expected = pattern.pixel(80, 5);
            EXPECT_NEAR(qRed(top), qRed(expected), 30);
            EXPECT_NEAR(qGreen(top), qGreen(expected), 30);
            EXPECT_NEAR(qBlue(top), qBlue(expected), 30);
        } else {
            EXPECT_EQ(image.size(), errorPicture.size());
        }
    }
}

TEST(ImagesGenerationTest, PlaceholderFirstThenTheRealThumbnailInOneChange) {
    QTemporaryDir dir;
    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QString path = dir.filePath("red.png");
    ASSERT_TRUE(source.save(path));

    auto files = std::make_shared<FilesData>();
    files->append(fileAt(path));
    files->append(fileAt(dir.filePath("missing.png")));
    // A refocus made before the images are made again no longer stands afterwards.
    files->item(0)->setBokehImageGenerated(true);
    ImageListViewModel model(2);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setModel(files, {});

    // The results come back through the event loop: right now only placeholders are there.
    for (const auto& file : *files) {
        EXPECT_FALSE(file->isThumbnailGenerated());
        const QImage placeholder = ImageUtils::blobToImage(file->thumbnail());
        EXPECT_FALSE(placeholder.isNull());
        EXPECT_EQ(std::max(placeholder.width(), placeholder.height()), 80);
        EXPECT_TRUE(file->image().isEmpty());
    }
    ASSERT_TRUE_WITHIN(files->item(0)->isThumbnailGenerated() && files->item(1)->isThumbnailGenerated(), 20000);

    const auto red = files->item(0);
    const QImage thumbnail = ImageUtils::blobToImage(red->thumbnail());
    EXPECT_EQ(thumbnail.size(), QSize(80, 60));
    EXPECT_GT(qRed(thumbnail.pixel(40, 30)), 200);
    EXPECT_LT(qGreen(thumbnail.pixel(40, 30)), 60);
    EXPECT_EQ(ImageUtils::blobToImage(red->image()).size(), QSize(400, 300));
    EXPECT_EQ(red->refocusedThumbnail(), red->thumbnail());
    EXPECT_EQ(red->refocusedImage(), red->image());
    EXPECT_FALSE(red->isBokehImageGenerated());

    // The missing file gets the error picture and its reason, and counts as done.
    const auto missing = files->item(1);
    EXPECT_EQ(missing->readFailure(), "No such file or directory");
    EXPECT_TRUE(red->readFailure().isEmpty());
    EXPECT_FALSE(ImageUtils::blobToImage(missing->thumbnail()).isNull());
    EXPECT_FALSE(missing->image().isEmpty());

    // Per file: the placeholder (260) at once, then one change with the four blobs.
    const QList<int> blobRoles{FileData::ThumbnailRole, FileData::ImageRole, FileData::RefocusedThumbnailRole,
                               FileData::RefocusedImageRole};
    for (int row = 0; row < 2; ++row) {
        QList<QList<int>> rolesOfRow;
        for (const auto& change : changes)
            if (change.at(0).value<QModelIndex>().row() == row)
                rolesOfRow.append(change.at(2).value<QList<int>>());
        ASSERT_EQ(rolesOfRow.size(), 2) << row;
        EXPECT_TRUE(rolesOfRow[0].contains(FileData::ThumbnailRole));
        EXPECT_FALSE(rolesOfRow[0].contains(FileData::ImageRole));
        // The missing file also gets its reason, in the same change.
        EXPECT_EQ(rolesOfRow[1], row == 0 ? blobRoles : QList<int>{FileData::ReadFailureRole} + blobRoles);
    }
}

TEST(ImagesGenerationTest, OneJobPerFileForEachBindingAndEachNewRow) {
    JobCounters counters;
    ImageListViewModel model(10);
    model.setImagesGeneratorFactory(std::make_unique<CountingFactory>(counters));
    auto files = makeFiles("ABCDEFGH");
    model.setModel(files, {2, 3, 4});
    ASSERT_EQ_WITHIN(counters.ran.load(), 8, 20000);
    ASSERT_TRUE_WITHIN(std::all_of(files->begin(), files->end(),
                                         [](const auto& f) { return f->isThumbnailGenerated(); }),
                             20000);
    EXPECT_EQ(counters.generated.load(), 8);

    // Binding makes all again, generated or not.
    model.setModel(files, {});
    ASSERT_EQ_WITHIN(counters.ran.load(), 16, 20000);
    EXPECT_EQ(counters.generated.load(), 16);

    // A later insertion is made once, however many lists were bound before; a copy that
    // already has its images is not made again.
    auto other = makeFiles("XY");
    model.setModel(other, {});
    ASSERT_EQ_WITHIN(counters.ran.load(), 18, 20000);
    auto fresh = std::make_shared<FileData>();
    fresh->setFilePath("/nonexistent/fresh.png");
    other->append(fresh);
    ASSERT_EQ_WITHIN(counters.ran.load(), 19, 20000);
    ASSERT_TRUE_WITHIN(fresh->isThumbnailGenerated(), 20000);
    auto copy = std::make_shared<FileData>(*fresh);
    model.insertItem(0, copy);
    files->append(std::make_shared<FileData>()); // the old list: no longer followed
    QCoreApplication::processEvents();
    EXPECT_EQ(counters.ran.load(), 19);
    EXPECT_EQ(counters.generated.load(), 19);
    EXPECT_EQ(copy->thumbnail(), fresh->thumbnail());
}

TEST(ImagesGenerationTest, FilesReleasedBeforeTheirJobsRunAreSkipped) {
    JobCounters counters;
    counters.holdFirst = true;
    ImageListViewModel model(1);
    model.setImagesGeneratorFactory(std::make_unique<CountingFactory>(counters));
    auto files = makeFiles("ABC");
    model.setModel(files, {});
    ASSERT_TRUE_WITHIN(counters.firstStarted.load(), 20000);
    // The first job is running; the two others wait in the queue. Release all three files.
    files->clear();
    counters.gate.release();
    ASSERT_EQ_WITHIN(counters.ran.load(), 3, 20000);
    EXPECT_EQ(counters.generated.load(), 1);
    EXPECT_EQ(counters.emitted.load(), 1);
}

TEST(ImagesGenerationTest, DestroyingTheModelWithJobsPendingIsSafe) {
    JobCounters counters;
    counters.holdFirst = true;
    auto files = makeFiles("ABCDEF");
    {
        ImageListViewModel model(1);
        model.setImagesGeneratorFactory(std::make_unique<CountingFactory>(counters));
        model.setModel(files, {});
        ASSERT_TRUE_WITHIN(counters.firstStarted.load(), 20000);
        counters.gate.release();
    }
    // The running job finished; its result, arriving after the model, is dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(files->item(0)->isThumbnailGenerated());
    EXPECT_LE(counters.ran.load(), 6);
}
