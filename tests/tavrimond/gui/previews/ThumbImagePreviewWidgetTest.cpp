// The list's preview decodes blobs in the background, one at a time, showing each result and
// coalescing blobs that arrive meanwhile into one decode of the latest.
#include "tavrimond/gui/previews/ThumbImagePreviewWidget.h"

#include "PreviewTestUtils.h"
#include "common/ImageUtils.h"
#include "tests/support/GlobalPoolBlocker.h"

#include <QAction>
#include <QBuffer>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using namespace test;

// Encodes a single-colour image as PNG in memory. The tests compare a fresh call with the blob the
// preview keeps or announces, so they rely on equal colour and size giving equal bytes.
QByteArray pngBlob(QColor color, QSize size = {64, 48}) {
    QByteArray blob;
    QBuffer buffer(&blob);
    buffer.open(QIODevice::WriteOnly);
    filledImage(size.width(), size.height(), color).save(&buffer, "PNG");
    return blob;
}

// Colours of the images shown, in order, as the preview rebuilt its view with them.
struct ShownLog {
    // Logs the top-left pixel of the original image on every viewUpdated. Each test image is
    // filled with one colour, so that pixel names the blob shown. A null image is logged as an
    // invalid QColor, which is how an emptied preview shows up. The preview is the connection's
    // context, so the lambda stops firing once the preview is destroyed.
    explicit ShownLog(ImagePreviewWidget& preview) {
        QObject::connect(&preview, &ImagePreviewWidget::viewUpdated, &preview, [this, &preview] {
            const QImage image = preview.getOriginalImage();
            shown.append(image.isNull() ? QColor() : QColor(image.pixel(0, 0)));
        });
    }
    QList<QColor> shown;
};

// All pool threads are held, so the red decode cannot run. Green and blue arrive while it is still
// pending, and blue replaces green. Once the blocker's scope ends, red runs first and then blue,
// giving the log red, blue. Every setImageBlob call announces its blob, even green, which is never
// decoded, hence three signals.
TEST(ThumbImagePreviewWidgetTest, BlobsArrivingDuringADecodeAreCoalescedIntoTheLatest) {
    ThumbImagePreviewWidget preview;
    ShownLog log(preview);
    QSignalSpy changed(&preview, &ThumbImagePreviewWidget::imageBlobChanged);
    {
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        preview.setImageBlob(pngBlob(Qt::red));
        preview.setImageBlob(pngBlob(Qt::green));
        preview.setImageBlob(pngBlob(Qt::blue));
        EXPECT_TRUE(log.shown.isEmpty()) << "nothing is decoded on the calling thread";
    }
    // qWaitFor keeps processing events, so the decode results queued for the GUI thread are
    // delivered while it waits up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.shown.size() >= 2; }, 10000));
    EXPECT_EQ(log.shown, (QList<QColor>{Qt::red, Qt::blue})) << "the second blob is never decoded";
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toByteArray(), pngBlob(Qt::blue));
    EXPECT_EQ(preview.getImageBlob(), pngBlob(Qt::blue));
}

// A reset while the red decode is still queued does not cancel it. Red is shown when it ends and
// is followed by an empty view, logged as an invalid colour. The single imageBlobChanged is the
// red one.
TEST(ThumbImagePreviewWidgetTest, ResetDuringADecodeShowsItsResultThenEmpties) {
    ThumbImagePreviewWidget preview;
    ShownLog log(preview);
    QSignalSpy changed(&preview, &ThumbImagePreviewWidget::imageBlobChanged);
    {
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        preview.setImageBlob(pngBlob(Qt::red));
        preview.reset();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.shown.size() >= 2; }, 10000));
    EXPECT_EQ(log.shown, (QList<QColor>{Qt::red, QColor()}));
    EXPECT_TRUE(preview.getImageWidget()->pixmap().isNull());
    EXPECT_EQ(changed.count(), 1) << "reset announces no blob";
}

// Each bad input gets a fresh preview, first shown with red so that there is something to empty.
// After the bad blob the last logged image is null and both zoom-in and maximize are disabled.
TEST(ThumbImagePreviewWidgetTest, EmptyOrUndecodableBlobsEmptyThePreview) {
    const QList<QByteArray> blobs = {QByteArray(), QByteArray("this is not an image")};
    for (const QByteArray& bad : blobs) {
        SCOPED_TRACE(bad.constData());
        ThumbImagePreviewWidget preview;
        ShownLog log(preview);
        preview.setImageBlob(pngBlob(Qt::red));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.shown.size() >= 1; }, 10000));
        preview.setImageBlob(bad);
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.shown.size() >= 2; }, 10000));
        EXPECT_FALSE(log.shown.last().isValid());
        EXPECT_FALSE(preview.isZoomInActionEnabled());
        EXPECT_FALSE(preview.isMaximizeActionEnabled());
    }
    // Decoding nothing directly, without a preview, also gives a null image.
    EXPECT_TRUE(ThumbImagePreviewWidget::generatePreviewImage({}).isNull());
}

// A 600 x 200 image in a 300 x 300 viewport is fitted by width: 300 / 600 = 0.5, and its height of
// 100 fits. The transformed image keeps 600 x 200, so the scale is applied at display, not by
// resizing the image. The widget is shown first so that the viewport has its size.
TEST(ThumbImagePreviewWidgetTest, DecodedJpegGoesThroughTheFilterAndFit) {
    ThumbImagePreviewWidget preview;
    setViewportSize(preview, QSize(300, 300));
    ASSERT_TRUE(showAndWait(preview));
    QSignalSpy updated(&preview, &ImagePreviewWidget::viewUpdated);
    preview.setImageBlob(ImageUtils::imageToBlob(filledImage(600, 200, Qt::yellow)));
    ASSERT_TRUE(updated.wait(10000));
    EXPECT_EQ(preview.getTransformedImage().size(), QSize(600, 200));
    EXPECT_DOUBLE_EQ(preview.getScaleFactor(), 0.5);
}

// The widget's own addAction shadows QWidget's, so the actions are listed in insertion order while
// the base QWidget list stays empty.
TEST(ThumbImagePreviewWidgetTest, ToolActionsAreKeptInOrderWithoutJoiningTheWidget) {
    ThumbImagePreviewWidget preview;
    QAction first("first");
    QAction second("second");
    preview.addAction(&first);
    preview.addAction(&second);
    EXPECT_EQ(preview.actions(), (QList<QAction*>{&first, &second}));
    EXPECT_TRUE(preview.QWidget::actions().isEmpty());
}

TEST(ThumbImagePreviewWidgetTest, ANotificationLeftOverFromAReplacedDecodeNeitherBlocksNorShowsAnything) {
    ThumbImagePreviewWidget preview;
    ShownLog log(preview);
    preview.setImageBlob(pngBlob(Qt::red));
    // The decode ends on the pool, but its notification is still waiting in the event queue
    // when the next blob starts a new decode, which the test keeps queued behind a busy pool.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    GlobalPoolBlocker blocker;
    ASSERT_TRUE(blocker.isHolding());
    preview.setImageBlob(pngBlob(Qt::blue));
    // This delivers the leftover notification of the red decode while the blue decode is still
    // held on the pool.
    QCoreApplication::processEvents();
    // At most red may have been shown by now; blue must not appear before its own decode runs.
    EXPECT_TRUE(log.shown.isEmpty() || log.shown == QList<QColor>{Qt::red});
    // Freeing the pool lets the blue decode run; the wait below then needs blue as the last image
    // logged.
    blocker.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.shown.isEmpty() && log.shown.last() == QColor(Qt::blue); }, 10000));
}

} // namespace
} // namespace tavrimond
