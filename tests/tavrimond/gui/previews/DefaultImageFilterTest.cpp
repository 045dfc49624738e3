// The print-page filter draws the image, repeated in the print's grid, into the content area of
// a white page with the print's proportions, and shows the print-size messages when it cannot.
#include "tavrimond/gui/previews/DefaultImageFilter.h"

#include "PreviewTestUtils.h"
#include "data/FileData.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using namespace test;

// Describes a print for makePrint. The sizes stay text so that a case can give a value that is not
// a number. The defaults are zero margins placed inside and a one-by-one grid.
struct Print {
    QString width, height;
    QString marginWidth = "0", marginHeight = "0";
    bool marginsOutside = false;
    int rows = 1, cols = 1;
};

// Builds a PrintData from p and appends `files` empty FileData entries to its image. Passing 0
// leaves the image with no files, which the no-images test uses to show that an invalid size then
// raises no messages.
std::shared_ptr<PrintData> makePrint(const Print& p, int files = 1) {
    auto print = std::make_shared<PrintData>();
    print->setWidth(p.width);
    print->setHeight(p.height);
    print->setMarginWidth(p.marginWidth);
    print->setMarginHeight(p.marginHeight);
    print->setMarginsPosition(p.marginsOutside ? MarginsPositionData::OUTSIDE : MarginsPositionData::INSIDE);
    print->setRows(p.rows);
    print->setCols(p.cols);
    for (int i = 0; i < files; ++i)
        print->image()->files()->append(std::make_shared<FileData>());
    return print;
}

// Only the three colour channels are compared, each against 255; alpha is ignored.
bool isWhite(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255; }

// Worked cases: a 4 × 6 print in a 2000 × 1000 image keeps the height and gets width 1000 × 4 / 6
// = 666.67, cut to 666. A 10 × 5 print in a 500 × 1000 image keeps the width and gets height 250.
// A square print in the odd 1999-wide image gives 1001, not 1000, so the page width follows the
// image width's parity. Outside margins make a 12 × 7 page, which matches the 1200 × 700 image
// exactly.
TEST(DefaultImageFilterTest, PageSizeFollowsThePrintProportionsAndTheImageParity) {
    struct Case {
        const char* name;
        QSize image;
        Print print;
        QSize page;
    };
    const Case cases[] = {
        {"same proportions", {2000, 1000}, {"10", "5"}, {2000, 1000}},
        {"portrait print in a landscape image", {2000, 1000}, {"4", "6"}, {666, 1000}},
        {"odd width raises the page width", {1999, 1000}, {"7", "7"}, {1001, 1000}},
        {"landscape print in a portrait image", {500, 1000}, {"10", "5"}, {500, 250}},
        {"margins outside widen the page", {1200, 700}, {"10", "5", "1", "1", true}, {1200, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultImageFilter filter;
        filter.setModel(makePrint(c.print));
        ASSERT_TRUE(filter.isValid());
        const QImage page = filter.transform(filledImage(c.image.width(), c.image.height(), Qt::red));
        EXPECT_EQ(page.size(), c.page);
        // Every case expects RGB888 pages, whatever format filledImage produced.
        EXPECT_EQ(page.format(), QImage::Format_RGB888);
    }
}

TEST(DefaultImageFilterTest, ContentAreaSitsCentredInsideTheMargins) {
    struct Case {
        const char* name;
        QSize image;
        Print print;
        QRect content;
    };
    const Case cases[] = {
        {"no margins", {2000, 1000}, {"10", "5"}, {0, 0, 2000, 1000}},
        // 12 × 7 page with a 10 × 5 print in its middle.
        {"margins outside", {1200, 700}, {"10", "5", "1", "1", true}, {100, 100, 1000, 500}},
        // 10 × 5 print less 1 inch all round leaves 8 × 3; the 2:1 content is 6 × 3.
        {"margins inside", {2000, 1000}, {"10", "5", "1", "1", false}, {400, 200, 1200, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultImageFilter filter;
        filter.setModel(makePrint(c.print));
        const QImage page = filter.transform(filledImage(c.image.width(), c.image.height(), Qt::red));
        const QRect& r = c.content;
        const int midY = r.center().y();
        const int midX = r.center().x();
        // The image is solid red, so points two pixels inside each edge of the expected content
        // must not be white.
        EXPECT_FALSE(isWhite(page.pixel(r.left() + 2, midY)));
        EXPECT_FALSE(isWhite(page.pixel(r.right() - 2, midY)));
        EXPECT_FALSE(isWhite(page.pixel(midX, r.top() + 2)));
        EXPECT_FALSE(isWhite(page.pixel(midX, r.bottom() - 2)));
        // The outside checks run only when there is a margin to land in. With no margins r.left()
        // is 0, and the point two pixels left of it would be off the page.
        if (r.left() > 2) {
            EXPECT_TRUE(isWhite(page.pixel(r.left() - 2, midY)));
            EXPECT_TRUE(isWhite(page.pixel(r.right() + 2, midY)));
            EXPECT_TRUE(isWhite(page.pixel(midX, r.top() - 2)));
            EXPECT_TRUE(isWhite(page.pixel(midX, r.bottom() + 2)));
        }
    }
}

TEST(DefaultImageFilterTest, GridRepeatsTheImageUnlessInSingleCellMode) {
    // Red left half, blue right half: at 20 % of the width a single copy shows red and the
    // first of three copies (at 60 % of its own width) shows blue.
    QImage image(1200, 600, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 600; ++y)
        for (int x = 600; x < 1200; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    DefaultImageFilter filter;
    // The 1200 × 600 image has the 10 × 5 print's 2:1 proportions, so the page is 1200 × 600. Each
    // of the 2 rows × 3 columns is then a 400 × 300 cell, and y = 150 and y = 450 fall in the
    // first and second rows.
    filter.setModel(makePrint({"10", "5", "0", "0", false, 2, 3}));
    QImage page = filter.transform(image);
    EXPECT_EQ(QColor(page.pixel(240, 150)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(240, 450)), QColor(Qt::blue)) << "second row";
    QSignalSpy updated(&filter, &ImageFilter::filterUpdated);
    filter.setSingleCellMode(true);
    // The second call sets the value the filter already has, and the spy shows it emits no further
    // filterUpdated.
    filter.setSingleCellMode(true);
    EXPECT_EQ(updated.count(), 1);
    page = filter.transform(image);
    EXPECT_EQ(QColor(page.pixel(240, 150)), QColor(Qt::red));
}

TEST(DefaultImageFilterTest, InvalidPrintSizeGivesNoImageAndThePreviewRequirements) {
    struct Case {
        const char* name;
        Print print;
        QString message;
    };
    const Case cases[] = {
        {"width not a number", {"abc", "5"}, "Width is not a number."},
        {"height missing", {"10", ""}, "Height is mandatory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultImageFilter filter;
        filter.setModel(makePrint(c.print));
        EXPECT_FALSE(filter.isValid());
        // While the filter is invalid, transform gives a null image rather than a blank page.
        EXPECT_TRUE(filter.transform(filledImage(100, 100, Qt::red)).isNull());
        const ValidationErrors errors = filter.getErrors();
        EXPECT_EQ(errors.title, "Preview requirements");
        // Each case yields exactly one message under the shared title.
        EXPECT_EQ(errors.errors, QList<QString>{c.message});
    }
}

TEST(DefaultImageFilterTest, WithoutModelOrImagesThereIsNothingToShowAndNoMessage) {
    DefaultImageFilter filter;
    // With no model set, transform still returns a null image rather than failing.
    EXPECT_TRUE(filter.transform(filledImage(100, 100, Qt::red)).isNull());
    filter.setModel(makePrint({"abc", "5"}, 0));
    // With no image files, even an unreadable width counts as valid and produces no messages.
    EXPECT_TRUE(filter.isValid()) << "no images, no messages";
    EXPECT_TRUE(filter.transform(filledImage(100, 100, Qt::red)).isNull());
}

TEST(DefaultImageFilterTest, PreviewsTransformAgainOncePerPrintChange) {
    auto print = makePrint({"10", "5"});
    DefaultImageFilter filter;
    filter.setModel(print);
    ImagePreviewWidget first;
    ImagePreviewWidget second;
    first.setFilter(&filter);
    second.setFilter(&filter);
    first.setImage(filledImage(400, 200, Qt::red));
    second.setImage(filledImage(400, 200, Qt::red));
    QSignalSpy firstUpdates(&first, &ImagePreviewWidget::viewUpdated);
    QSignalSpy secondUpdates(&second, &ImagePreviewWidget::viewUpdated);
    print->setRows(2);
    print->setCols(3);
    emit print->dataChanged();
    emit print->layoutChanged();
    // Both previews share one filter, and each must receive the same four view updates for the
    // rows, columns, data and layout changes.
    EXPECT_EQ(firstUpdates.count(), 4);
    EXPECT_EQ(secondUpdates.count(), 4);
    // A replaced project is no longer followed.
    filter.setModel(makePrint({"10", "5"}));
    firstUpdates.clear();
    print->setRows(3);
    // The earlier print's changes no longer reach the filter once setModel has replaced it.
    EXPECT_EQ(firstUpdates.count(), 0);
}

TEST(DefaultImageFilterTest, PagePreviewWithMarginsOnScreen) {
    // An 8 × 5 print with 0.75 and 0.5 inch margins outside gives a 9.5 × 6 page. Its content is
    // split into two columns.
    auto print = makePrint({"8", "5", "0.75", "0.5", true, 1, 2});
    DefaultImageFilter filter;
    filter.setModel(print);
    ImagePreviewWidget preview;
    setViewportSize(preview, QSize(640, 480));
    ASSERT_TRUE(showAndWait(preview));
    preview.setFilter(&filter);
    preview.setImage(gradientImage(1600, 1000));
    // Processing events lets the widget repaint before the grab.
    QCoreApplication::processEvents();
    const QImage shot = preview.grab().toImage();
    saveShot(preview, "page-preview-margins.png");
    // The page (white) shows around the two copies of the image.
    const QPoint centre = preview.viewport()->mapTo(&preview, QPoint(320, 240));
    EXPECT_FALSE(isWhite(shot.pixel(centre)));
    print->setWidth("abc");
    emit print->dataChanged();
    QCoreApplication::processEvents();
    saveShot(preview, "page-preview-requirements.png");
    // Once the width is invalid, the preview drops its picture and the image widget's pixmap
    // becomes null.
    EXPECT_TRUE(preview.getImageWidget()->pixmap().isNull());
}

} // namespace
} // namespace tavrimond
