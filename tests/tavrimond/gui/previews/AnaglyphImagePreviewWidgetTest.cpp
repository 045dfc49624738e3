// The anaglyph preview combines its two images in the chosen mode on the pool, one job at a
// time, and its "Color anaglyph" action stands for the balanced anaglyph.
#include "tavrimond/gui/previews/AnaglyphImagePreviewWidget.h"

#include "PreviewTestUtils.h"
#include "common/ImageUtils.h"
#include "tests/support/GlobalPoolBlocker.h"

#include <QAction>
#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using namespace test;

// Encodes an image as PNG bytes in memory, the form the preview's blob setters take and decode.
QByteArray pngBlob(const QImage& image) {
    QByteArray blob;
    QBuffer buffer(&blob);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return blob;
}

// Both images are 64x48, so they can be combined. The right one is the left one mirrored, with one
// pixel changed, so the two inputs differ.
QImage leftImage() { return gradientImage(64, 48); }

QImage rightImage() {
    QImage image = gradientImage(64, 48).mirrored(true, false);
    image.setPixel(0, 0, qRgb(10, 200, 30));
    return image;
}

// Converted to RGB32 so that comparisons don't depend on the format the combiner returns.
QImage shownImage(const ImagePreviewWidget& preview) {
    return preview.getOriginalImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until the preview has shown `count` images in all.
bool waitForImages(QSignalSpy& spy, int count) {
    // qWaitFor processes events while polling and gives up after 10 s with false, so the ASSERTs
    // stop a test instead of hanging. Each image shown counts once, including the empty one after
    // reset.
    return QTest::qWaitFor([&] { return spy.count() >= count; }, 10000);
}

TEST(AnaglyphImagePreviewWidgetTest, StartsEmptyInTheBalancedModeWithColorChecked) {
    AnaglyphImagePreviewWidget preview;
    EXPECT_TRUE(preview.getOriginalImage().isNull());
    EXPECT_EQ(preview.getAnaglyphPreviewMode(), MODE_BALANCED);
    EXPECT_TRUE(preview.getColorAnaglyphAction()->isChecked());
    // The actions come in a fixed order: colour, grayscale, overlapped.
    EXPECT_EQ(preview.actions(), (QList<QAction*>{preview.getColorAnaglyphAction(), preview.getGrayAnaglyphAction(),
                                                   preview.getOverlappedAction()}));
    EXPECT_EQ(preview.getColorAnaglyphAction()->toolTip(), "Color anaglyph");
    EXPECT_EQ(preview.getGrayAnaglyphAction()->toolTip(), "Grayscale anaglyph");
    EXPECT_EQ(preview.getOverlappedAction()->toolTip(), "Overlapped images");
    // The actions are parented to the preview, so the widget owns them.
    EXPECT_EQ(preview.getColorAnaglyphAction()->parent(), &preview);
}

// Each action picks its mode and recombines the same pair. The colour action maps to
// MODE_BALANCED, not MODE_COLOR.
TEST(AnaglyphImagePreviewWidgetTest, EveryModeCombinesTheTwoImages) {
    const QImage l = leftImage();
    const QImage r = rightImage();
    struct Case {
        const char* name;
        QAction* (AnaglyphImagePreviewWidget::*action)() const;
        AnaglyphImagePreviewMode mode;
        QImage expected;
    };
    const Case cases[] = {
        {"grey", &AnaglyphImagePreviewWidget::getGrayAnaglyphAction, MODE_GRAY, ImageUtils::grayAnaglyph(l, r)},
        {"overlapped", &AnaglyphImagePreviewWidget::getOverlappedAction, MODE_OVERLAPPED, ImageUtils::mix(l, r, 0.5)},
        {"colour is balanced", &AnaglyphImagePreviewWidget::getColorAnaglyphAction, MODE_BALANCED,
         ImageUtils::balancedAnaglyph(l, r)},
    };
    AnaglyphImagePreviewWidget preview;
    QSignalSpy updated(&preview, &ImagePreviewWidget::viewUpdated);
    preview.setLeftImageBlob(pngBlob(l));
    // Waiting after each blob makes the second job see both images; the first job has only the
    // left image and combines it with itself.
    ASSERT_TRUE(waitForImages(updated, 1));
    preview.setRightImageBlob(pngBlob(r));
    ASSERT_TRUE(waitForImages(updated, 2));
    // Before any action is triggered, the pair is shown in the default balanced mode.
    EXPECT_EQ(shownImage(preview), ImageUtils::balancedAnaglyph(l, r).convertToFormat(QImage::Format_RGB32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = updated.count();
        (preview.*c.action)()->trigger();
        ASSERT_TRUE(waitForImages(updated, before + 1));
        EXPECT_EQ(preview.getAnaglyphPreviewMode(), c.mode);
        EXPECT_TRUE((preview.*c.action)()->isChecked());
        EXPECT_EQ(shownImage(preview), c.expected.convertToFormat(QImage::Format_RGB32));
    }
    // The plain colour mode has no action but can be chosen.
    const int before = updated.count();
    preview.setAnaglyphPreviewMode(MODE_COLOR);
    ASSERT_TRUE(waitForImages(updated, before + 1));
    EXPECT_EQ(shownImage(preview), ImageUtils::colorAnaglyph(l, r).convertToFormat(QImage::Format_RGB32));
}

// The static combiner replaces a missing, undecodable or differently sized side with the other
// side. When the sizes differ, the left image wins. With neither image it returns a null image.
TEST(AnaglyphImagePreviewWidgetTest, AMissingOrMismatchedImageIsCombinedWithItself) {
    const QImage l = leftImage();
    const QImage r = rightImage();
    const QImage small = gradientImage(32, 24);
    struct Case {
        const char* name;
        QByteArray left, right;
        QImage expected;
    };
    const Case cases[] = {
        {"left only", pngBlob(l), {}, ImageUtils::balancedAnaglyph(l, l)},
        {"right only", {}, pngBlob(r), ImageUtils::balancedAnaglyph(r, r)},
        {"different sizes", pngBlob(l), pngBlob(small), ImageUtils::balancedAnaglyph(l, l)},
        {"undecodable right", pngBlob(l), "garbage", ImageUtils::balancedAnaglyph(l, l)},
        {"neither", {}, {}, QImage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = AnaglyphImagePreviewWidget::generateAnaglyh(c.left, c.right, MODE_BALANCED);
        EXPECT_EQ(result.convertToFormat(QImage::Format_RGB32), c.expected.convertToFormat(QImage::Format_RGB32));
    }
}

// While the blocker holds the pool, the first job cannot run. The three later changes then cost
// only one more job, so after release exactly two images are shown, the last one being the gray
// anaglyph of l and r.
TEST(AnaglyphImagePreviewWidgetTest, ChangesDuringAJobCostOneMoreJobWithTheLatestInputs) {
    AnaglyphImagePreviewWidget preview;
    QSignalSpy updated(&preview, &ImagePreviewWidget::viewUpdated);
    const QImage l = leftImage();
    const QImage r = rightImage();
    {
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        preview.setLeftImageBlob(pngBlob(gradientImage(64, 48).mirrored(false, true))); // starts the job
        preview.setLeftImageBlob(pngBlob(l));
        preview.setRightImageBlob(pngBlob(r));
        preview.setAnaglyphPreviewMode(MODE_GRAY);
        // Nothing is shown while the pool is held.
        EXPECT_EQ(updated.count(), 0);
    }
    ASSERT_TRUE(waitForImages(updated, 2));
    // This checks that no third image is shown, so the changes made during the job were folded
    // into a single follow-up.
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(shownImage(preview), ImageUtils::grayAnaglyph(l, r).convertToFormat(QImage::Format_RGB32));
}

TEST(AnaglyphImagePreviewWidgetTest, ResetAndRechoosingTheCheckedMode) {
    AnaglyphImagePreviewWidget preview;
    QSignalSpy updated(&preview, &ImagePreviewWidget::viewUpdated);
    preview.setLeftImageBlob(pngBlob(leftImage()));
    ASSERT_TRUE(waitForImages(updated, 1));
    // Only the left image is set here.
    preview.getColorAnaglyphAction()->trigger(); // already checked: combines again all the same
    ASSERT_TRUE(waitForImages(updated, 2));
    // reset also announces an update and clears both the stored image and the label's pixmap.
    preview.reset();
    ASSERT_TRUE(waitForImages(updated, 3));
    EXPECT_TRUE(preview.getOriginalImage().isNull());
    EXPECT_TRUE(preview.getImageWidget()->pixmap().isNull());
}

TEST(AnaglyphImagePreviewWidgetTest, AnaglyphOnScreen) {
    // Two views of a scene with a near square shifted between them, as the user compares them.
    auto view = [](int shift) {
        QImage image = gradientImage(640, 400);
        QPainter painter(&image);
        painter.fillRect(QRect(240 + shift, 120, 160, 160), QColor(230, 230, 230));
        painter.fillRect(QRect(60, 60, 80, 80), QColor(40, 40, 160));
        return image;
    };
    AnaglyphImagePreviewWidget preview;
    // A fixed viewport size keeps the screenshot's geometry the same from run to run.
    setViewportSize(preview, QSize(500, 320));
    ASSERT_TRUE(showAndWait(preview));
    QSignalSpy updated(&preview, &ImagePreviewWidget::viewUpdated);
    preview.setLeftImageBlob(pngBlob(view(-12)));
    preview.setRightImageBlob(pngBlob(view(12)));
    // The first job may have finished before the right image came, or not: wait for the pair.
    const QImage expected = ImageUtils::balancedAnaglyph(view(-12), view(12)).convertToFormat(QImage::Format_RGB32);
    // The test waits on the content rather than a count, since the number of jobs depends on
    // timing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownImage(preview) == expected; }, 10000));
    // Lets pending events run, so the preview is up to date when the shot is taken.
    QCoreApplication::processEvents();
    saveShot(preview, "anaglyph-balanced.png");
    const QImage anaglyph = shownImage(preview);
    // Left edge of the square: seen by the left eye only, so red-heavy.
    const QRgb leftOnly = anaglyph.pixel(240 - 12 + 4, 200);
    EXPECT_GT(qRed(leftOnly), qGreen(leftOnly));
    const int before = updated.count();
    preview.getGrayAnaglyphAction()->trigger();
    ASSERT_TRUE(waitForImages(updated, before + 1));
    QCoreApplication::processEvents();
    saveShot(preview, "anaglyph-gray.png");
}

} // namespace
} // namespace tavrimond
